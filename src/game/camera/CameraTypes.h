// The camera folder's component and state behaviour names.
#pragma once

namespace Content::VaultrunContent {

void RegisterCameraTypes();

}  // namespace Content::VaultrunContent
