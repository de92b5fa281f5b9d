// The game's panel registry provider: the panel classes the game shows, framework and game ones, with the
// asset keys of their templates. The game's subclasses of framework panels share the framework panel's key,
// so framework code asking for MenuPanel or LosePanel shows the game's panel.
#pragma once

#include "tolmo/ui/PanelRegistry.h"

// No namespace: the registry knows the game's provider by this name.
struct UIPanels {
    static constexpr const char* kProviderName = "UIPanels";
    // The asset keys of the game's own panels (the transact panel's is the framework's transact panel's).
    static constexpr const char* kGamePanelKey = "7b3e91c4d2a84f6e9c1d5a7b3e91c4d2";
    static constexpr const char* kTransactPanelKey = Meta::UI::PanelKeys::kTransactPanel;

    static const Tolmo::UI::PanelTable& Panels();
    // Makes the table known as a registry provider of the current world (C++ has no marker attribute to find
    // it by) and registers the templates of the game's own panels in the current catalogue. Idempotent.
    static void Register();
};

namespace Content::VaultrunContent {

// The render layers the interface's table names, defined where the project does not name them yet.
void DefineProjectLayers();

// What the game's interface needs before a boot: its panel provider, its panels' templates and its layers.
void InstallGameUi();

}  // namespace Content::VaultrunContent
