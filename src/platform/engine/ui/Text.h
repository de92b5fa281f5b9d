// A text label on a canvas: the string, font size, alignment, style and colour. Its preferred size
// (for layouts) comes from a measure function the front end installs; without one, a fixed-advance
// estimate stands in so layouts still behave sensibly headless.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/TextAnchor.h"

namespace platform::engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic, public ILayoutElement {
public:
    struct MeasureRequest {
        std::string_view text;  // rich-text tags already removed when rich text is on
        std::string_view font;
        float fontSize = 0;
        FontStyle style = FontStyle::Normal;
        float lineSpacing = 1;
    };
    // Size in canvas units of the text laid out on its own lines (no wrapping).
    using MeasureFunction = std::function<Vector2(const MeasureRequest&)>;

    // The string shown. (The class is called Text, so the property reads GetText().)
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    const std::string& Font() const { return m_font; }
    void SetFont(std::string fontKey);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
    FontStyle Style() const { return m_fontStyle; }
    void SetStyle(FontStyle style);
    bool RichText() const { return m_richText; }
    void SetRichText(bool value);
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    // The text without rich-text tags when rich text is on.
    std::string VisibleText() const;

    // The current world's measure hook (its front end installs one); null falls back to EstimateSize.
    static void SetMeasureFunction(MeasureFunction measure);
    // Fixed advance of half the font size per character, lines of font size × 1.2 × spacing.
    static Vector2 EstimateSize(const MeasureRequest& request);
    static std::string StripRichTextTags(std::string_view text);

    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;

    void PopulateDrawItem(UiDrawItem& item) const override;

private:
    Vector2 Measure() const;

    std::string m_text;
    std::string m_font;
    float m_fontSize = 14.0f;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    FontStyle m_fontStyle = FontStyle::Normal;
    bool m_richText = true;
    float m_lineSpacing = 1.0f;
};

// Callers written against the mesh-text component use the same label.
using TMPText = Text;

}  // namespace platform::engine
