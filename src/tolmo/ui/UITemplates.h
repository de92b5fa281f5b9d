// The framework's interface templates, built in code: the manager with its camera and layers root, one
// sorting layer, the loading panel and the three message boards, and stand-ins for panels named in the
// registry whose templates the content does not bring.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/ObjectTemplate.h"

namespace Tolmo::UI {

// The interface's reference resolution (portrait); canvases scale it to the screen.
inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

std::shared_ptr<const platform::assets::ObjectTemplate> UIManagerTemplate();
std::shared_ptr<const platform::assets::ObjectTemplate> PanelLayerTemplate();

// Registers the loading panel's and the message boards' templates under their keys, and a stand-in
// (PlaceholderPanel) under every key of the registry tables that no template is registered for yet.
// Idempotent; needs the current catalogue, so run it after the catalogue is loaded.
void RegisterFrameworkPanelTemplates();

// A stand-in titled `title` under `key`, unless the catalogue already knows how to build that key.
void RegisterPlaceholderPanel(const std::string& key, const std::string& title);

}  // namespace Tolmo::UI
