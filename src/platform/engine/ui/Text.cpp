/*
 * Holds a label's text settings, marks the layout dirty when one that affects size changes, and
 * answers preferred-size queries. Measuring strips the tags first, then uses the world's installed
 * measure function or, failing that, EstimateSize. Drawing takes a separate path: PopulateDrawItem
 * hands over the raw string, tags included, along with the rich-text flag.
 */
#include "platform/engine/ui/Text.h"

#include <algorithm>

#include "platform/engine/WorldValue.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::engine {

namespace {

// Installed per world by its front end (or a test); a world without one estimates.
Text::MeasureFunction& Measurer() {
    return WorldValue<Text::MeasureFunction, Text>::Value();
}

// Reduces the tag to its bare name before the lookup: "color=red" becomes "color" and "/b" becomes
// "b". The comparison is case-sensitive, so "B" is not recognised.
bool IsTagName(std::string_view tag) {
    static constexpr std::string_view kTags[] = {"b",        "i",       "u",      "s",      "color", "size",
                                                 "material", "quad",    "sup",    "sub",    "mark",  "alpha",
                                                 "font",     "voffset", "cspace", "mspace", "nobr",  "link"};
    if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    const size_t end = tag.find_first_of("= >");
    tag = tag.substr(0, end);
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once. A combining mark still counts separately.
size_t CodePoints(std::string_view s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void Text::SetMeasureFunction(MeasureFunction measure) {
    Measurer() = std::move(measure);
}

std::string Text::StripRichTextTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            // An unknown name or a missing '>' falls through and copies just the '<', so later
            // brackets get their own try: "1 < 2 <b>x</b>" becomes "1 < 2 x".
            if (close != std::string_view::npos && IsTagName(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

Vector2 Text::EstimateSize(const MeasureRequest& request) {
    if (request.text.empty()) return {0, 0};
    size_t widest = 0;
    size_t lines = 0;
    std::string_view rest = request.text;
    while (true) {
        const size_t nl = rest.find('\n');
        widest = std::max(widest, CodePoints(rest.substr(0, nl)));
        ++lines;
        // Tested after counting, so the last line is included, and a trailing newline adds an
        // empty line.
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    // For "ab\nabcd" at size 10 and spacing 1, the widest line has 4 characters, giving 20 wide
    // and 24 high.
    return {static_cast<float>(widest) * request.fontSize * 0.5f,
            static_cast<float>(lines) * request.fontSize * 1.2f * request.lineSpacing};
}

std::string Text::VisibleText() const {
    return m_richText ? StripRichTextTags(m_text) : m_text;
}

Vector2 Text::Measure() const {
    const std::string visible = VisibleText();
    // The request holds views, so the stripped string must stay in a named local until measuring
    // ends.
    const MeasureRequest request{visible, m_font, m_fontSize, m_fontStyle, m_lineSpacing};
    return Measurer() ? Measurer()(request) : EstimateSize(request);
}

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    SetLayoutDirty();
}

void Text::SetFont(std::string fontKey) {
    if (fontKey == m_font) return;
    m_font = std::move(fontKey);
    SetLayoutDirty();
}

void Text::SetFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    SetLayoutDirty();
}

void Text::SetStyle(FontStyle style) {
    if (style == m_fontStyle) return;
    m_fontStyle = style;
    SetLayoutDirty();
}

void Text::SetRichText(bool value) {
    if (value == m_richText) return;
    m_richText = value;
    SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == m_lineSpacing) return;
    m_lineSpacing = spacing;
    SetLayoutDirty();
}

float Text::PreferredWidth() const {
    return Measure().x;
}

float Text::PreferredHeight() const {
    return Measure().y;
}

void Text::PopulateDrawItem(UiDrawItem& item) const {
    item.kind = UiDrawKind::Text;
    item.text = m_text;
    item.font = m_font;
    item.fontSize = m_fontSize;
    item.alignment = m_alignment;
    item.fontStyle = m_fontStyle;
    item.richText = m_richText;
    item.lineSpacing = m_lineSpacing;
    // Copied from the item's own rect, which the caller must therefore have filled in beforehand.
    item.filledRect = item.rect;
}

}  // namespace platform::engine
