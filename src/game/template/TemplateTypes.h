// The template folder's component names: the engine's own components and the tweens.
#pragma once

namespace Content::VaultrunContent {

void RegisterTemplateTypes();

}  // namespace Content::VaultrunContent
