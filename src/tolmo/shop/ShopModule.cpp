#include "tolmo/shop/ShopModule.h"

#include <set>

#include "platform/di/DiContainer.h"
#include "tolmo/data/user/User.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopData.h"
#include "tolmo/shop/ShopDebugShow.h"

namespace Tolmo::Modules::Shop {

using ::Modules::Core::Modules::Scripts::Model::User::User;

void ShopModule::OnInject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
    m_modulesController = &container.Resolve<ModulesController>();
}

void ShopModule::OnShow() {
    ModuleWithArgs::OnShow();
    if (ShowArgs* args = Args()) {
        m_closeHandler =
            args->OnShopWindowClosed().Subscribe([this] { m_modulesController->HideModule(std::string(kTypeName)); });
    }
}

void ShopModule::OnHide() {
    m_closeHandler.Disconnect();
    ModuleWithArgs::OnHide();
}

bool ShopModule::CanBuyItem(const AbstractShopItemConfig& config) const {
    return m_user->CoinsCount() >= config.Price;
}

void ShopModule::AddItem(const AbstractShopItemConfig& config) {
    m_user->AddItem(config.GetRewardItem(), true, true);
    m_user->Save();
}

void ShopModule::BuyItem(const AbstractShopItemConfig& config) {
    m_user->SetCoinsCount(m_user->CoinsCount() - config.Price);
    AddItem(config);
}

void ShopModule::BuyRandomItem(const AbstractShopItemConfig& config) {
    BuyItem(config);
}

void ShopModule::GetRewardItem(const AbstractShopItemConfig& config) {
    AddItem(config);
}

void ShopModule::EquipItem(const AbstractShopItemConfig& config) {
    m_user->EquipItem(config.GetRewardItem(), true);
    m_user->Save();
}

void ShopModule::UnequipItem(const AbstractShopItemConfig& config) {
    m_user->UnequipItem(std::optional<std::string>(config.Id()));
    m_user->Save();
}

void DefaultItemsInstaller::Inject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
    m_shopConfig = &container.Resolve<ShopConfig>();
}

void DefaultItemsInstaller::Initialize() {
    // A user record that cannot be read is left as it is stored: granting onto the defaults and saving
    // would overwrite the player's progress.
    bool loaded = false;
    auto load = m_user->GetLoader();
    platform::engine::Connection done =
        load->Completed().Subscribe([&loaded](Boot::ICommand&, bool result) { loaded = result; });
    load->Execute();
    if (!loaded) return;
    for (const auto& tab : m_shopConfig->m_tabs) {
        for (const AbstractShopItemConfig* item : tab->Items()) {
            if (!item->IsDefault) continue;
            if (!m_user->GetItem(std::optional<std::string>(item->Id()))) {
                m_user->AddItem(item->GetRewardItem(), false, false);
            }
            if (!m_user->GetEquippedItem(item->ItemKind())) m_user->EquipItem(item->GetRewardItem(), true);
        }
    }
    m_user->Save();
}

void ShopInstaller::InstallBindings(platform::di::DiContainer& container) {
    ScriptableModuleInstaller::InstallBindings(container);
    BindData<Model::DataModel>();
    container.BindInterfacesAndSelfTo<DefaultItemsInstaller, platform::di::IInitializable>().AsSingle().NonLazy();
    // Shared: the console holds its option objects.
    m_debugShow = std::make_shared<ShopDebugShow>();
    container.BindInterfacesAndSelfTo<ShopDebugShow, platform::di::IDisposable>().FromInstance(*m_debugShow);
    container.QueueForInject(*m_debugShow);
}

}  // namespace Tolmo::Modules::Shop
