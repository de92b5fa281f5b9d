/*
 * Shows a coin amount in a text, either one linked by the template or a label built here on a
 * world-space canvas. ReadParams only stores paths and values; Awake resolves the links, makes the
 * label if there is no text, and then shows the initial value. SetAddedCoinsView can be called
 * again later to change the amount.
 */
#include "game/ui/BudgetObjectView.h"

#include "game/template/ComponentParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Content::VaultrunContent {

using platform::engine::GameObject;
using platform::engine::RectTransform;

namespace {
// Canvas units per world unit of a label the view makes.
constexpr float kLabelScale = 0.01f;
}  // namespace

std::string BudgetObjectView::Format(const std::string& format, int coinsValue) {
    std::string text = format;
    const std::string digits = std::to_string(coinsValue);
    // Replaces each "{0}" and resumes after the inserted digits: "+{0}" with 25 is matched at 1,
    // becomes "+25", and the search goes on from 3.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + digits.size())) {
        text.replace(at, 3, digits);
    }
    return text;
}

void BudgetObjectView::Awake() {
    ResolveLink(m_horizontalLayoutGroup, *this, "layout");
    ResolveLink(m_moneyText, *this, "text");
    // A broken text path also ends here, after its error is logged. The new label then brings its
    // own layout group, which replaces a linked one.
    if (!m_moneyText) MakeLabel();
    if (m_hasInitialValue) SetAddedCoinsView(m_initialValue);
}

void BudgetObjectView::MakeLabel() {
    auto& canvasObject = GameObject::Create<RectTransform>("Canvas", &GetTransform());
    auto& canvasRect = static_cast<RectTransform&>(canvasObject.GetTransform());
    // World space first: a screen canvas would size itself to the screen.
    auto& canvas = canvasObject.AddComponent<platform::engine::Canvas>();
    canvas.SetRenderMode(platform::engine::RenderMode::WorldSpace);
    canvasRect.SetLocalPosition({0, 0, 0});
    // At kLabelScale this is 3 by 0.8 units in the parent's space.
    canvasRect.SetSizeDelta({300, 80});
    canvasRect.SetLocalScale(platform::engine::Vector3(kLabelScale));
    auto& layout = canvasObject.AddComponent<platform::engine::HorizontalLayoutGroup>();
    layout.SetChildAlignment(platform::engine::TextAnchor::MiddleCenter);
    m_horizontalLayoutGroup.Set(&layout);

    auto& textObject = GameObject::Create<RectTransform>("Text", &canvasRect);
    static_cast<RectTransform&>(textObject.GetTransform()).SetSizeDelta({300, 80});
    auto& text = textObject.AddComponent<platform::engine::Text>();
    text.SetFontSize(m_fontSize);
    text.SetColor(m_textColor);
    text.SetAlignment(platform::engine::TextAnchor::MiddleCenter);
    m_moneyText.Set(&text);
}

void BudgetObjectView::SetAddedCoinsView(int coinsValue) {
    if (m_moneyText) m_moneyText->SetText(Format(m_moneyFormat, coinsValue));
    if (m_horizontalLayoutGroup) {
        if (auto* rect = dynamic_cast<RectTransform*>(&m_horizontalLayoutGroup->GetTransform())) {
            // The new digits can change the text's width, so the layout is rebuilt now and not at
            // a later pass.
            platform::engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
    }
}

std::string BudgetObjectView::ShownText() const {
    return m_moneyText ? m_moneyText->GetText() : std::string();
}

void BudgetObjectView::ReadParams(ParamReader& p) {
    ReadLink(p, "layout", m_horizontalLayoutGroup);
    ReadLink(p, "text", m_moneyText);
    p.Read("format", m_moneyFormat);
    p.Read("fontSize", m_fontSize);
    p.Read("color", m_textColor);
    // The separate flag lets an explicit 0 be shown, while a missing key leaves a linked text as
    // the template set it.
    if (p.Read("value", m_initialValue)) m_hasInitialValue = true;
}

}  // namespace Content::VaultrunContent
