/*
 * Writes records as indented JSON text and reads them back, both through the Archive interface.
 * The encoder appends straight to a string between BeginRoot and Finish, while the decoder walks a
 * tree that DecodeInto has parsed first. Each keeps a stack of frames, one per open object or
 * array, from which it derives list positions and the site named in errors. A value that cannot be
 * stored or does not fit its member ends the walk with an exception.
 */
#include "platform/json/Codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform::json {

// ---- numbers ----

namespace {

// Rewrites the shortest scientific form ("d.ddde±x") the way the stored form spells numbers: whole values
// as plain digits with ".0", other values plain for exponents in [-4, threshold), else "d.dddE±XX".
// Whole values are never in exponent form: "1E+15" has no ".0", and "1E+15.0" is not JSON.
std::string Spell(const char* sci, int threshold) {
    std::string text(sci);
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.erase(0, 1);
    }
    const size_t e = text.find('e');
    // For "1.2345e+02" the exponent is 2 and the digits become "12345", so the point goes after
    // the third digit: "123.45".
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    std::string out = negative ? "-" : "";
    // Whole means that every digit lands left of the point: "1.5e+01" has two digits and exponent
    // 1, so it is 15.
    const bool whole = exponent >= 0 && static_cast<size_t>(exponent) + 1 >= digits.size();
    // The lower limit keeps 1e-04 plain as "0.0001", while 1e-05 becomes "1E-05".
    if (!whole && (exponent >= threshold || exponent < -4)) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent < 0) {
        // 2.5e-03 takes two zeros after the point and gives "0.0025".
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (whole) {
        // 1.2e+03 has two digits for four places, so two zeros are added: "1200.0".
        out += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return out;
}

template <class F>
std::string FormatShortest(F value, int threshold) {
    if (!std::isfinite(value)) throw std::domain_error("a non-finite number has no stored form");
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // to_chars writes no terminator and Spell expects one, so the last byte is held back for it.
    char buffer[64];
    // Gives the fewest digits that read back as the same F. A float must therefore not be widened
    // first: 0.1f is "0.1" as a float but "0.10000000149011612" as a double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific);
    *result.ptr = '\0';
    return Spell(buffer, threshold);
}

const char* NonFiniteName(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string FormatDouble(double value) {
    return FormatShortest(value, 15);
}
std::string FormatFloat(float value) {
    return FormatShortest(value, 7);
}

// ---- encoder ----

void Encoder::BeginRoot() {
    // Clearing also discards what an encode that threw midway left behind.
    m_out.clear();
    m_frames.clear();
    Open('{', {});
}

std::string Encoder::Finish() {
    Close('}');
    return std::move(m_out);
}

// Starts a member or element: comma after a predecessor, new line, two spaces per open frame, then
// the name if there is one. It also counts the entry in its parent, which Open and Site rely on,
// so it must run before either of them.
void Encoder::Key(std::string_view name) {
    if (m_frames.empty()) return;
    if (m_frames.back().count++ > 0) m_out += ',';
    m_out += '\n';
    m_out.append(m_frames.size() * 2, ' ');
    if (!name.empty()) {
        Quoted(name, name);
        m_out += ": ";
    }
}

void Encoder::Open(char bracket, std::string_view name) {
    m_out += bracket;
    // Key has already counted this entry, so the third element of an array finds a count of 3 and
    // gets index 2.
    const size_t index = m_frames.empty() ? 0 : m_frames.back().count - 1;
    m_frames.push_back({name, index, 0});
}

void Encoder::Close(char bracket) {
    // An empty object or array closes on the same line, as "{}" or "[]". Otherwise the indent is
    // taken after the pop, which lines the bracket up with the parent's entries.
    const size_t count = m_frames.back().count;
    m_frames.pop_back();
    if (count > 0) {
        m_out += '\n';
        m_out.append(m_frames.size() * 2, ' ');
    }
    m_out += bracket;
}

// Builds the path from the open frames, skipping the first because "$" stands for it. Inside the
// second entry of Items, the name Id gives "$.Items[1].Id".
std::string Encoder::Site(std::string_view name) const {
    std::string site = "$";
    for (size_t i = 1; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        site += f.name.empty() ? "[" + std::to_string(f.index) + "]" : "." + std::string(f.name);
    }
    if (!name.empty()) return site + "." + std::string(name);
    // An unnamed value is the element Key counted last, hence count - 1.
    if (!m_frames.empty() && m_frames.back().count > 0) site += "[" + std::to_string(m_frames.back().count - 1) + "]";
    return site;
}

void Encoder::Quoted(std::string_view text, std::string_view name) {
    try {
        // The strict handler makes dump throw on invalid UTF-8 instead of replacing or dropping
        // bytes; valid non-ASCII characters are written unescaped.
        m_out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
        // The reader refuses such text, so writing it would lose the whole record at the next launch.
        const std::string site = Site(name);
        throw EncodeError("The string at " + site + " is not valid UTF-8 and cannot be stored", site);
    }
}

bool Encoder::Field(std::string_view name, bool& value) {
    Key(name);
    m_out += value ? "true" : "false";
    return true;
}

bool Encoder::Field(std::string_view name, int32_t& value) {
    Key(name);
    m_out += std::to_string(value);
    return true;
}

bool Encoder::Field(std::string_view name, int64_t& value) {
    Key(name);
    m_out += std::to_string(value);
    return true;
}

bool Encoder::Field(std::string_view name, float& value) {
    Key(name);
    // Tested here although FormatFloat would throw as well, because only the encoder knows the
    // site to report.
    if (!std::isfinite(value)) {
        const std::string site = Site(name);
        throw EncodeError(
            std::string("The number at ") + site + " is " + NonFiniteName(value) + ", which cannot be stored", site);
    }
    m_out += FormatFloat(value);
    return true;
}

bool Encoder::Field(std::string_view name, double& value) {
    Key(name);
    if (!std::isfinite(value)) {
        const std::string site = Site(name);
        throw EncodeError(
            std::string("The number at ") + site + " is " + NonFiniteName(value) + ", which cannot be stored", site);
    }
    m_out += FormatDouble(value);
    return true;
}

bool Encoder::Field(std::string_view name, std::string& value) {
    Key(name);
    Quoted(value, name);
    return true;
}

bool Encoder::Field(std::string_view name, std::optional<std::string>& value) {
    // Leaving before Key keeps the count unchanged, so no stray comma or empty line is written.
    if (!value) return true;  // nulls are left out
    return Field(name, *value);
}

bool Encoder::Field(std::string_view name, DateTime& value) {
    Key(name);
    const auto text = FormatDateTime(value);
    if (!text) {
        const std::string site = Site(name);
        throw EncodeError("The date-time at " + site + " lies outside the years 1 to 9999 or its offset beyond " +
                              "14 hours, and cannot be stored",
                          site);
    }
    m_out += '"';
    m_out += *text;
    m_out += '"';
    return true;
}

bool Encoder::EnterObject(std::string_view name) {
    Key(name);
    Open('{', name);
    return true;
}

void Encoder::LeaveObject() {
    Close('}');
}

// The count is left as the caller set it: it matters only to a reader, which learns from it how
// many elements to ask for.
bool Encoder::EnterArray(std::string_view name, size_t& /*count*/) {
    Key(name);
    Open('[', name);
    return true;
}

void Encoder::LeaveArray() {
    Close(']');
}

std::string Encoder::EnterTaggedObject() {
    throw std::logic_error("EnterTaggedObject is for reading");
}

void Encoder::Fail(const std::string& message) {
    throw std::logic_error(message);
}

// ---- decoder ----

namespace {

using Json = nlohmann::ordered_json;

// Halfway between the largest float and 2^128: from here on a double rounds to an infinite float.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// Reads values out of a parsed tree that it points into, so the tree must outlive it. Named
// members are looked up by key, so their order in the text is free and unknown ones are ignored;
// unnamed ones are taken from the current array in turn. An absent or null member returns false
// and leaves the value untouched, while a wrong type throws.
class Decoder final : public Archive {
public:
    explicit Decoder(const Json& root) { m_frames.push_back({&root, 0, "$"}); }

    bool IsReading() const override { return true; }

    bool Field(std::string_view name, bool& value) override {
        const Json* node = Member(name);
        if (!node) return false;
        if (!node->is_boolean()) FailAt(name, Expected("a boolean", name));
        value = node->get<bool>();
        return true;
    }
    bool Field(std::string_view name, int32_t& value) override {
        // Read at full width first, so that 3000000000 is refused by the range test instead of
        // wrapping to a negative number.
        int64_t wide = 0;
        if (!Integer(name, wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            return false;
        value = static_cast<int32_t>(wide);
        return true;
    }
    bool Field(std::string_view name, int64_t& value) override {
        return Integer(name, value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    }
    bool Field(std::string_view name, float& value) override {
        double wide = 0;
        if (!Number(name, wide)) return false;
        // Out of range only when it would round to infinity: the shortest text of the largest float reads
        // back as a double a little above it.
        if (std::isfinite(wide) && std::fabs(wide) >= kFloatOverflow) {
            FailAt(name, "Value " + std::to_string(wide) + " is out of range for a float" + At(name));
        }
        value = static_cast<float>(wide);
        return true;
    }
    bool Field(std::string_view name, double& value) override { return Number(name, value); }
    bool Field(std::string_view name, std::string& value) override {
        const Json* node = Member(name);
        if (!node) return false;
        if (!node->is_string()) FailAt(name, Expected("a string", name));
        value = node->get<std::string>();
        return true;
    }
    bool Field(std::string_view name, std::optional<std::string>& value) override {
        // A null is what the writer leaves out: it keeps the constructor's value like any other member.
        const Json* node = Member(name);
        if (!node) return false;
        if (!node->is_string()) FailAt(name, Expected("a string", name));
        value = node->get<std::string>();
        return true;
    }
    bool Field(std::string_view name, DateTime& value) override {
        const Json* node = Member(name);
        if (!node) return false;
        if (!node->is_string()) FailAt(name, Expected("a date-time text", name));
        const auto read = ParseDateTime(node->get_ref<const std::string&>());
        if (!read) FailAt(name, "Expected an ISO 8601 date-time" + At(name));
        value = *read;
        return true;
    }
    using Archive::Field;

    bool EnterObject(std::string_view name) override {
        const Json* node = Member(name);
        if (!node) return false;
        if (!node->is_object()) FailAt(name, Expected("an object", name));
        // The site is built before the push, while the parent is still the last frame; afterwards
        // it would be relative to the new one.
        m_frames.push_back({node, 0, Site(name)});
        return true;
    }
    void LeaveObject() override { m_frames.pop_back(); }

    bool EnterArray(std::string_view name, size_t& count) override {
        const Json* node = Member(name);
        if (!node) return false;
        if (!node->is_array()) FailAt(name, Expected("an array", name));
        count = node->size();
        m_frames.push_back({node, 0, Site(name)});
        return true;
    }
    void LeaveArray() override { m_frames.pop_back(); }

    std::string EnterTaggedObject() override {
        const Json* node = Member({});
        // Has to follow Member, which steps past the element: Site names the one before `next`.
        const std::string site = Site({});
        auto fail = [&](const std::string& message) { throw DecodeError(message + " at " + site, site); };
        if (!node || !node->is_object()) fail("Expected an object with a \"$type\" member");
        // This test works because ordered_json keeps the members in text order; the plain json
        // type would sort them by key.
        if (node->empty() || node->begin().key() != "$type") fail("The \"$type\" member must come first");
        if (!node->begin().value().is_string()) fail("\"$type\" must be a string");
        m_frames.push_back({node, 0, site});
        return node->begin().value().get<std::string>();
    }

    [[noreturn]] void Fail(const std::string& message) override { throw DecodeError(message, m_frames.back().site); }

private:
    struct Frame {
        const Json* node;
        size_t next;
        std::string site;
    };

    std::string Site(std::string_view name) const {
        const Frame& f = m_frames.back();
        if (name.empty()) return f.site + "[" + std::to_string(f.next == 0 ? 0 : f.next - 1) + "]";
        return f.site + "." + std::string(name);
    }
    std::string At(std::string_view name) const { return " at " + Site(name); }
    std::string Expected(const char* what, std::string_view name) const {
        return std::string("Expected ") + what + At(name);
    }
    [[noreturn]] void FailAt(std::string_view name, const std::string& message) const {
        throw DecodeError(message, Site(name));
    }

    // The member (or the next array element), or null when absent.
    const Json* MemberOrNull(std::string_view name) {
        Frame& f = m_frames.back();
        if (name.empty()) {
            // A null element still uses up its place, so reading [1, null, 3] into an empty list
            // of integers gives 1, 0, 3.
            if (!f.node->is_array() || f.next >= f.node->size()) return nullptr;
            return &(*f.node)[f.next++];
        }
        auto it = f.node->find(std::string(name));
        return it == f.node->end() ? nullptr : &*it;
    }
    const Json* Member(std::string_view name) {
        const Json* node = MemberOrNull(name);
        // A null where a value belongs reads as absent: the member keeps its value.
        return node && node->is_null() ? nullptr : node;
    }

    bool Number(std::string_view name, double& value) {
        const Json* node = Member(name);
        if (!node) return false;
        // Integers pass too, so a stored 5 can be read into a floating-point member.
        if (!node->is_number()) FailAt(name, Expected("a number", name));
        value = node->get<double>();
        return true;
    }

    bool Integer(std::string_view name, int64_t& value, int64_t min, int64_t max) {
        const Json* node = Member(name);
        if (!node) return false;
        // The parser holds non-negative integers as unsigned. They are compared before the cast,
        // since 9223372036854775808 would otherwise turn negative. Both callers pass a minimum
        // below zero, so only the upper limit needs a test here.
        if (node->is_number_unsigned()) {
            const uint64_t u = node->get<uint64_t>();
            if (u > static_cast<uint64_t>(max)) FailAt(name, "Value " + std::to_string(u) + " is too large" + At(name));
            value = static_cast<int64_t>(u);
            return true;
        }
        // Numbers written with a fraction or exponent are refused, even a whole one such as 5.0.
        if (!node->is_number_integer()) FailAt(name, Expected("an integer", name));
        const int64_t v = node->get<int64_t>();
        if (v < min || v > max) FailAt(name, "Value " + std::to_string(v) + " is out of range" + At(name));
        value = v;
        return true;
    }

    std::vector<Frame> m_frames;
};

}  // namespace

void DecodeInto(std::string_view text, const std::function<void(Archive&)>& walk) {
    Json root;
    try {
        // Runs during parsing, so excessive nesting stops the parse before the whole tree is
        // built. DecodeError is not a nlohmann exception and passes the catch below unchanged.
        root = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            if (depth >= kMaxDepth)
                throw DecodeError("The text is nested deeper than " + std::to_string(kMaxDepth) + " levels.", "$");
            return true;
        });
    } catch (const nlohmann::json::exception& e) {
        throw DecodeError(e.what(), "$");
    }
    if (!root.is_object()) throw DecodeError("Expected an object at the root", "$");
    // The decoder points into the local root, so the archive given to `walk` must not be kept
    // after it returns.
    Decoder decoder(root);
    walk(decoder);
}

}  // namespace platform::json
