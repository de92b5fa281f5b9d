#include "tolmo/ui/PanelRegistry.h"

#include <algorithm>

namespace Tolmo::UI {

namespace {

struct Provider {
    std::string name;
    const PanelTable* panels;
};

// Code, not run state: which tables the program carries.
std::vector<Provider>& Providers() {
    static std::vector<Provider> providers;
    return providers;
}

}  // namespace

bool UIPanelsGuidProviders::Register(std::string providerName, const PanelTable& panels) {
    auto& providers = Providers();
    if (std::any_of(providers.begin(), providers.end(), [&](const Provider& p) { return p.name == providerName; }))
        return false;
    providers.push_back({std::move(providerName), &panels});
    return true;
}

bool UIPanelsGuidProviders::Unregister(std::string_view providerName) {
    return std::erase_if(Providers(), [&](const Provider& p) { return p.name == providerName; }) > 0;
}

std::vector<const PanelTable*> UIPanelsGuidProviders::All() {
    std::vector<const PanelTable*> tables;
    for (const auto& provider : Providers()) tables.push_back(provider.panels);
    return tables;
}

std::optional<std::string> PanelAssetReference::PanelId() const {
    if (!RuntimeKeyIsValid()) return std::nullopt;
    return AssetGUID();
}

}  // namespace Tolmo::UI

namespace Meta::UI {

const Tolmo::UI::PanelTable& UIPanels::Panels() {
    using namespace PanelKeys;
    static const Tolmo::UI::PanelTable panels{
        {"Tolmo.Iap.UI.Panels.SubscriptionPanel", kSubscriptionPanel},
        {"Tolmo.Iap.UI.Panels.SubscriptionPopupPanel", kSubscriptionPopupPanel},
        {"Tolmo.Tutorial.View.TutorialPanel", kTutorialPanel},
        {"Tolmo.Modules.BonusProgressGift.Scripts.BonusProgressGiftPanel", kBonusProgressGiftPanel},
        {"Modules.Core.Modules.Scripts.UI.Panels.CoinsPanel", kCoinsPanel},
        {"Tolmo.Modules.Core.UI.MessageBoards.ConfirmPopupPanel", kConfirmPopupPanel},
        {"Tolmo.Modules.Core.UI.MessageBoards.DialoguePopupPanel", kDialoguePopupPanel},
        {"Tolmo.Modules.Core.UI.MessageBoards.NotificationPopupPanel", kNotificationPopupPanel},
        {"Meta.UI.MessageBoards.LoadingPanel", kLoadingPanel},
        {"Tolmo.Modules.FortuneWheel.Ui.FortuneWheelPanel", kFortuneWheelPanel},
        {"Tolmo.GameCore.UI.Panels.MenuPanel", kMenuPanel},
        {"Tolmo.Modules.Gift.Ui.GiftsPanel", kGiftsPanel},
        {"Tolmo.Modules.LevelMap.LevelMapPanel", kLevelMapPanel},
        {"Tolmo.Modules.Lootbox.Gameplay.LootboxPanel", kLootboxPanel},
        {"Tolmo.Modules.SettingsPanel.UI.Panels.SettingsPanel", kSettingsPanel},
        {"Tolmo.Modules.Shop.Ui.ShopPanel", kShopPanel},
        {"Tolmo.ResultScreen.UI.Panels.ResultPanel", kResultPanel},
        {"Tolmo.ResultScreen.UI.Panels.RestartPanel", kRestartPanel},
        {"Tolmo.ResultScreen.UI.Panels.LosePanel", kLosePanel},
        {"Tolmo.TransactScreen.UI.Panels.TransactPanel", kTransactPanel},
    };
    return panels;
}

}  // namespace Meta::UI
