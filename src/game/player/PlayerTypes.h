// The player folder's component names.
#pragma once

namespace Content::VaultrunContent {

void RegisterPlayerTypes();

}  // namespace Content::VaultrunContent
