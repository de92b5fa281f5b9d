// The level folder's component names.
#pragma once

namespace Content::VaultrunContent {

void RegisterLevelTypes();

}  // namespace Content::VaultrunContent
