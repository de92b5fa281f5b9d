// Seeded damage to a JSON document of the game: the kinds of mistake an editor or a broken disk makes, not
// only a cut-off text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

// One random mutation per call: a member deleted or renamed, a value swapped for another type, a number set
// to an extreme of int, int64 or float, a name or link replaced by another name of the document or a near
// miss, an array element duplicated or dropped, an array emptied. Returns what it did, with the JSON
// pointer of the node it changed. The document is never left unchanged when it has a node to change.
std::string MutateOnce(nlohmann::json& doc, std::mt19937_64& rng);

// Applies `count` mutations and returns one line per mutation.
std::vector<std::string> Mutate(nlohmann::json& doc, std::mt19937_64& rng, int count);

// The text cut at a random byte (the mutation that the loaders already refuse, kept rare).
std::string Truncate(const std::string& text, std::mt19937_64& rng);

}  // namespace fuzz
