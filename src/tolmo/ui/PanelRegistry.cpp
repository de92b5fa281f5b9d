/*
 * Keeps a world's list of panel tables and answers questions over it. The instance methods work on
 * one provider list; the static ones find that list through the current engine and forward to it,
 * demanding an engine for registering but tolerating its absence for unregistering and listing.
 * Tables are held by address and are not merged here, so whoever walks the result decides which
 * entry counts. The built-in table and the step from a panel reference to its key live here too.
 */
#include "tolmo/ui/PanelRegistry.h"

#include <algorithm>

namespace Tolmo::UI {

bool UIPanelsGuidProviders::Add(std::string providerName, const PanelTable& panels) {
    // Names are compared exactly, and before anything is changed, so a refused call leaves the
    // list and its order alone.
    if (std::any_of(m_providers.begin(), m_providers.end(), [&](const Provider& p) { return p.name == providerName; }))
        return false;
    // The name may be moved only now, after the search above has finished comparing against it.
    m_providers.push_back({std::move(providerName), &panels});
    return true;
}

bool UIPanelsGuidProviders::Remove(std::string_view providerName) {
    // Add refuses duplicate names, so at most one entry goes; the others keep their order, on
    // which precedence between tables depends.
    return std::erase_if(m_providers, [&](const Provider& p) { return p.name == providerName; }) > 0;
}

std::vector<const PanelTable*> UIPanelsGuidProviders::Tables() const {
    std::vector<const PanelTable*> tables;
    for (const auto& provider : m_providers) tables.push_back(provider.panels);
    return tables;
}

bool UIPanelsGuidProviders::Register(std::string providerName, const PanelTable& panels) {
    return platform::engine::Engine::Require().Service<UIPanelsGuidProviders>().Add(std::move(providerName), panels);
}

bool UIPanelsGuidProviders::Unregister(std::string_view providerName) {
    auto* engine = platform::engine::Engine::Current();
    // A missing engine and a missing service both end in a null pointer, so unregistering late,
    // after the world is gone, just answers false.
    auto* providers = engine ? engine->FindService<UIPanelsGuidProviders>() : nullptr;
    return providers && providers->Remove(providerName);
}

std::vector<const PanelTable*> UIPanelsGuidProviders::All() {
    auto* engine = platform::engine::Engine::Current();
    auto* providers = engine ? engine->FindService<UIPanelsGuidProviders>() : nullptr;
    return providers ? providers->Tables() : std::vector<const PanelTable*>{};
}

std::optional<std::string> PanelAssetReference::PanelId() const {
    if (!RuntimeKeyIsValid()) return std::nullopt;
    return AssetGUID();
}

}  // namespace Tolmo::UI

namespace Meta::UI {

const Tolmo::UI::PanelTable& UIPanels::Panels() {
    using namespace PanelKeys;
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the returned reference.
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
