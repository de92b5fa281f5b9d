/*
 * Reads eases and asset references from template params, leaving the output as it was when the key
 * is absent.
 */
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void ReadEase(ParamReader& p, std::string_view key, platform::tween::Ease& out) {
    std::string name;
    if (!p.Read(key, name)) return;
    auto parsed = platform::tween::ParseEase(name);
    // Fail does not return, so the dereference below always has a value.
    if (!parsed) p.Fail(key, "'" + name + "' is not an ease");
    out = *parsed;
}

void ReadReferences(ParamReader& p, std::string_view key, std::vector<platform::assets::AssetReference>& out) {
    std::vector<std::string> keys;
    if (!p.Read(key, keys)) return;
    // A key that is present replaces the list, even with an empty one.
    out.clear();
    for (auto& k : keys) out.emplace_back(std::move(k));
}

}  // namespace Content::VaultrunContent
