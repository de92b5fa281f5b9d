/*
 * Carries out the shop's changes to the user and adds the shop to a boot. Operations that change
 * the user end in a save, and a purchase takes its coins before the item is added, so one save
 * covers both. InstallShop leaves a pre-install hook that lists the module's configuration;
 * ShopInstaller then binds the shop's record, the default-items step and the debug option. The
 * default-items step loads the stored user, fills in what is missing and saves at the end.
 */
#include "tolmo/shop/ShopModule.h"

#include <set>

#include "platform/di/DiContainer.h"
#include "platform/engine/Log.h"
#include "platform/json/Codec.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/data/user/User.h"
#include "tolmo/modules/MetaCoreInstaller.h"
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
    // Without arguments there is no close event to listen to, so nothing is subscribed.
    if (ShowArgs* args = Args()) {
        m_closeHandler =
            args->OnShopWindowClosed().Subscribe([this] { m_modulesController->HideModule(std::string(kTypeName)); });
    }
}

void ShopModule::OnHide() {
    // Dropped before the base hides, so a close raised from here on no longer reaches HideModule.
    // The next OnShow subscribes again.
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
    // Not saved here: the save inside AddItem writes the lower balance and the new item together.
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
    m_store = &container.Resolve<platform::store::IKeyValueStore>();
}

// Decodes the stored text into a spare record, so the live user stays untouched whatever the
// outcome. A failed read or a value that is not a string counts as unreadable, unlike an absent
// one.
bool DefaultItemsInstaller::StoredUserReadable() const {
    const platform::store::ReadResult read = m_store->Read(m_user->SaveKey());
    if (read.status == platform::store::ReadStatus::Absent) return true;
    if (read.status != platform::store::ReadStatus::Present || read.entry.type != platform::store::ValueType::String) {
        return false;
    }
    try {
        std::unique_ptr<Tolmo::Data::Record> probe = m_user->NewRecord();
        platform::json::Decode(std::get<std::string>(read.entry.value), *probe);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void DefaultItemsInstaller::Initialize() {
    // A stored user that cannot be read is left as it is: granting onto the defaults and saving would
    // overwrite the player's progress. The boot's load of every record reports it and keeps it aside; a
    // load here would only report it twice.
    if (!StoredUserReadable()) return;
    // Read straight after Execute, so a load counts only if it completes within that call. The
    // subscription has to come first to catch that result.
    bool loaded = false;
    auto load = m_user->GetLoader();
    platform::engine::Connection done =
        load->Completed().Subscribe([&loaded](Boot::ICommand&, bool result) { loaded = result; });
    load->Execute();
    if (!loaded) return;
    for (const auto& tab : m_shopConfig->m_tabs) {
        for (const AbstractShopItemConfig* item : tab->Items()) {
            if (!item->IsDefault) continue;
            // Ownership and equipping are tested separately: a user who owns the default but wears
            // nothing of its kind gets it equipped again at the next start. Equipping goes by
            // class, so a default skin and a default decoration both go on, while a second default
            // skin finds the first in place.
            if (!m_user->GetItem(std::optional<std::string>(item->Id()))) {
                m_user->AddItem(item->GetRewardItem(), false, false);
            }
            if (!m_user->GetEquippedItem(item->ItemKind())) m_user->EquipItem(item->GetRewardItem(), true);
        }
    }
    m_user->Save();
}

namespace {

// The module's configuration, installer and validator, kept as long as the boot that lists them.
struct ShopSetup {
    LoadingModuleConfig module;
    ShopInstaller installer;
    Validator validator;
    std::shared_ptr<ShopConfig> config;
};

}  // namespace

void InstallShop(Boot::ProjectContext& project, std::shared_ptr<ShopConfig> config) {
    RegisterShop();
    // The module holds plain pointers to the installer and validator beside it, so the struct must
    // stay at one address. The hook's copy of the shared pointer keeps it alive.
    auto setup = std::make_shared<ShopSetup>();
    setup->module.m_name = std::string(ShopModule::kTypeName);
    setup->module.m_loadMode = LoadingModuleConfig::Mode::UnloadOnHide;
    setup->module.m_moduleRef = ModuleAssetReference(kModuleKey);
    setup->module.m_installer = &setup->installer;
    setup->module.m_validator = &setup->validator;
    setup->config = std::move(config);
    if (setup->config) {
        setup->module.AddConfig<ShopConfig>(*setup->config);
    } else {
        setup->module.m_configs.push_back(
            [](platform::di::DiContainer& c) { ConfigBinders::BindResource(kShopConfigResource, c); });
    }
    project.AddPreInstallHook([setup](Boot::InstallerLists& lists) {
        LoaderConfigs* loader = LoaderConfigs::Find(lists);
        if (!loader) {
            platform::engine::Log::Error("InstallShop: the boot has no LoaderConfigs; the shop is not installed");
            return;
        }
        loader->m_configs.push_back(&setup->module);
    });
}

void ShopInstaller::InstallBindings(platform::di::DiContainer& container) {
    ScriptableModuleInstaller::InstallBindings(container);
    BindData<Model::DataModel>();
    // NonLazy because nothing asks for this object by type here, yet its Initialize has to run at
    // start.
    container.BindInterfacesAndSelfTo<DefaultItemsInstaller, platform::di::IInitializable>().AsSingle().NonLazy();
    // Shared: the console holds its option objects.
    m_debugShow = std::make_shared<ShopDebugShow>();
    container.BindInterfacesAndSelfTo<ShopDebugShow, platform::di::IDisposable>().FromInstance(*m_debugShow);
    // The object was made here and not by the container, so its injection is requested explicitly.
    container.QueueForInject(*m_debugShow);
}

}  // namespace Tolmo::Modules::Shop
