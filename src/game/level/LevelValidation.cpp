/*
 * Checks a built level for faults that would keep it from being played to its end. It reads the
 * level's public lists and walks the components below its root, and it changes nothing. Faults are
 * gathered rather than stopping at the first, so one call reports all it finds, in the order of
 * the checks. The segment kinds have their own function, which needs only the list and no level
 * object.
 */
#include "game/level/LevelValidation.h"

#include "game/followers/FinishFollowers.h"
#include "game/gates/PassageItem.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/phases/PoolFinishPlatform.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

std::optional<std::string> CheckTrackKinds(const std::vector<TypePlatform>& kinds) {
    // Tested first because back() on an empty vector is undefined.
    if (kinds.empty()) return "the track has no segments, so it has no finish";
    if (kinds.back() == TypePlatform::Finish) return std::nullopt;
    return "the track ends in a " + std::string(ToString(kinds.back())) +
           " segment; its last segment must be a Finish, or the run never ends";
}

std::vector<std::string> CheckLevel(const VaultrunLevelInfo& level) {
    std::vector<std::string> faults;
    const size_t roads = level.m_roadPositions.size();
    if (roads < 2) {
        faults.push_back("the track has " + std::to_string(roads) + " road position" + (roads == 1 ? "" : "s") +
                         "; it needs at least 2 to reach an end");
    }
    if (auto fault = CheckTrackKinds(level.m_numberPlatforms)) faults.push_back(*fault);
    // Asked of the objects themselves: the list of kinds may end in Finish while no segment
    // carries a pool.
    if (level.GetGameObject().GetComponentsInChildren<PoolFinishPlatform>(true).empty()) {
        faults.push_back("no segment of the level has a finish pool (PoolFinishPlatform), so the run never ends");
    }
    const auto& thresholds = level.m_meshesInfo;
    if (thresholds.empty()) faults.push_back("it has no look thresholds (meshesInfo)");
    // Messages count from 1. Thresholds 100 and 0 give two lines for the second: it is not
    // positive, and it is below the one before.
    for (size_t i = 0; i < thresholds.size(); ++i) {
        const int value = thresholds[i].boundaryMoneyValue;
        if (value <= 0) {
            faults.push_back("look threshold " + std::to_string(i + 1) + " is " + std::to_string(value) +
                             "; thresholds must be positive");
        }
        // Only a drop is a fault, so equal neighbours such as 100 and 100 pass.
        if (i > 0 && value < thresholds[i - 1].boundaryMoneyValue) {
            faults.push_back("look threshold " + std::to_string(i + 1) + " (" + std::to_string(value) +
                             ") is below the one before (" + std::to_string(thresholds[i - 1].boundaryMoneyValue) +
                             "); thresholds must ascend");
        }
    }
    // Cards a level places (not those its gates make as it plays) name their gates by link.
    for (const PassageItem* card : level.GetGameObject().GetComponentsInChildren<PassageItem>(true)) {
        if (!card->Gates()) {
            // The parent's name helps to find the card; a card at the top has none.
            const platform::engine::Transform* parent = card->GetTransform().Parent();
            faults.push_back("card '" + card->GetGameObject().Name() + "'" +
                             (parent ? " in '" + parent->GetGameObject().Name() + "'" : std::string()) +
                             " belongs to no gates (gatesPlatform)");
        }
    }
    for (const FinishFollowersPoints* set :
         level.GetGameObject().GetComponentsInChildren<FinishFollowersPoints>(true)) {
        // One area above zero is enough for the set. A set without bounds never enters the loop
        // and stays unusable.
        bool usable = false;
        for (const FinishFollowerBounds* bounds :
             set->GetGameObject().GetComponentsInChildren<FinishFollowerBounds>(true)) {
            usable = usable || bounds->Area() > 0;
        }
        if (!usable) {
            faults.push_back("finish set '" + set->GetGameObject().Name() +
                             "' has no follower bounds of positive area, so its followers could never arrive");
        }
    }
    return faults;
}

}  // namespace Content::VaultrunContent
