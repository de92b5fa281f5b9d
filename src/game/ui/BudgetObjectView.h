// Shows a money amount as a label in the world: on budget objects, cards and gates.
//
// The label is a small world-space canvas with a horizontal layout holding the text. A template may name
// its own layout and text; otherwise the view makes them when it wakes.
#pragma once

#include <string>

#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"

namespace Content::VaultrunContent {

class BudgetObjectView : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::engine::HorizontalLayoutGroup> m_horizontalLayoutGroup;
    ObjectLink<platform::engine::Text> m_moneyText;
    std::string m_moneyFormat = "+${0}";
    // The look of a label the view makes itself.
    float m_fontSize = 48;
    platform::engine::Color m_textColor = platform::engine::Color::White();
    // The amount shown from the start (cards carry their price this way); none when unset.
    bool m_hasInitialValue = false;
    int m_initialValue = 0;

    // The format with {0} replaced by the value's digits ("-" first when negative); the layout is redone at once.
    void SetAddedCoinsView(int coinsValue);
    static std::string Format(const std::string& format, int coinsValue);

    // The text shown (empty when there is no text element).
    std::string ShownText() const;

    void Awake() override;

private:
    void MakeLabel();
};

}  // namespace Content::VaultrunContent
