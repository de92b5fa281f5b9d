/*
 * Holds the segment templates by kind and measures segments. FromJson turns a configuration
 * document into lists of asset references, which Platforms hands out by kind as references to the
 * lists themselves. SizePlatform works on a segment in the world: its params name a parent model
 * and perhaps budget objects, Awake resolves them, and the length is summed from the model's
 * pieces.
 */
#include "game/generation/LevelPlatforms.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "game/pickups/BudgetObject.h"
#include "game/template/ComponentParams.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

using nlohmann::json;
using platform::assets::AssetReference;

std::vector<AssetReference>& LevelPlatforms::Platforms(TypePlatform kind) {
    switch (kind) {
        case TypePlatform::Road:
            return m_roadPlatforms;
        case TypePlatform::Gates:
            return m_gatesPlatforms;
        case TypePlatform::Empty:
            return m_emptyPlatforms;
        case TypePlatform::Finish:
            return m_finishPlatforms;
    }
    // Reached only by a value outside the enumeration, such as 7 cast to TypePlatform.
    throw std::out_of_range("no segment kind " + std::to_string(static_cast<int>(kind)));
}

std::unique_ptr<LevelPlatforms> LevelPlatforms::FromJson(const json& document) {
    auto platforms = std::make_unique<LevelPlatforms>();
    // A null document gives empty lists; anything else that is not an object is an error.
    if (document.is_null()) return platforms;
    if (!document.is_object()) throw std::invalid_argument("LevelPlatforms must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        std::vector<AssetReference>* list = key == "RoadPlatforms"     ? &platforms->m_roadPlatforms
                                            : key == "GatesPlatforms"  ? &platforms->m_gatesPlatforms
                                            : key == "EmptyPlatforms"  ? &platforms->m_emptyPlatforms
                                            : key == "FinishPlatforms" ? &platforms->m_finishPlatforms
                                                                       : nullptr;
        // Refusing unknown keys means a misspelt list name is reported instead of leaving its list
        // silently empty.
        if (!list) throw std::invalid_argument("LevelPlatforms: unknown key '" + key + "'");
        if (!value.is_array()) throw std::invalid_argument("LevelPlatforms." + key + " must be an array of keys");
        for (const auto& item : value) list->push_back(item.get<AssetReference>());
    }
    return platforms;
}

void LevelPlatforms::RegisterConfigTypes() {
    platform::assets::ConfigTypeRegistry::Register<LevelPlatforms>(std::string(kConfigTypeName),
                                                                   [](const json& doc) { return FromJson(doc); });
}

void SizePlatform::Awake() {
    ResolveLink(m_parentModel, *this, "parentModel");
    // The flag decides, not the list's size: a template that gives an empty list keeps it, and
    // only one without the key goes on to the search below.
    if (m_budgetObjectsGiven) {
        ResolveLinks(m_budgetObjects, *this, "budgetObjects");
        return;
    }
    for (BudgetObject* budget : GetGameObject().GetComponentsInChildren<BudgetObject>(true)) {
        ObjectLink<BudgetObject> link;
        link.Set(budget);
        m_budgetObjects.push_back(std::move(link));
    }
}

float SizePlatform::LengthPlatform() {
    // Asked right after instantiation, possibly of an inactive copy that has not woken yet.
    if (!m_parentModel) ResolveLink(m_parentModel, *this, "parentModel");
    if (!m_parentModel) return 0;
    float length = 0;
    const platform::engine::Transform& model = *m_parentModel.Get();
    for (int i = 0; i < model.ChildCount(); ++i) {
        const platform::engine::Transform* piece = model.GetChild(i);
        // Active pieces with z scales 4 and 6 beside an inactive one of 5 give 10. The piece's own
        // flag is asked, so the sum also holds while the segment itself is inactive.
        if (piece->GetGameObject().ActiveSelf()) length += piece->LocalScale().z;
    }
    return length;
}

std::vector<BudgetObject*> SizePlatform::BudgetObjects() const {
    std::vector<BudgetObject*> budgets;
    for (const auto& link : m_budgetObjects) {
        // Links without an object are left out, so callers get no null pointers.
        if (link) budgets.push_back(link.Get());
    }
    return budgets;
}

void SizePlatform::ReadParams(ParamReader& p) {
    ReadLink(p, "parentModel", m_parentModel);
    if (p.Has("budgetObjects")) {
        ReadLinks(p, "budgetObjects", m_budgetObjects);
        m_budgetObjectsGiven = true;
    }
}

}  // namespace Content::VaultrunContent
