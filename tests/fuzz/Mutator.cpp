/*
 * Damages a parsed JSON document in place, with the passed generator as the sole source of
 * randomness, so the same document and generator state repeat the same damage on one build. Each
 * mutation first walks the whole tree into lists of JSON pointers grouped by what can be done to
 * them, then draws an operation from those that have a target, then draws the target. Pointers are
 * used rather than references because they stay meaningful while the tree is edited. Repeated
 * mutations walk the tree afresh, since an earlier one may have removed or renamed what the last
 * walk found. Cutting is separate and works on the serialized text.
 */
#include "fuzz/Mutator.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <set>

namespace fuzz {

using nlohmann::json;
using Pointer = json::json_pointer;

namespace {

// Targets found by one walk, valid until the document is next changed. A node can be in several
// lists: a string held by an object is in members, values and strings. A root that is itself a
// number, a string or a non-empty array is listed under that type, but not in values.
struct Nodes {
    std::vector<Pointer> members;  // nodes that are a member of an object
    std::vector<Pointer> values;   // every node but the root
    std::vector<Pointer> numbers;
    std::vector<Pointer> strings;
    std::vector<Pointer> arrays;  // non-empty ones
    // Distinct string values of the document, from which NearMiss draws a wrong but existing name.
    std::vector<std::string> stringPool;
    std::vector<std::string> keyPool;
};

// Depth-first walk that records a child before descending into it. The sets drop duplicates, so a
// name used a hundred times is as likely to be drawn from the pool as one used once.
void Collect(const json& node, const Pointer& at, Nodes& nodes, std::set<std::string>& strings,
             std::set<std::string>& keys) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            const Pointer child = at / key;
            nodes.members.push_back(child);
            nodes.values.push_back(child);
            keys.insert(key);
            Collect(value, child, nodes, strings, keys);
        }
    } else if (node.is_array()) {
        if (!node.empty()) nodes.arrays.push_back(at);
        for (std::size_t i = 0; i < node.size(); ++i) {
            const Pointer child = at / i;
            nodes.values.push_back(child);
            Collect(node[i], child, nodes, strings, keys);
        }
    } else if (node.is_number()) {
        nodes.numbers.push_back(at);
    } else if (node.is_string()) {
        nodes.strings.push_back(at);
        strings.insert(node.get<std::string>());
    }
}

Nodes CollectNodes(const json& doc) {
    Nodes nodes;
    std::set<std::string> strings;
    std::set<std::string> keys;
    Collect(doc, Pointer(), nodes, strings, keys);
    nodes.stringPool.assign(strings.begin(), strings.end());
    nodes.keyPool.assign(keys.begin(), keys.end());
    return nodes;
}

template <class T>
const T& Pick(const std::vector<T>& from, std::mt19937_64& rng) {
    // The vector must not be empty, as size() - 1 would wrap round to the largest size_t. The
    // result refers into the vector, which has to outlive it.
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

std::string Short(const json& value) {
    std::string text = value.dump();
    // Text over 60 bytes becomes 57 bytes plus the dots, so a note about a large subtree stays at
    // 60.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// A whole number read as signed or unsigned is the same kind of value; a fraction is another.
json::value_t Category(const json& value) {
    // A parsed 7 is stored as unsigned and json(-1) as signed; without this merging, SwapType
    // would count exchanging them as a change of type.
    return value.is_number_integer() ? json::value_t::number_integer : value.type();
}

// Values of every JSON type, so that any node can be given one of another type.
const std::vector<json>& OtherTypes() {
    static const std::vector<json> values = {
        json(nullptr),
        json(false),
        json(true),
        json(0),
        json(-1),
        json(0.5),
        json(""),
        json("x"),
        json::array(),
        json::object(),
        json::array({nullptr}),
        json::object({{"x", 1}}),
    };
    return values;
}

// The edges of the number types the game reads: int, int64, uint64 and float, and one step past them. The int
// edges, where stored counters live, come twice as often.
const std::vector<json>& Extremes() {
    static const std::vector<json> values = {
        json(0),
        json(-1),
        json(1),
        json(std::numeric_limits<int32_t>::max()),
        json(std::numeric_limits<int32_t>::min()),
        json(std::numeric_limits<int32_t>::max()),
        json(std::numeric_limits<int32_t>::min()),
        json(int64_t{std::numeric_limits<int32_t>::max()} + 1),
        json(int64_t{std::numeric_limits<int32_t>::min()} - 1),
        json(std::numeric_limits<int64_t>::max()),
        json(std::numeric_limits<int64_t>::min()),
        json(std::numeric_limits<uint64_t>::max()),
        json(1e308),
        json(-1e308),
        json(5e-324),
        json(double{std::numeric_limits<float>::max()}),
        json(3.5e38),
        json(-3.5e38),
        json(1e-45),
        json(-0.0),
    };
    return values;
}

// Returns a damaged form of the text. The result equals the input only when an empty text meets
// the default case, so callers check for that.
std::string NearMiss(const std::string& text, const Nodes& nodes, std::mt19937_64& rng) {
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
        case 1: {
            // Another name of the same document: a link to something that exists but is not meant.
            if (nodes.stringPool.size() > 1) {
                // Eight draws bound the search; if each one hits the text itself, the X suffix
                // below is used instead.
                for (int tries = 0; tries < 8; ++tries) {
                    const std::string& other = Pick(nodes.stringPool, rng);
                    if (other != text) return other;
                }
            }
            return text + "X";
        }
        case 2:
            return text + "X";
        case 3:
            if (!text.empty()) {
                std::string dropped = text;
                dropped.erase(std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng), 1);
                return dropped;
            }
            return "Missing";
        case 4: {
            std::string flipped = text;
            for (char& c : flipped) {
                // The cast matters because the character functions are undefined for negative char
                // values, which bytes of non-ASCII text can be.
                if (std::isalpha(static_cast<unsigned char>(c))) {
                    c = std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c))
                                                                    : static_cast<char>(std::tolower(c));
                    return flipped;
                }
            }
            return text + "X";
        }
        default:
            return "";
    }
}

