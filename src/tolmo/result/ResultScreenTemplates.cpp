/*
 * Builds the object trees of three panels and registers one builder for each in the asset catalog.
 * A builder makes a root, adds the panel component, then adds the children and stores references
 * to them in the fields of the panel and its widgets. The widget code reaches its texts, images
 * and buttons through those fields, so an element left unassigned here stays unknown to it. The
 * lose and restart panels share one template function and differ in component type and wording.
 */
#include "tolmo/result/ResultScreenTemplates.h"

#include <string>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "tolmo/result/LosePanel.h"
#include "tolmo/result/MoneyProfitWidget.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/result/ResultWidgets.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIBuild.h"

namespace Tolmo::ResultScreen::UI::Panels {

namespace Build = Tolmo::UI::Build;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::RectTransform;
using platform::engine::Transform;

namespace {

// The alpha of 0.80 lets what lies behind the panel show through faintly.
const Color kDim{0.05f, 0.07f, 0.12f, 0.80f};
const Color kGold{0.99f, 0.80f, 0.20f, 1.0f};
const Color kGreen{0.20f, 0.75f, 0.35f, 1.0f};
const Color kRed{0.95f, 0.30f, 0.25f, 1.0f};
const Color kMuted{0.35f, 0.35f, 0.40f, 1.0f};
const Color kLight{0.85f, 0.85f, 0.90f, 1.0f};

// Returns the new component so that the caller can fill its fields straight away.
template <class T>
T& Widget(RectTransform& rect) {
    return rect.GetGameObject().AddComponent<T>();
}

// Each widget sits on its own rect under the root, so hiding one by switching its object off
// leaves the others in place. The queues are filled last because they need the finished widgets.
void AddResultWidgets(ResultPanel& panel, RectTransform& root) {
    RectTransform& titleRect = Build::Placed("Title", &root, {0.5f, 1.0f}, {0, -470}, {1000, 200});
    auto& title = Widget<ResultTitleWidget>(titleRect);
    // Both groups fill the title's rect and overlap. ResultTitleWidget::ShowWidget switches one on
    // and the other off by the outcome.
    RectTransform& win = Build::Stretched("Win", &titleRect);
    Build::AddText(win, "LEVEL COMPLETE", 100, kGold);
    RectTransform& lose = Build::Stretched("Lose", &titleRect);
    Build::AddText(lose, "LEVEL FAILED", 100, kRed);
    title.m_winGroup = &win.GetGameObject();
    title.m_loseGroup = &lose.GetGameObject();

    RectTransform& levelRect = Build::Placed("Level", &root, {0.5f, 1.0f}, {0, -610}, {1000, 100});
    auto& level = Widget<ResultLevelWidget>(levelRect);
    // The text here is a placeholder: ResultLevelWidget replaces it on show when it has data.
    level.m_levelText = &Build::AddText(levelRect, "Level", 60, kLight);

    RectTransform& moneyRect = Build::Placed("MoneyProfit", &root, {0.5f, 0.5f}, {0, -200}, {1000, 1000});
    auto& money = Widget<MoneyProfitWidget>(moneyRect);
    RectTransform& profit = Build::Placed("Profit", &moneyRect, {0.5f, 1.0f}, {0, -140}, {900, 140});
    money.m_moneyProfitLayoutGroup = &profit;
    money.m_moneyProfitText = &Build::AddText(profit, "0", 110, kGold);

    // This group and the NoOffer group below get the same place and size, so they would overlap if
    // both were active. The widget holds a reference to each so that they can be switched
    // separately.
    RectTransform& offer = Build::Placed("Offer", &moneyRect, {0.5f, 0.5f}, {0, -60}, {900, 520});
    money.m_multiplierRectTransform = &offer.GetGameObject();
    money.m_multiplierProfitText =
        &Build::AddText(Build::Placed("MultipliedProfit", &offer, {0.5f, 1.0f}, {0, -60}, {800, 100}), "0", 64, kGold);
    money.m_multiplierYesButton =
        &Build::AddButton(Build::Placed("Accept", &offer, {0.5f, 0.5f}, {0, 0}, {620, 200}), "x2", kGreen, 90);
    // The label is taken from the button made just above, so this has to follow it.
    money.m_multiplierYesTitleText = Build::ButtonLabel(*money.m_multiplierYesButton);

    RectTransform& noOffer = Build::Placed("NoOffer", &moneyRect, {0.5f, 0.5f}, {0, -60}, {900, 520});
    money.m_noMultiplierRectTransform = &noOffer.GetGameObject();
    // Continue and Replay also lie at the same spot with the same size, so they cover each other
    // if both are active.
    money.m_noMultiplierContinue = &Build::AddButton(
        Build::Placed("Continue", &noOffer, {0.5f, 0.5f}, {0, 0}, {620, 180}), "CONTINUE", kGreen, 70);
    money.m_noMultiplierReplay =
        &Build::AddButton(Build::Placed("Replay", &noOffer, {0.5f, 0.5f}, {0, 0}, {620, 180}), "REPLAY", kGreen, 70);

    // Hangs under the money rect and not under the offer group, so switching that group off does
    // not take this button with it.
    money.m_NoThanksButton = &Build::AddButton(
        Build::Placed("NoThanks", &moneyRect, {0.5f, 0.0f}, {0, 120}, {420, 130}), "NO THANKS", kMuted, 48);

    // The widget sits on the outer rect and the button on a child that fills it, so deactivating
    // the widget's object removes the button as well.
    RectTransform& nextRect = Build::Placed("Next", &root, {0.5f, 0.0f}, {0, 360}, {620, 180});
    auto& next = Widget<ResultNextButtonWidget>(nextRect);
    next.m_nextButton = &Build::AddButton(Build::Stretched("Button", &nextRect), "CONTINUE", kGreen, 70);

    // Separate queues: a level without an offer still reaches its next button, as the title never hides.
    panel.m_resultWidgetQueues = {{{&title}}, {{&level}}, {{&money, &next}}};
}

// The panel component is added before the widgets because AddResultWidgets writes the queues into
// it.
GameObject& BuildResultPanel(Transform* parent) {
    RectTransform& root = Build::Stretched("ResultPanel", parent);
    auto& panel = root.GetGameObject().AddComponent<ResultPanel>();
    panel.m_layerOrder = 10;
    Build::AddImage(Build::Stretched("Backdrop", &root), kDim, true);
    RectTransform& rays = Build::Placed("Rays", &root, {0.5f, 1.0f}, {0, -560}, {1000, 420});
    Build::AddImage(rays, Color{1.0f, 0.9f, 0.5f, 0.05f});
    panel.m_raysRectTransform = &rays.GetGameObject();
    AddResultWidgets(panel, root);
    return root.GetGameObject();
}

// TPanel must be a component with the layer order, timer, two revive buttons and decline button
// fields assigned below; another type fails to compile.
template <class TPanel>
GameObject& BuildLosePanel(Transform* parent, const char* name, const char* title, const char* revive) {
    RectTransform& root = Build::Stretched(name, parent);
    auto& panel = root.GetGameObject().AddComponent<TPanel>();
    panel.m_layerOrder = 10;
    Build::AddImage(Build::Stretched("Backdrop", &root), Color{0.10f, 0.02f, 0.04f, 0.7f}, true);
    Build::AddText(Build::Placed("Title", &root, {0.5f, 1.0f}, {0, -520}, {1000, 200}), title, 100, kRed);

    RectTransform& timerRect = Build::Placed("Timer", &root, {0.5f, 0.5f}, {0, 200}, {260, 260});
    auto& timer = timerRect.GetGameObject().AddComponent<TimerWidget>();
    timer.m_fillImage = &Build::AddImage(timerRect, kGold);
    // The timer shows time left through the fill amount, which has an effect only on an image of
    // the Filled type.
    timer.m_fillImage->SetType(platform::engine::ImageType::Filled);
    // The number is a placeholder until TimerWidget writes the seconds of its own data.
    timer.m_timerText = &Build::AddText(Build::Stretched("Seconds", &timerRect), "5", 120, Color{0.1f, 0.1f, 0.1f, 1});
    panel.m_timerWidget = &timer;

    // The default and small revive buttons share a label and a position and differ in size, 640 by
    // 200 against 420 by 150. They overlap if both are active.
    panel.m_reviveDefaultButton = &Build::AddButton(
        Build::Placed("ReviveDefault", &root, {0.5f, 0.0f}, {0, 700}, {640, 200}), revive, kGreen, 80);
    panel.m_reviveSmallButton =
        &Build::AddButton(Build::Placed("ReviveSmall", &root, {0.5f, 0.0f}, {0, 700}, {420, 150}), revive, kGreen, 56);
    panel.m_declineButton = &Build::AddButton(Build::Placed("NoThanks", &root, {0.5f, 0.0f}, {0, 420}, {420, 130}),
                                              "NO THANKS", kMuted, 48);
    return root.GetGameObject();
}

// Registers the builder with two type names, the concrete panel's and the common UIPanel one. Both
// are copied into strings, so the catalog does not depend on the caller's string_view.
void Register(const char* key, platform::assets::ObjectTemplate::Builder builder, std::string_view type) {
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        key, std::move(builder), {std::string(type), std::string(Tolmo::UI::UIPanel::kTypeName)});
}

}  // namespace

void RegisterResultScreenPanelTemplates() {
    namespace Keys = Meta::UI::PanelKeys;
    Register(Keys::kResultPanel, &BuildResultPanel, ResultPanel::kTypeName);
    // The lambda supplies the name and texts that BuildLosePanel needs besides the parent, which
    // leaves the one-argument form that a builder has.
    Register(
        Keys::kLosePanel,
        [](Transform* parent) -> GameObject& {
            return BuildLosePanel<LosePanel>(parent, "LosePanel", "LEVEL FAILED", "TRY AGAIN (AD)");
        },
        LosePanel::kTypeName);
    Register(
        Keys::kRestartPanel,
        [](Transform* parent) -> GameObject& {
            return BuildLosePanel<RestartPanel>(parent, "RestartPanel", "TRY AGAIN?", "TRY AGAIN");
        },
        RestartPanel::kTypeName);
}

}  // namespace Tolmo::ResultScreen::UI::Panels
