// The phases folder's component names.
#pragma once

namespace Content::VaultrunContent {

void RegisterPhasesTypes();

}  // namespace Content::VaultrunContent
