// The gates folder's component and configuration names.
#pragma once

namespace Content::VaultrunContent {

void RegisterGatesTypes();

}  // namespace Content::VaultrunContent
