// The interface folder's component names.
#pragma once

namespace Content::VaultrunContent {

void RegisterUITypes();

}  // namespace Content::VaultrunContent
