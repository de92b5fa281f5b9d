// The shop's templates, built in code: the module (its part and its interface part), the shop panel with
// its tabs, pages of six cells, page markers, preview and action buttons.
#include <memory>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/ScrollRect.h"
#include "tolmo/modules/PrefabModuleInstaller.h"
#include "tolmo/shop/ShopConfig.h"
#include "tolmo/shop/ShopPanel.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UI3DObject.h"
#include "tolmo/ui/UIBuild.h"

namespace Tolmo::Modules::Shop {

namespace Build = Tolmo::UI::Build;
using platform::assets::ObjectTemplate;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::RectTransform;
using platform::engine::Transform;
using platform::engine::Vector2;

namespace {

// Colours are red, green, blue and opacity, each from 0 to 1.
const Color kBackdrop{0.05f, 0.07f, 0.12f, 0.97f};
const Color kCard{0.16f, 0.19f, 0.28f, 1.0f};
const Color kCardOwned{0.22f, 0.30f, 0.40f, 1.0f};
const Color kAccent{0.98f, 0.62f, 0.16f, 1.0f};
const Color kGreen{0.25f, 0.70f, 0.35f, 1.0f};
const Color kBlue{0.25f, 0.50f, 0.90f, 1.0f};
const Color kMuted{0.38f, 0.42f, 0.52f, 1.0f};
const Color kGold{0.98f, 0.80f, 0.25f, 1.0f};

// Shared by the page template, the viewport and the initial content. The controller takes a page's
// width as the scroll distance between pages, so page and viewport must stay equally wide or a
// flip would stop off centre.
constexpr Vector2 kPageSize{960, 700};
constexpr int kColumns = 3;
constexpr int kRows = 2;

// Builds the objects of one cell and hands them to its ShopElement, which sits on the root while
// everything visible hangs under View. Later siblings are drawn over earlier ones, so the order of
// the blocks below matters: backgrounds, icon, cover, then texts and badge.
GameObject& BuildCell(Transform* parent, Vector2 at) {
    RectTransform& root = Build::Placed("Cell", parent, {0.5f, 0.5f}, at, {290, 320});
    auto& cell = root.GetGameObject().AddComponent<ShopElement>();
    RectTransform& view = Build::Stretched("View", &root);
    cell.m_view = &view.GetGameObject();
    cell.m_button = &Build::AddButton(view, "", kCard);
    RectTransform& selected = Build::Stretched("Selected", &view, -8);
    Build::AddImage(selected, kGold);
    // Put first among View's children so the backgrounds and the icon are drawn over it and it
    // does not cover them.
    selected.GetTransform().SetSiblingIndex(0);
    cell.m_selected.emplace_back(&selected.GetGameObject());
    RectTransform& background = Build::Stretched("Background", &view);
    Build::AddImage(background, kCardOwned);
    cell.m_background = &background.GetGameObject();
    RectTransform& locked = Build::Stretched("LockedBackground", &view);
    Build::AddImage(locked, kCard);
    cell.m_lockedBackground = &locked.GetGameObject();
    RectTransform& icon = Build::Placed("Icon", &view, {0.5f, 0.5f}, {0, 30}, {170, 170});
    cell.m_icons.emplace_back(&Build::AddImage(icon, Color::White()));
    // Shares the icon's centre and is 10 units larger each way, so it hides the icon completely
    // with a margin of 5 on every side. It has to be added after the icon to lie on top.
    RectTransform& cover = Build::Placed("HideIcon", &view, {0.5f, 0.5f}, {0, 30}, {180, 180});
    Build::AddImage(cover, kMuted);
    Build::AddText(Build::Stretched("Mark", &cover), "?", 110);
    cell.m_hideIcon = &cover.GetGameObject();
    cell.m_title = &Build::AddText(Build::Placed("Title", &view, {0.5f, 1.0f}, {0, -24}, {280, 40}), "", 28);
    // The number is a child of the plate, so switching the plate off through m_priceDummy hides
    // the number as well.
    RectTransform& price = Build::Placed("Price", &view, {0.5f, 0.0f}, {0, 40}, {240, 60});
    Build::AddImage(price, {0, 0, 0, 0.35f});
    cell.m_priceCount = &Build::AddText(Build::Stretched("Count", &price), "", 40, kGold);
    cell.m_priceDummy = &price.GetGameObject();
    RectTransform& equipped = Build::Placed("Equipped", &view, {1.0f, 1.0f}, {-40, -40}, {56, 56});
    Build::AddImage(equipped, kGreen);
    Build::AddText(Build::Stretched("Tick", &equipped), "E", 40);
    cell.m_equiped = &equipped.GetGameObject();
    return root.GetGameObject();
}

// The builder runs anew for each page, so no two pages share cells. ShopGridElement has to be on
// the returned root, because the controller looks for it there and fails its check otherwise.
std::shared_ptr<const ObjectTemplate> PageTemplate() {
    return std::make_shared<const ObjectTemplate>(
        [](Transform* parent) -> GameObject& {
            RectTransform& page = Build::Placed("Page", parent, {0, 0.5f}, {0, 0}, kPageSize);
            auto& grid = page.GetGameObject().AddComponent<ShopGridElement>();
            // Cells are listed row by row from the top left, three and then three. Their number is
            // the page's capacity, so changing the rows or columns also changes how items are
            // split into pages.
            for (int row = 0; row < kRows; ++row) {
                for (int column = 0; column < kColumns; ++column) {
                    // Columns lie at -310, 0 and 310 and rows at 170 and -170. Cells of 290 by 320
                    // thus keep gaps of 20 both ways and fill 910 by 660 of the page. The offsets
                    // are written for three columns and two rows; other counts need new ones.
                    const Vector2 at{(static_cast<float>(column) - 1) * 310.0f, row == 0 ? 170.0f : -170.0f};
                    grid.m_items.emplace_back(BuildCell(&page, at).GetComponent<ShopElement>());
                }
            }
            return page.GetGameObject();
        },
        std::vector<std::string>{"ShopGridElement"});
}

// Both looks of a marker are built at once and handed over as separate objects. The root's width
// also sets the spacing, as the controller multiplies it when it lines the markers up.
std::shared_ptr<const ObjectTemplate> PageMarkerTemplate() {
    return std::make_shared<const ObjectTemplate>(
        [](Transform* parent) -> GameObject& {
            RectTransform& root = Build::Placed("PageMarker", parent, {0.5f, 0.5f}, {0, 0}, {36, 36});
            auto& marker = root.GetGameObject().AddComponent<ShopPageMapElement>();
            RectTransform& select = Build::Stretched("Select", &root);
            Build::AddImage(select, kAccent);
            marker.m_select = &select.GetGameObject();
            RectTransform& unselect = Build::Stretched("Unselect", &root, 6);
            Build::AddImage(unselect, kMuted);
            marker.m_unselect = &unselect.GetGameObject();
            return root.GetGameObject();
        },
        std::vector<std::string>{"ShopPageMapElement"});
}

// The button's label is created before the pictures, so the order is repaired afterwards: Select
// and Unselect go to the bottom and the label to the top, where neither picture can cover it.
ShopTabElement& BuildTab(Transform* parent, float x) {
    RectTransform& root = Build::Placed("Tab", parent, {0.5f, 0.5f}, {x, 0}, {300, 110});
    auto& tab = root.GetGameObject().AddComponent<ShopTabElement>();
    tab.m_button = &Build::AddButton(root, "", kMuted, 44);
    RectTransform& select = Build::Stretched("Select", &root);
    Build::AddImage(select, kAccent);
    select.GetTransform().SetSiblingIndex(0);
    tab.m_select = &select.GetGameObject();
    RectTransform& unselect = Build::Stretched("Unselect", &root, 6);
    Build::AddImage(unselect, kCard);
    unselect.GetTransform().SetSiblingIndex(1);
    tab.m_unselect = &unselect.GetGameObject();
    RectTransform& indicator = Build::Placed("Indicator", &root, {1.0f, 1.0f}, {-16, -16}, {28, 28});
    Build::AddImage(indicator, {0.9f, 0.2f, 0.2f, 1});
    tab.m_indicator = &indicator.GetGameObject();
    tab.m_label = Build::ButtonLabel(*tab.m_button);
    // Moved only now, after the last child has been added; done earlier, the indicator would end
    // up above it.
    if (tab.m_label) tab.m_label->GetTransform().SetAsLastSibling();
    return tab;
}

// Gives every action the same centre and size within the row. The buttons therefore lie on top of
// one another, and the panel has to keep all but one of them hidden.
platform::engine::Button& ActionButton(RectTransform& row, const char* name, const char* label, Color color) {
    RectTransform& rect = Build::Placed(name, &row, {0.5f, 0.5f}, {0, 0}, {520, 150});
    return Build::AddButton(rect, label, color, 60);
}

// Builds the whole panel and fills the fields that ShopPanel and ShopTabsController mark as
// editor-set; a field forgotten here stays empty. Children are added from back to front, so the
// backdrop must come before the controls.
GameObject& BuildShopPanel(Transform* parent) {
    RectTransform& root = Build::Stretched("ShopPanel", parent);
    auto& panel = root.GetGameObject().AddComponent<Ui::ShopPanel>();
    panel.m_layerOrder = 10;
    // Catches every press the panel's controls do not, so nothing behind the shop is reached.
    Build::AddImage(Build::Stretched("Backdrop", &root), kBackdrop, true);
    // The top middle is the coins panel's, shown with the shop.
    Build::AddText(Build::Placed("Title", &root, {0.0f, 1.0f}, {190, -120}, {300, 110}), "SHOP", 80, kGold);

    // The flat and the 3D view fill the same square, each with its own object to switch, so only
    // one should be on at a time.
    RectTransform& preview = Build::Placed("Preview", &root, {0.5f, 1.0f}, {0, -400}, {420, 420});
    RectTransform& view2d = Build::Stretched("2dView", &preview);
    panel.m_2dIcon = &Build::AddImage(view2d, Color::White());
    panel.m_2dViewDummy = &view2d.GetGameObject();
    RectTransform& view3d = Build::Stretched("3dView", &preview);
    panel.m_3dViewDummy = &view3d.GetGameObject();
    auto& modelRoot = GameObject::Create("3dRoot", &view3d.GetTransform());
    auto& holder = modelRoot.AddComponent<UI::UI3DObject>();
    holder.m_BorderBounds = {{0, 0, 0}, {400, 400, 400}};
    panel.m_3dRoot = &holder;

    auto& tabs = root.GetGameObject().AddComponent<ShopTabsController>();
    panel.m_tabsController = &tabs;
    RectTransform& tabRow = Build::Placed("Tabs", &root, {0.5f, 1.0f}, {0, -700}, {1000, 110});
    // The order of these positions is the order of the tab configs, so the leftmost tab shows
    // config 0. Tabs 300 wide at steps of 330 take 960 of the row's 1000, which leaves no room for
    // a fourth at this size.
    for (float x : {-330.0f, 0.0f, 330.0f}) tabs.m_tabs.emplace_back(&BuildTab(&tabRow, x));

    RectTransform& viewport = Build::Placed("Pages", &root, {0.5f, 1.0f}, {0, -1130}, kPageSize);
    // Takes presses like the backdrop does, so a swipe that begins in a gap between cells still
    // reaches the scroll view.
    Build::AddImage(viewport, {1, 1, 1, 0.04f}, true);
    // Cuts off the neighbouring pages, which lie in the same content directly beside the current
    // one.
    viewport.GetGameObject().AddComponent<platform::engine::RectMask2D>();
    auto& scroll = viewport.GetGameObject().AddComponent<platform::engine::ScrollRect>();
    // Dragging is sideways only. Inertia is off because the controller settles the page itself and
    // leftover speed would work against its animation. Clamping keeps the position within 0 to 1,
    // the range outside which the swipe code ignores it.
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    scroll.SetInertia(false);
    scroll.SetMovementType(platform::engine::ScrollRect::MovementType::Clamped);
    // One page wide only to begin with; the controller widens it to the number of pages each time
    // it fills a tab.
    RectTransform& content = Build::Placed("Content", &viewport, {0, 0.5f}, {0, 0}, kPageSize);
    scroll.SetViewport(&viewport);
    scroll.SetContent(&content);
    tabs.m_scroll = &scroll;
    tabs.m_pagesLayoutGroup = &content;
    tabs.m_pageMapRoot = &Build::Placed("PageMap", &root, {0.5f, 1.0f}, {0, -1520}, {600, 40}).GetTransform();
    tabs.m_pageItem = PageTemplate();
    tabs.m_pageMapItem = PageMarkerTemplate();

    RectTransform& actions = Build::Placed("Actions", &root, {0.5f, 0.0f}, {0, 320}, {1000, 160});
    panel.m_buyButton = &ActionButton(actions, "BuyButton", "BUY", kAccent);
    panel.m_adsButton = &ActionButton(actions, "AdsButton", "WATCH AD", kBlue);
    panel.m_freeButton = &ActionButton(actions, "FreeButton", "TAKE", kGreen);
    panel.m_equipButton = &ActionButton(actions, "EquipButton", "EQUIP", kGreen);
    panel.m_adsRandomButton = &ActionButton(actions, "AdsRandomButton", "UNLOCK: AD", kBlue);
    panel.m_freeRandomButton = &ActionButton(actions, "FreeRandomButton", "UNLOCK", kGreen);
    panel.m_coinsRandomButton = &ActionButton(actions, "CoinsRandomButton", "UNLOCK", kAccent);
    // This plate and the Equipped one below take the buttons' place in the row, so they too must
    // be hidden while a button is shown.
    RectTransform& locked = Build::Placed("Locked", &actions, {0.5f, 0.5f}, {0, 0}, {700, 150});
    Build::AddImage(locked, kMuted);
    panel.m_unlockLevel = &Build::AddText(Build::Stretched("Text", &locked), "", 52);
    panel.m_lockedDummy = &locked.GetGameObject();
    RectTransform& equipped = Build::Placed("Equipped", &actions, {0.5f, 0.5f}, {0, 0}, {520, 150});
    Build::AddImage(equipped, kCardOwned);
    Build::AddText(Build::Stretched("Text", &equipped), "EQUIPPED", 56);
    panel.m_equipedDummy = &equipped.GetGameObject();
    // Sits above the buttons and belongs to the row, not to the coins button, so hiding that
    // button leaves the price visible until it is cleared or hidden itself.
    panel.m_randomPrice =
        &Build::AddText(Build::Placed("RandomPrice", &actions, {0.5f, 1.0f}, {0, 50}, {500, 60}), "", 48, kGold);

    RectTransform& close = Build::Placed("CloseButton", &root, {0.5f, 0.0f}, {0, 130}, {420, 130});
    panel.m_closeButton = &Build::AddButton(close, "CLOSE", kMuted, 56);
    return root.GetGameObject();
}

// The installer and the module share the root, while the interface part has a child of its own.
// The panel is not built here: the interface part holds only a reference by key, and the panel
// comes from the builder registered under that key.
GameObject& BuildShopModule(Transform* parent) {
    auto& root = GameObject::Create("ShopModule", parent);
    root.AddComponent<PrefabModuleInstaller>();
    root.AddComponent<ShopModule>();
    auto& ui = GameObject::Create("Ui", &root.GetTransform());
    ui.AddComponent<ShopModuleUi>().m_startPanelRef = UI::PanelAssetReference(Meta::UI::PanelKeys::kShopPanel);
    return root;
}

}  // namespace

// Ties type names to the code that creates or binds them, so it must run before anything looks
// those names up. Each factory makes a new object on every call and passes its ownership to the
// caller.
void RegisterShopTypes() {
    ShopConfig::RegisterConfigTypes();
    ConfigBinders::Register<ShopConfig>(std::string(ShopConfig::kConfigTypeName));
    ModuleClassRegistry::RegisterInstaller(std::string(ShopInstaller::kTypeName),
                                           [] { return std::make_unique<ShopInstaller>(); });
    ModuleClassRegistry::RegisterValidator(std::string(Validator::kTypeName),
                                           [] { return std::make_unique<Validator>(); });
}

// Has to run before the module or its panel is requested from the catalogue. Passing the builders
// only stores them; no objects are created by naming them here.
void RegisterShop() {
    RegisterShopTypes();
    auto& catalog = platform::assets::AssetSystem::Instance().Catalog();
    catalog.RegisterTemplateBuilder(kModuleKey, &BuildShopModule,
                                    {std::string(PrefabModuleInstaller::kTypeName), "ShopModule"});
    // Uses the same key as the reference in BuildShopModule; if the two differed, the module's
    // interface part would not find this panel.
    catalog.RegisterTemplateBuilder(Meta::UI::PanelKeys::kShopPanel, &BuildShopPanel,
                                    {std::string(Ui::ShopPanel::kTypeName), std::string(UI::UIPanel::kTypeName)});
}

}  // namespace Tolmo::Modules::Shop
