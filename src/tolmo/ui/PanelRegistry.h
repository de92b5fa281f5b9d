// The panel registry's vocabulary: tables from panel class full names to the asset keys of the panels'
// templates, the providers of such tables, and references that name a panel's template.
//
// C++ cannot scan the program for classes carrying a marker attribute, so a registry provider is a table
// registered under its provider's name with the world (the game registers its own when it is installed).
// The manager takes every provider of its world, the first one naming a class winning; only when none is
// registered does it fall back to the framework's table Meta::UI::UIPanels. Per world: a world without
// the game sees none of the game's tables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/ComponentReference.h"
#include "platform/engine/Engine.h"
#include "tolmo/ui/UIPanel.h"

namespace Tolmo::UI {

// Panel class full name → asset key (a 32-digit lower-case hexadecimal GUID).
using PanelTable = std::map<std::string, std::string, std::less<>>;

class UIPanelsGuidProviders final : public platform::engine::WorldService {
public:
    // The table must outlive its registration (a provider's static table). A second registration under a
    // name already registered changes nothing and answers false.
    bool Add(std::string providerName, const PanelTable& panels);
    bool Remove(std::string_view providerName);
    // In registration order.
    std::vector<const PanelTable*> Tables() const;

    // The same on the current world's providers. Registering needs a world; without one, All is empty.
    static bool Register(std::string providerName, const PanelTable& panels);
    static bool Unregister(std::string_view providerName);
    static std::vector<const PanelTable*> All();

private:
    struct Provider {
        std::string name;
        const PanelTable* panels;
    };
    std::vector<Provider> m_providers;
};

struct UiPanelStruct {
    std::string Id;
    std::string Guid;
    std::string Path;
};

class IPanelPathProvider {
public:
    virtual ~IPanelPathProvider() = default;
};

// How configurations and modules name a panel: a reference to a template whose root carries a UIPanel.
class PanelAssetReference : public platform::assets::ComponentReference<UIPanel> {
public:
    using ComponentReference::ComponentReference;
    // The key as text when the reference is valid; none otherwise.
    std::optional<std::string> PanelId() const;
};

}  // namespace Tolmo::UI

namespace Meta::UI {

// The asset keys of the panels that the framework's table and the game's table share.
namespace PanelKeys {
inline constexpr const char* kSubscriptionPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a60";
inline constexpr const char* kSubscriptionPopupPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a61";
inline constexpr const char* kTutorialPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a62";
inline constexpr const char* kBonusProgressGiftPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a63";
inline constexpr const char* kCoinsPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a64";
inline constexpr const char* kConfirmPopupPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a65";
inline constexpr const char* kDialoguePopupPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a66";
inline constexpr const char* kNotificationPopupPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a67";
inline constexpr const char* kLoadingPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a68";
inline constexpr const char* kFortuneWheelPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a69";
inline constexpr const char* kMenuPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a6a";
inline constexpr const char* kGiftsPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a6b";
inline constexpr const char* kLevelMapPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a6c";
inline constexpr const char* kLootboxPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a6d";
inline constexpr const char* kSettingsPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a6e";
inline constexpr const char* kShopPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a6f";
inline constexpr const char* kResultPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a70";
inline constexpr const char* kRestartPanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a71";
inline constexpr const char* kLosePanel = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7a72";
inline constexpr const char* kTransactPanel = "5c3a1f0e9d8b47a6b2e4c6d8f0a1b3c5";
}  // namespace PanelKeys

// The framework's fallback table, used only when no registry provider is registered.
struct UIPanels {
    static const Tolmo::UI::PanelTable& Panels();
};

}  // namespace Meta::UI
