/*
 * Builds interface objects in code and hands them out in two ways. The manager and layer templates
 * are shared objects returned to the caller, while panels are registered in the asset catalogue as
 * builder functions under their keys. Each panel builder makes a root, adds the panel component,
 * then creates the child widgets and stores them in the component's fields, which the panel code
 * later reads. Registration puts the real panels in first and then fills the keys that still have
 * no builder with a titled placeholder.
 */
#include "tolmo/ui/UITemplates.h"

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "tolmo/ui/PanelLayer.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/PlaceholderPanel.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"
#include "tolmo/ui/messageboards/Popups.h"

namespace Tolmo::UI {

using platform::assets::ObjectTemplate;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::RectTransform;
using platform::engine::Transform;
using namespace Tolmo::Modules::Core::UI::MessageBoards;
namespace MB = Meta::UI::MessageBoards;

namespace {

// Backdrop colour; its alpha of 0.85 lets a little of the view behind show through.
const Color kDim{0.05f, 0.07f, 0.12f, 0.85f};
const Color kCard{0.16f, 0.19f, 0.28f, 1.0f};
const Color kAccent{0.98f, 0.62f, 0.16f, 1.0f};
const Color kMuted{0.38f, 0.42f, 0.52f, 1.0f};

GameObject& PanelRoot(const char* name, Transform* parent) {
    return Build::Stretched(name, parent).GetGameObject();
}

// A centred card with a message text at its top; returns the card.
RectTransform& Card(GameObject& root, platform::engine::Ref<platform::engine::Text>& message) {
    Build::AddImage(Build::Stretched("Backdrop", &root.GetTransform()), kDim, true);
    RectTransform& card = Build::Placed("Card", &root.GetTransform(), {0.5f, 0.5f}, {0, 0}, {900, 640});
    Build::AddImage(card, kCard);
    // The text starts empty because the popup writes it from its data in Initialize. It goes back
    // through the reference, so the caller's m_message is bound as soon as Card returns.
    message = &Build::AddText(Build::Placed("Message", &card, {0.5f, 1.0f}, {0, -200}, {820, 300}), "", 52);
    return card;
}

GameObject& BuildLoadingPanel(Transform* parent) {
    GameObject& root = PanelRoot("LoadingPanel", parent);
    auto& panel = root.AddComponent<MB::LoadingPanel>();
    // The largest order among the framework's panels: the two button popups use 50 and the
    // notification 60.
    panel.m_layerOrder = 100;
    panel.m_bgImage =
        &Build::AddImage(Build::Stretched("Background", &root.GetTransform()), {0.04f, 0.05f, 0.09f, 1}, true);
    RectTransform& spinner = Build::Placed("Spinner", &root.GetTransform(), {0.5f, 0.5f}, {0, 0}, {160, 160});
    Build::AddImage(spinner, kAccent);
    Build::AddText(Build::Placed("Label", &spinner, {0.5f, 0.0f}, {0, -80}, {600, 80}), "Loading", 48);
    // Starts switched off, and LoadingPanel::ShowVisual switches it on after the delay. The label
    // is a child of the spinner, so it appears and disappears with it.
    spinner.GetGameObject().SetActive(false);
    panel.m_loadingTransform = &spinner;
    return root;
}

GameObject& BuildConfirmPopup(Transform* parent) {
    GameObject& root = PanelRoot("ConfirmPopupPanel", parent);
    auto& panel = root.AddComponent<ConfirmPopupPanel>();
    panel.m_layerOrder = 50;
    RectTransform& card = Card(root, panel.m_message);
    RectTransform& button = Build::Placed("Button", &card, {0.5f, 0.0f}, {0, 130}, {420, 140});
    // ConfirmPopupPanel::Awake subscribes to this button and takes its default caption from the
    // label, so both fields must be set before Awake runs; an unset one is passed over without an
    // error.
    panel.m_button = &Build::AddButton(button, "Close", kAccent);
    panel.m_buttonName = Build::ButtonLabel(*panel.m_button);
    return root;
}

GameObject& BuildDialoguePopup(Transform* parent) {
    GameObject& root = PanelRoot("DialoguePopupPanel", parent);
    auto& panel = root.AddComponent<DialoguePopupPanel>();
    panel.m_layerOrder = 50;
    RectTransform& card = Card(root, panel.m_message);
    // The two buttons mirror each other about the card's middle. With centred pivots, this one
    // covers x from -400 to -20 and the other 20 to 400, leaving a gap of 40 between them and 50
    // to each edge of the 900-wide card.
    RectTransform& confirm = Build::Placed("ConfirmButton", &card, {0.5f, 0.0f}, {-210, 130}, {380, 140});
    panel.m_confirmButton = &Build::AddButton(confirm, "Yes", kAccent);
    panel.m_confirmButtonName = Build::ButtonLabel(*panel.m_confirmButton);
    RectTransform& decline = Build::Placed("DeclineButton", &card, {0.5f, 0.0f}, {210, 130}, {380, 140});
    panel.m_declineButton = &Build::AddButton(decline, "No", kMuted);
    panel.m_declineButtonName = Build::ButtonLabel(*panel.m_declineButton);
    return root;
}

GameObject& BuildNotificationPopup(Transform* parent) {
    GameObject& root = PanelRoot("NotificationPopupPanel", parent);
    auto& panel = root.AddComponent<NotificationPopupPanel>();
    panel.m_layerOrder = 60;
    // Unlike the other two message boards this one has no backdrop, only a card hung from the top
    // edge of the root.
    RectTransform& card = Build::Placed("Card", &root.GetTransform(), {0.5f, 1.0f}, {0, -260}, {960, 220});
    Build::AddImage(card, kCard);
    panel.m_message = &Build::AddText(Build::Stretched("Message", &card, 20), "", 48);
    return root;
}

// Lists the entry under two type names, the concrete panel's and UIPanel's, so the catalogue knows
// it both as that panel and as a panel in general.
void Register(const char* key, ObjectTemplate::Builder builder, std::string_view type) {
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        key, std::move(builder), {std::string(type), std::string(UIPanel::kTypeName)});
}

}  // namespace

