/*
 * Prepares what the game's interface looks up at run time: a table from panel type names to
 * template asset keys, a template for the transact panel that is built in code, and names for
 * render layers. InstallGameUi runs both steps. Register fills the panel registry and the asset
 * catalogue, while DefineProjectLayers touches just the layer table.
 */
#include "game/ui/UIPanels.h"

#include "game/ui/TransactPanel.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "tolmo/ui/Layers.h"
#include "tolmo/ui/UIBuild.h"

const Tolmo::UI::PanelTable& UIPanels::Panels() {
    using namespace Meta::UI::PanelKeys;
    static const Tolmo::UI::PanelTable panels{
        {"Tolmo.GameCore.UI.Panels.MenuPanel", kMenuPanel},
        {"Tolmo.Modules.Core.UI.MessageBoards.DialoguePopupPanel", kDialoguePopupPanel},
        {"Tolmo.ResultScreen.UI.Panels.LosePanel", kLosePanel},
        {"Tolmo.ResultScreen.UI.Panels.RestartPanel", kRestartPanel},
        {"Tolmo.Modules.Core.UI.MessageBoards.ConfirmPopupPanel", kConfirmPopupPanel},
        {"Modules.Core.Modules.Scripts.UI.Panels.CoinsPanel", kCoinsPanel},
        {"Meta.UI.MessageBoards.LoadingPanel", kLoadingPanel},
        {"Tolmo.ResultScreen.UI.Panels.ResultPanel", kResultPanel},
        {"Tolmo.Modules.Core.UI.MessageBoards.NotificationPopupPanel", kNotificationPopupPanel},
        {"Tolmo.Modules.Shop.Ui.ShopPanel", kShopPanel},
        {std::string(Content::VaultrunContent::TransactPanel::kFullTypeName), kTransactPanelKey},
        {"Content.VaultrunContent.GamePanel", kGamePanelKey},
        {"Content.VaultrunContent.CustomGameCore.UI.Panels.CustomLosePanel", kLosePanel},
        {"Content.VaultrunContent.Mono.CustomMenuPanel", kMenuPanel},
    };
    return panels;
}

// A second call finds the transact entry already builder-sourced with the same type, so the
// catalogue replaces the stored builder instead of adding an entry.
void UIPanels::Register() {
    Tolmo::UI::UIPanelsGuidProviders::Register(kProviderName, Panels());
    // The transact panel has no look of its own yet: an empty rectangle over the screen.
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        kTransactPanelKey,
        [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
            auto& root = Tolmo::UI::Build::Stretched("TransactPanel", parent);
            root.GetGameObject().AddComponent<Content::VaultrunContent::TransactPanel>();
            return root.GetGameObject();
        },
        {"TransactPanel", std::string(Tolmo::UI::UIPanel::kTypeName)});
}

namespace Content::VaultrunContent {

void DefineProjectLayers() {
    using platform::engine::LayerMask;
    using Tolmo::UI::Layers;
    // Kept across the names, so the search goes on from the last index used. If 8 is taken and 9
    // is free, the first missing name gets 9 and the next one looks from 9 upwards.
    int free = 8;
    for (const std::string_view name :
         {Layers::UI3D, Layers::BOMB, Layers::FLY_ITEM, Layers::HOURGLASS, Layers::HOURGLASS_BALL}) {
        // A layer the project already names keeps its index.
        if (LayerMask::NameToLayer(name) >= 0) continue;
        while (free < 32 && !LayerMask::LayerToName(free).empty()) ++free;
        // Once 8 to 31 are all taken, the remaining names stay undefined.
        if (free >= 32) return;
        LayerMask::SetLayerName(free, std::string(name));
    }
}

void InstallGameUi() {
    UIPanels::Register();
    DefineProjectLayers();
}

}  // namespace Content::VaultrunContent
