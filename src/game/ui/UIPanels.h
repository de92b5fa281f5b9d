// The game's panel registry (a provider with no namespace): panel class full names → asset keys of the
// panels' templates.
#pragma once

#include <map>
#include <string>

struct UIPanels {
    static constexpr const char* kTransactPanelKey = "5c3a1f0e9d8b47a6b2e4c6d8f0a1b3c5";

    static std::map<std::string, std::string> Panels();
};