std::shared_ptr<const ObjectTemplate> PanelLayerTemplate() {
    // The static is made on the first call and every later call returns the same template. The
    // lambda is the part that builds a new object, once for each run of the builder.
    static const auto layer = std::make_shared<const ObjectTemplate>(
        [](Transform* parent) -> GameObject& {
            auto& object = GameObject::Create<RectTransform>("PanelLayer", parent);
            // Layers come up when SetLayer gives them their order.
            object.SetActive(false);
            // Must be the same layer that the UICamera's culling mask selects in
            // UIManagerTemplate, or that camera would not draw the panels' layer.
            object.SetLayer(platform::engine::LayerMask::NameToLayer("UI"));
            auto& canvas = object.AddComponent<platform::engine::Canvas>();
            auto& scaler = object.AddComponent<platform::engine::CanvasScaler>();
            scaler.SetUiScaleMode(platform::engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
            scaler.SetReferenceResolution({kReferenceWidth, kReferenceHeight});
            // Gives the width and height ratios equal weight when the reference resolution is
            // scaled to a screen of another shape.
            scaler.SetMatchWidthOrHeight(0.5f);
            auto& layer = object.AddComponent<PanelLayer>();
            layer.m_canvas = &canvas;
            layer.m_canvasScaler = &scaler;
            return object;
        },
        std::vector<std::string>{std::string(PanelLayer::kTypeName)});
    return layer;
}

std::shared_ptr<const ObjectTemplate> UIManagerTemplate() {
    static const auto manager = std::make_shared<const ObjectTemplate>(
        [](Transform* parent) -> GameObject& {
            auto& root = GameObject::Create("UIManager", parent);
            auto& ui = root.AddComponent<UIManager>();
            auto& cameraObject = GameObject::Create("UICamera", &root.GetTransform());
            auto& camera = cameraObject.AddComponent<platform::engine::Camera>();
            camera.SetRenderType(platform::engine::CameraRenderType::Overlay);
            camera.SetOrthographic(true);
            // Limits this camera to the layer that PanelLayerTemplate puts its objects on.
            camera.SetCullingMask(platform::engine::LayerMask::GetMask("UI"));
            ui.m_uiCamera = &camera;
            ui.m_layersRoot = &GameObject::Create("Layers", &root.GetTransform()).GetTransform();
            // Only the template is stored here; no layer object exists under "Layers" until the
            // template is built.
            ui.m_panelLayerPrefab = PanelLayerTemplate();
            return root;
        },
        std::vector<std::string>{std::string(UIManager::kTypeName)});
    return manager;
}

void RegisterFrameworkPanelTemplates() {
    using namespace Meta::UI::PanelKeys;
    // The real builders go in before the placeholder pass, which then finds them and leaves their
    // keys alone.
    Register(kLoadingPanel, &BuildLoadingPanel, MB::LoadingPanel::kTypeName);
    Register(kConfirmPopupPanel, &BuildConfirmPopup, ConfirmPopupPanel::kTypeName);
    Register(kDialoguePopupPanel, &BuildDialoguePopup, DialoguePopupPanel::kTypeName);
    Register(kNotificationPopupPanel, &BuildNotificationPopup, NotificationPopupPanel::kTypeName);

    // A local list, so adding the framework's own table below does not alter what the providers
    // hold.
    std::vector<const PanelTable*> tables = UIPanelsGuidProviders::All();
    tables.push_back(&Meta::UI::UIPanels::Panels());
    for (const PanelTable* table : tables) {
        for (const auto& [name, key] : *table) {
            // Takes the part after the last dot as the title: "Game.Shop.MainPanel" gives
            // "MainPanel", and a name without a dot is used whole.
            const size_t dot = name.rfind('.');
            RegisterPlaceholderPanel(key, dot == std::string::npos ? name : name.substr(dot + 1));
        }
    }
}

void RegisterPlaceholderPanel(const std::string& key, const std::string& title) {
    auto& catalog = platform::assets::AssetSystem::Instance().Catalog();
    // An entry from any source other than Builder is left alone, as is a Builder entry that
    // already has its function. A key that is unknown, or listed as Builder with no function
    // behind it, goes on to get the placeholder. This is also what makes a second run harmless,
    // since the first one's placeholders are found here.
    if (const auto* entry = catalog.Find(key);
        entry && (entry->source != platform::assets::AssetSource::Builder || catalog.FindBuilder(*entry))) {
        return;
    }
    // The lambda keeps its own copy of the title, because it can run after the caller's string is
    // gone.
    catalog.RegisterTemplateBuilder(
        key,
        [title](Transform* parent) -> GameObject& {
            GameObject& root = PanelRoot("PlaceholderPanel", parent);
            auto& panel = root.AddComponent<PlaceholderPanel>();
            Build::AddImage(Build::Stretched("Backdrop", &root.GetTransform()), kDim, true);
            panel.m_title = &Build::AddText(
                Build::Placed("Title", &root.GetTransform(), {0.5f, 0.5f}, {0, 200}, {1000, 160}), title, 72);
            RectTransform& close = Build::Placed("Close", &root.GetTransform(), {0.5f, 0.5f}, {0, -200}, {480, 150});
            panel.m_close = &Build::AddButton(close, "Continue", kAccent);
            return root;
        },
        {std::string(PlaceholderPanel::kTypeName), std::string(UIPanel::kTypeName)});
}

}  // namespace Tolmo::UI
