/*
 * Runs the menu panel and builds its template in code. Awake binds the button clicks, which go on
 * to the flow's current state or to the modules controller, both taken in OnInject. The template
 * builder creates the object tree and hands the buttons to the panel, so no prepared asset is
 * needed for the menu's key.
 */
#include "tolmo/flow/ui/MenuPanel.h"

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/shop/ShopModule.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIBuild.h"

namespace Tolmo::GameCore::UI::Panels {

namespace Build = Tolmo::UI::Build;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::RectTransform;

void MenuPanel::OnInject(platform::di::DiContainer& container) {
    m_stateComplete = &container.Resolve<Gameplay::IStateComplete>();
    m_modulesController = &container.Resolve<Modules::ModulesController>();
    m_gameCoreConfig = &container.Resolve<Configs::GameCoreConfig>();
}

void MenuPanel::Awake() {
    // A button reference that is null at this moment stays unbound, as nothing subscribes later.
    // The returned connection is kept in a member.
    if (m_startButton) m_startClick = m_startButton->OnClick().Subscribe([this] { OnStartGame(); });
    if (m_shopButton) m_shopClick = m_shopButton->OnClick().Subscribe([this] { OnShopClick(); });
}

void MenuPanel::ShowPanel(bool showInstance) {
    // The base shows the panel first, so the rate-us module is requested over a menu already told
    // to appear.
    UiPanel::ShowPanel(showInstance);
    // Data() may be null when the panel is shown without data; that counts as no level completed.
    if (Data() && Data()->LevelCompleted && m_gameCoreConfig->ShowRateUs) {
        m_modulesController->TryShowModule(kRateUsModule);
    }
}

void MenuPanel::OnStartGame() {
    m_stateComplete->OnStateComplete();
}

void MenuPanel::OnShopClick() {
    m_modulesController->TryShowModule(kShopModule, std::make_shared<Modules::Shop::ShowArgs>());
}

void RegisterMenuPanelTemplate() {
    // Registering only stores the builder. It captures nothing, so each call makes a separate
    // panel under the parent it is given.
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        Meta::UI::PanelKeys::kMenuPanel,
        [](platform::engine::Transform* parent) -> GameObject& {
            RectTransform& root = Build::Stretched("MenuPanel", parent);
            // The panel component sits on the root object, the one returned to the catalogue, and
            // its button references are filled in below as the children are made.
            auto& panel = root.GetGameObject().AddComponent<MenuPanel>();
            Build::AddImage(Build::Stretched("Background", &root), Color{0.05f, 0.07f, 0.14f, 0.55f});
            Build::AddText(Build::Placed("Title", &root, {0.5f, 1.0f}, {0, -520}, {1000, 220}), "VAULTRUN", 150,
                           Color{0.98f, 0.80f, 0.25f, 1.0f});
            Build::AddText(Build::Placed("Hint", &root, {0.5f, 1.0f}, {0, -720}, {1000, 100}),
                           "Collect the money, pay the gates, fill the pool", 40, Color{0.75f, 0.80f, 0.90f, 1.0f});
            // Title and hint are placed from the top edge (anchor y 1, negative offsets) and the
            // buttons from the bottom (anchor y 0), so a taller screen widens only the space
            // between the two groups.
            RectTransform& start = Build::Placed("StartButton", &root, {0.5f, 0.0f}, {0, 520}, {600, 190});
            panel.m_startButton = &Build::AddButton(start, "START", Color{0.98f, 0.55f, 0.12f, 1.0f}, 80);
            RectTransform& shop = Build::Placed("ShopButton", &root, {0.5f, 0.0f}, {0, 300}, {420, 140});
            panel.m_shopButton = &Build::AddButton(shop, "SHOP", Color{0.25f, 0.50f, 0.90f, 1.0f}, 64);
            return root.GetGameObject();
        },
        {std::string(MenuPanel::kTypeName), std::string(Tolmo::UI::UIPanel::kTypeName)});
}

}  // namespace Tolmo::GameCore::UI::Panels