enum class Op { DeleteMember, RenameMember, SwapType, Extreme, RenameLink, Duplicate, Drop, Empty };

}  // namespace

std::string MutateOnce(json& doc, std::mt19937_64& rng) {
    const Nodes nodes = CollectNodes(doc);
    // Weights: the four kinds of damage that matter most come three times as often as the array edits.
    std::vector<Op> ops;
    // Each operation is entered as many times as its weight, so a uniform pick is a weighted one.
    // For {"a":[1,2]} there are no strings to rename, which leaves 3+1+3+3+1+1+1 = 13 entries and
    // gives Extreme 3 chances in 13. Leaving out operations without targets also keeps the later
    // picks off empty lists.
    auto offer = [&](bool possible, Op op, int weight) {
        if (possible) ops.insert(ops.end(), weight, op);
    };
    offer(!nodes.members.empty(), Op::DeleteMember, 3);
    offer(!nodes.members.empty(), Op::RenameMember, 1);
    offer(!nodes.values.empty(), Op::SwapType, 3);
    offer(!nodes.numbers.empty(), Op::Extreme, 3);
    offer(!nodes.strings.empty(), Op::RenameLink, 3);
    offer(!nodes.arrays.empty(), Op::Duplicate, 1);
    offer(!nodes.arrays.empty(), Op::Drop, 1);
    offer(!nodes.arrays.empty(), Op::Empty, 1);
    // Reached when the root is an empty object or array, a boolean or null, so there is nothing
    // inside to damage.
    if (ops.empty()) {
        doc = json(nullptr);
        return "replace the whole document with null";
    }

    switch (Pick(ops, rng)) {
        case Op::DeleteMember: {
            const Pointer& at = Pick(nodes.members, rng);
            doc.at(at.parent_pointer()).erase(at.back());
            return "delete " + at.to_string();
        }
        case Op::RenameMember: {
            const Pointer& at = Pick(nodes.members, rng);
            json& parent = doc.at(at.parent_pointer());
            const std::string key = at.back();
            std::string renamed = NearMiss(key, nodes, rng);
            if (renamed == key) renamed += "X";
            // The value is moved out first because erasing the key destroys it; the whole subtree
            // then travels to the new name.
            json value = std::move(parent.at(key));
            parent.erase(key);
            parent[renamed] = std::move(value);
            return "rename member " + at.to_string() + " to \"" + renamed + "\"";
        }
        case Op::SwapType: {
            const Pointer& at = Pick(nodes.values, rng);
            json& node = doc.at(at);
            json replacement;
            // Redraws until the category differs: true is never swapped for false, nor 5 for 0,
            // but 5 may become 0.5.
            do {
                replacement = Pick(OtherTypes(), rng);
            } while (Category(replacement) == Category(node));
            const std::string was = Short(node);
            node = replacement;
            return "swap type of " + at.to_string() + ": " + was + " -> " + Short(replacement);
        }
        case Op::Extreme: {
            const Pointer& at = Pick(nodes.numbers, rng);
            json& node = doc.at(at);
            json replacement;
            // JSON numbers compare by value across integer and floating types, so a node holding 0
            // rejects both 0 and -0.0.
            do {
                replacement = Pick(Extremes(), rng);
            } while (replacement == node);
            const std::string was = Short(node);
            node = replacement;
            return "set number " + at.to_string() + ": " + was + " -> " + Short(replacement);
        }
        case Op::RenameLink: {
            const Pointer& at = Pick(nodes.strings, rng);
            json& node = doc.at(at);
            const std::string was = node.get<std::string>();
            std::string renamed = NearMiss(was, nodes, rng);
            if (renamed == was) renamed = was.empty() ? "X" : "";
            node = renamed;
            return "rename " + at.to_string() + ": " + Short(json(was)) + " -> " + Short(node);
        }
        case Op::Duplicate: {
            const Pointer& at = Pick(nodes.arrays, rng);
            json& array = doc.at(at);
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, array.size() - 1)(rng);
            const json copy = array[i];
            // The copy goes in at the original's index and pushes it one place on: [a, b] with i =
            // 1 becomes [a, b, b].
            array.insert(array.begin() + static_cast<std::ptrdiff_t>(i), copy);
            return "duplicate " + (at / i).to_string();
        }
        case Op::Drop: {
            const Pointer& at = Pick(nodes.arrays, rng);
            json& array = doc.at(at);
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, array.size() - 1)(rng);
            // Later elements move down, so the reported pointer gives the index before the
            // removal.
            array.erase(i);
            return "drop " + (at / i).to_string();
        }
        case Op::Empty: {
            const Pointer& at = Pick(nodes.arrays, rng);
            doc.at(at) = json::array();
            return "empty " + at.to_string();
        }
    }
    return {};
}

std::vector<std::string> Mutate(json& doc, std::mt19937_64& rng, int count) {
    std::vector<std::string> done;
    // Mutations build on each other, so a later one can hit a node that an earlier one put in.
    for (int i = 0; i < count; ++i) done.push_back(MutateOnce(doc, rng));
    return done;
}

std::string Truncate(const std::string& text, std::mt19937_64& rng) {
    if (text.empty()) return text;
    // The kept length runs from 0 to size - 1, so at least one byte is lost: 10 bytes leave 0 to
    // 9. The cut can fall inside a multi-byte character.
    return text.substr(0, std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng));
}

}  // namespace fuzz
