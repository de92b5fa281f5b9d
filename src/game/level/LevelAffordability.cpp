#include "game/level/LevelAffordability.h"

#include <algorithm>
#include <set>

#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/pickups/BudgetObject.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

namespace {

// Sums short of the price kept while looking for the cheapest row: enough for any gates a person would
// build, and a bound on the work for content that lists absurdly many cards.
constexpr size_t kMaxPartialSums = 1 << 16;

std::string CardList(const std::vector<int32_t>& cards) {
    if (cards.empty()) return "no cards";
    std::string list = cards.size() == 1 ? "card " : "cards ";
    for (size_t i = 0; i < cards.size(); ++i) list += (i ? ", " : "") + std::to_string(cards[i]);
    return list;
}

}  // namespace

std::optional<int64_t> CheapestOpening(int64_t price, const std::vector<int32_t>& cards) {
    std::optional<int64_t> best;
    auto consider = [&](int64_t cost) {
        if (!best || cost < *best) best = cost;
    };
    if (price <= 0) {
        // Paid already, yet the gates open only on a hit: the cheapest card (one that pays back costs nothing).
        for (int32_t card : cards) consider(std::max<int64_t>(card, 0));
        return best;
    }
    // Only dear cards bring the price nearer; a card of 0 or less never helps to reach it.
    std::set<int64_t> shortOfPrice{0};
    for (int32_t card : cards) {
        if (card <= 0) continue;
        const std::vector<int64_t> sums(shortOfPrice.begin(), shortOfPrice.end());
        for (int64_t sum : sums) {
            const int64_t paid = sum + card;
            if (paid >= price) {
                consider(paid);
            } else if (shortOfPrice.size() < kMaxPartialSums) {
                shortOfPrice.insert(paid);
            }
        }
    }
    return best;
}

std::vector<std::string> CheckGatesAffordable(const std::vector<GatesOnTrack>& gates) {
    int64_t money = 0;
    for (size_t i = 0; i < gates.size(); ++i) {
        const GatesOnTrack& at = gates[i];
        money += at.gainsBefore;
        const std::string label = "gates " + std::to_string(i + 1) + " '" + at.name + "' (price " +
                                  std::to_string(at.price) + ", " + CardList(at.cards) + ")";
        const std::optional<int64_t> cost = CheapestOpening(at.price, at.cards);
        // The first gates no run can pass ends every run: later ones are never reached.
        if (!cost) return {label + " can never open: no row of card hits reaches the price"};
        if (money <= *cost) {
            return {label + " cannot be won: a run brings at most " + std::to_string(money) +
                    " money to them, and the cheapest opening costs " + std::to_string(*cost) +
                    ", which must leave some"};
        }
        money -= *cost;
    }
    return {};
}

std::vector<GatesOnTrack> GatesAlongTrack(const VaultrunLevelInfo& level) {
    const platform::engine::GameObject& root = level.GetGameObject();
    // The run starts where the track does; what lies behind that is never reached.
    float start = 0;
    if (!level.m_roadPositions.empty() && level.m_trackCurve) {
        start = level.m_trackCurve->GetTransform().TransformPoint(level.m_roadPositions.front()).z;
    } else if (level.m_spawnPlayerPoint) {
        start = level.m_spawnPlayerPoint->Position().z;
    }
    std::vector<const GatesPlatform*> platforms;
    for (const GatesPlatform* gates : root.GetComponentsInChildren<GatesPlatform>()) platforms.push_back(gates);
    std::stable_sort(platforms.begin(), platforms.end(), [](const GatesPlatform* a, const GatesPlatform* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    std::vector<GatesOnTrack> track;
    for (const GatesPlatform* gates : platforms) {
        GatesOnTrack entry;
        entry.name = gates->GetGameObject().Name();
        entry.price = gates->GetGatesPlatformConfig().PriceConditionPassing();
        for (const PassageItem* card : gates->GetGameObject().GetComponentsInChildren<PassageItem>()) {
            entry.cards.push_back(card->Price());
        }
        track.push_back(std::move(entry));
    }
    for (const BudgetObject* budget : root.GetComponentsInChildren<BudgetObject>()) {
        const float z = budget->GetTransform().Position().z;
        if (budget->AddedMoney() <= 0 || z < start) continue;
        for (size_t i = 0; i < platforms.size(); ++i) {
            if (z < platforms[i]->GetTransform().Position().z) {
                track[i].gainsBefore += budget->AddedMoney();
                break;
            }
        }
    }
    return track;
}

std::vector<std::string> CheckLevelAffordable(const VaultrunLevelInfo& level) {
    return CheckGatesAffordable(GatesAlongTrack(level));
}

}  // namespace Content::VaultrunContent
