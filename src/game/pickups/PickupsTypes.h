// The pickups folder's component names.
#pragma once

namespace Content::VaultrunContent {

void RegisterPickupsTypes();

}  // namespace Content::VaultrunContent
