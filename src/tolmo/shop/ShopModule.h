// The shop as a feature module ("ShopModule"): its show arguments, its operations on the user (buy, grant,
// equip, unequip), its validator, its interface part (the shop panel) and its project-wide installer, which
// binds the shop's record and grants the default items at start.
#pragma once

#include <memory>
#include <string_view>

#include "platform/di/Lifecycle.h"
#include "platform/engine/Event.h"
#include "platform/store/StoreFwd.h"
#include "tolmo/boot/BootFwd.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/modules/DependedUi.h"
#include "tolmo/modules/ModulePart.h"
#include "tolmo/modules/ModuleShowValidator.h"
#include "tolmo/modules/ModulesFwd.h"
#include "tolmo/modules/ScriptableModuleInstaller.h"
#include "tolmo/shop/ShopFwd.h"
#include "tolmo/shop/ShopItems.h"

namespace Tolmo::Modules::Shop {

// The arguments of a show of the shop.
class ShowArgs final : public BaseModule::AbstractArgs {
public:
    // Index of the tab shown first.
    int StartTab = 0;
    // Raised when the shop window is closed; the module hides itself on it while shown.
    platform::engine::EventSink<> OnShopWindowClosed() { return m_onShopWindowClosed.Sink(); }
    void InvokeShopWindowClosed() const { m_onShopWindowClosed.Invoke(); }

private:
    platform::engine::Event<> m_onShopWindowClosed;
};

class ShopModule final : public ModulePart<ShopModule, ModuleWithArgs<ShowArgs>> {
public:
    static constexpr std::string_view kTypeName = "ShopModule";
    using ShowArgs = Shop::ShowArgs;

    // The user has at least the price (equal is enough).
    bool CanBuyItem(const AbstractShopItemConfig& config) const;
    // None of these checks affordability or ownership (the panel does); each saves the user.
    void BuyItem(const AbstractShopItemConfig& config);
    void BuyRandomItem(const AbstractShopItemConfig& config);
    void GetRewardItem(const AbstractShopItemConfig& config);
    void EquipItem(const AbstractShopItemConfig& config);
    void UnequipItem(const AbstractShopItemConfig& config);

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnShow() override;
    void OnHide() override;
    std::shared_ptr<ShowArgs> CreateDefaultModuleArgs() override { return std::make_shared<ShowArgs>(); }

private:
    void AddItem(const AbstractShopItemConfig& config);

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    ModulesController* m_modulesController = nullptr;
    platform::engine::Connection m_closeHandler;
};

// The module's interface part: shows the shop panel while the module is shown.
class ShopModuleUi final : public ModulePart<ShopModuleUi, ModuleUiWithArgs<ShopModule, ShowArgs>> {
public:
    static constexpr std::string_view kTypeName = "ShopModuleUi";
};

// Every show is allowed.
class Validator final : public ModuleShowValidatorArgs<ShowArgs> {
public:
    static constexpr std::string_view kTypeName = "ShopValidator";

protected:
    bool CanShowArgs(const ShowArgs* /*args*/) override { return true; }
};

// At start, grants every default item of the catalogue that the user does not own, and equips the first
// default of each kind where the user has none of that kind equipped.
class DefaultItemsInstaller final : public platform::di::IInitializable {
public:
    void Inject(platform::di::DiContainer& container);
    void Initialize() override;

private:
    // The stored user is absent (a first launch) or a record the storage can read.
    bool StoredUserReadable() const;

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    ShopConfig* m_shopConfig = nullptr;
    platform::store::IKeyValueStore* m_store = nullptr;
};

// The module's project-wide bindings: the shop's record, the default items and the shop's debug option.
class ShopInstaller final : public ScriptableModuleInstaller {
public:
    static constexpr std::string_view kTypeName = "ShopInstaller";
    void InstallBindings(platform::di::DiContainer& container) override;

private:
    std::shared_ptr<ShopDebugShow> m_debugShow;
};

// The shop's names for content: the item tags, "ShopConfig" (config type and project-wide binding), the
// installer "ShopInstaller" and the validator "ShopValidator". Idempotent; run before a user record is read.
void RegisterShopTypes();
// The names, and the templates of the module (under kModuleKey) and of the shop panel (under the panel
// registry's key) in the current catalogue. Idempotent.
void RegisterShop();

inline constexpr const char* kModuleKey = "5b0c4d3e5a6e4f0e8a3c2b1d9e8f7b01";
// The resource configuration asset of the catalogue.
inline constexpr const char* kShopConfigResource = "ShopConfig";

// Puts the shop on a boot (before Start, with the catalogue loaded): its names and templates, and the
// module's configuration ("ShopModule", unloaded when hidden) among the boot's modules. The catalogue is
// `config` where given (kept as long as the boot), else the resource kShopConfigResource.
void InstallShop(Boot::ProjectContext& project, std::shared_ptr<ShopConfig> config = nullptr);

}  // namespace Tolmo::Modules::Shop
