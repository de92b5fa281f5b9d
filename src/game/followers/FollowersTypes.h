// The followers folder's component names.
#pragma once

namespace Content::VaultrunContent {

void RegisterFollowersTypes();

}  // namespace Content::VaultrunContent
