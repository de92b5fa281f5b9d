// The game states' behaviour names.
#pragma once

namespace Content::VaultrunContent {

void RegisterStatesTypes();

}  // namespace Content::VaultrunContent
