// The generation folder's component and configuration names.
#pragma once

namespace Content::VaultrunContent {

void RegisterGenerationTypes();

}  // namespace Content::VaultrunContent
