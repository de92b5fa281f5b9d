// The shop module's panel: the catalogue's tabs as pages of item cells, a preview of the selected item and
// the action its state allows (buy for coins, take by advert or for free, equip, or a locked marker); in an
// album tab the album's next item instead, revealed by a roulette over the cells. Every grant is reported
// as "game_get_skin".
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "tolmo/ads/AdsFwd.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/modules/ModuleUiPanel.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopElements.h"
#include "tolmo/shop/ShopModule.h"
#include "tolmo/shop/ShopTabsController.h"
#include "tolmo/ui/UIFwd.h"

namespace Tolmo::Modules::Shop::Ui {

class ShopPanel final : public UiPanelWithArgs<ShopModule, ShowArgs> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.Modules.Shop.Ui.ShopPanel";
    static constexpr std::string_view kTypeName = "ShopPanel";
    static constexpr const char* kNotEnoughMoneyTerm = "not_enough_money";
    static constexpr const char* kNotEnoughMoneyFallback = "Error, try again";

    // Editor-set.
    platform::engine::Ref<ShopTabsController> m_tabsController;
    platform::engine::Ref<platform::engine::Button> m_buyButton;
    platform::engine::Ref<platform::engine::Button> m_adsButton;
    platform::engine::Ref<platform::engine::Button> m_freeButton;
    platform::engine::Ref<platform::engine::Button> m_equipButton;
    platform::engine::Ref<platform::engine::Button> m_adsRandomButton;
    platform::engine::Ref<platform::engine::Button> m_freeRandomButton;
    platform::engine::Ref<platform::engine::Button> m_coinsRandomButton;
    platform::engine::Ref<platform::engine::GameObject> m_lockedDummy;
    platform::engine::Ref<platform::engine::GameObject> m_equipedDummy;
    platform::engine::Ref<platform::engine::Text> m_unlockLevel;
    platform::engine::Ref<platform::engine::Text> m_randomPrice;
    platform::engine::Ref<platform::engine::GameObject> m_3dViewDummy;
    platform::engine::Ref<platform::engine::GameObject> m_2dViewDummy;
    platform::engine::Ref<UI::UI3DObject> m_3dRoot;
    platform::engine::Ref<platform::engine::Image> m_2dIcon;
    // The close button, bound to ClosePanel.
    platform::engine::Ref<platform::engine::Button> m_closeButton;

    void Awake() override;
    void Initialize(UI::UIPanelDataPtr data) override;
    void DeInitialize() override;
    void ShowPanel(bool showInstance) override;
    void HidePanel(bool hideInstance) override;
    // Asks for the "shop" screenshot once the panel is up.
    void Tick() override;

    void OnItemBuyClick();
    void OnItemEquipClick();
    void OnItemEquipClick(const AbstractShopItemConfig& config);
    void OnGetItemRewardedClick();
    void OnGetFreeItemClick();
    void OnRandomItemBuyClick();
    void OnGetRandomItemRewardedClick();
    void OnGetFreeRandomItemClick();
    void ClosePanel();

    ShopElement* SelectedElement() const { return m_selectedElement.Get(); }
    const AlbumItemConfig* NextAlbumItem() const { return m_nextAlbumItemConfig; }
    bool IsRandomAnimation() const { return m_isRandomAnimation; }

protected:
    void OnInject(platform::di::DiContainer& container) override;

private:
    void OnSelectTab(ShopTabElement& tab);
    void OnSelectItem(ShopElement* element);
    void UpdateSelected();
    void Refresh();
    platform::engine::Routine Preview();
    void GrantItem(const AbstractShopItemConfig& config);
    void StartRandomUnlock(const AlbumItemConfig& entry);
    void OnRandomEnd(ShopElement* landedOn);
    void ShowNotEnoughMoney();
    void UpdateCoinsPanel();
    void SendGetSkin(const AbstractShopItemConfig& config, std::string_view currencyType);
    void SendEvent(const std::string& name);
    ShopModule* TheModule() const;

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    Ads::IAds* m_adsProxy = nullptr;
    Analytics::IAnalytics* m_analytics = nullptr;
    ShopConfig* m_shopConfig = nullptr;
    Ads::NotificationPresenter* m_notification = nullptr;

    const ShopItemsConfigBase* m_selectedTab = nullptr;
    platform::engine::Ref<ShopElement> m_selectedElement;
    platform::engine::Ref<platform::engine::GameObject> m_3dModel;
    bool m_isRandomAnimation = false;
    const AlbumItemConfig* m_nextAlbumItemConfig = nullptr;
    platform::engine::RoutineHandle m_preview;
    bool m_screenshotAsked = false;

    std::vector<platform::engine::Connection> m_clicks;
    std::vector<platform::engine::Connection> m_subscriptions;
    // The coins panel was shown with the shop (and goes with it).
    bool m_showedCoinsPanel = false;
};

}  // namespace Tolmo::Modules::Shop::Ui
