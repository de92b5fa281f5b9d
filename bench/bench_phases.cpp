// The pool finish phase: one frame of it with 46 followers in formation behind the player (the most the
// default 50 slots allow) and 40 money objects in flight along the phase's trajectory, against the engine
// step of the same scene with the game's components taken out. The figure to watch is the difference of
// the two (the game's logic per frame; the aim is under 100 µs).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameAllocations.h"
#include "GameScene.h"
#include "RatioReporter.h"
#include "game/bot/PhasePlay.h"
#include "game/followers/Follower.h"
#include "game/followers/FollowersPickuper.h"
#include "game/generation/LevelFile.h"
#include "game/phases/PoolFinishPhase.h"
#include "game/phases/PoolFinishPlatform.h"
#include "game/pickups/MoneyItem.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace Content::VaultrunContent;
using platform::engine::GameObject;

constexpr int kFollowers = 46;
constexpr int kMoneyInFlight = 40;

platform::assets::ObjectTemplate* LoadTemplate(testing_support::TestWorld& world, const char* key) {
    auto handle = platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>(key);
    world.RunUntil([&] { return handle.IsDone(); }, 10);
    return handle.Result();
}

// A level whose player stands in its pool's phase, with the formation and the money in the air.
class PoolScene : public bench::GameScene {
public:
    PoolScene() {
        player = installer.LoadedPlayer();

        // Nothing on the way: the player runs straight into the pool.
        auto generated = GenerateLevelFile({"Empty", "Finish"}, 7, [&] { world.Step(); });
        Instantiate(*generated.level);
        // A pool that never fills, so the phase goes on for as long as it is measured.
        level->GetGameObject().GetComponentInChildren<PoolFinishPlatform>()->m_amountMoneyComplete = 1 << 30;
        level->Initialize(nullptr);
        world.RunFrames(3);
        EnterSubLevelStart();
        world.RunFrames(2);
        player->ResetMoney(1 << 30);
        world.RunUntil([&] { return (phase = dynamic_cast<PoolFinishPhase*>(PhasePlay::RunningPhase(*player))); },
                       3000);

        auto* pickuper = player->GetComponent<FollowersPickuper>();
        platform::assets::ObjectTemplate* followerTemplate = LoadTemplate(world, "Follower");
        const platform::engine::Vector3 at = player->GetTransform().Position();
        for (int i = 0; i < kFollowers; ++i) {
            GameObject* object = followerTemplate->Instantiate(nullptr, false, &world.Container());
            object->GetTransform().SetPosition(at + platform::engine::Vector3((i % 6) - 2.5f, 0, -1.5f - i / 6));
            auto* follower = object->GetComponent<Follower>();
            follower->SetPersonForDecision(*player);
            pickuper->AddFollowers({follower});
        }
        followers = static_cast<int>(pickuper->Followers().size());

        platform::assets::ObjectTemplate* moneyTemplate = LoadTemplate(world, "Money");
        for (int i = 0; i < kMoneyInFlight; ++i) {
            GameObject* object = moneyTemplate->Instantiate(nullptr, false, &world.Container());
            money.push_back(object->GetComponent<MoneyItem>());
        }
        // The formation settles into its slots; the flights start out of step.
        for (int frame = 0; frame < 120; ++frame) {
            KeepThrowing(frame % 3 == 0 ? 1 : 0);
            world.Step();
        }
    }

    // Throws again, from the phase's hand, what has landed (at most `limit`, or all when negative).
    void KeepThrowing(int limit = -1) {
        for (MoneyItem* item : money) {
            if (!item || item->IsFlying()) continue;
            if (limit == 0) break;
            --limit;
            item->GetGameObject().SetActive(false);
            item->GetTransform().SetPosition(phase->GetTransform().Position());
            item->GetGameObject().SetActive(true);
            item->Shooting(phase->TrajectoryCalculation(), nullptr);
        }
    }
    int InFlight() const {
        int flying = 0;
        for (MoneyItem* item : money) flying += item && item->IsFlying() ? 1 : 0;
        return flying;
    }

    // The scene as the engine sees it without the game: the game's components are taken out; the money's
    // flights, being the engine's tweens, run on until they end.
    void RemoveGameComponents() {
        // Held weakly: one root's components may take another root with them (a phase its pooled money).
        std::vector<platform::engine::Ref<GameObject>> roots{&level->GetGameObject(), &player->GetGameObject()};
        for (Follower* follower : player->GetComponent<FollowersPickuper>()->Followers()) {
            roots.emplace_back(&follower->GetGameObject());
        }
        for (MoneyItem* item : money) roots.emplace_back(&item->GetGameObject());
        money.clear();
        phase = nullptr;
        level = nullptr;
        for (auto& root : roots) {
            if (root) StripGameComponents(*root);
        }
        world.RunFrames(2);
    }

    Player* player = nullptr;
    PoolFinishPhase* phase = nullptr;
    std::vector<MoneyItem*> money;
    int followers = 0;
};

void BM_PoolPhaseFrame46Followers40Money(benchmark::State& state) {
    PoolScene scene;
    int flying = 0;
    const bench::FrameAllocations allocations;
    for (auto _ : state) {
        scene.KeepThrowing();
        scene.world.Step();
        flying += scene.InFlight();
    }
    allocations.Report(state);
    state.counters["followers"] = scene.followers;
    state.counters["money_in_flight"] = state.iterations() ? static_cast<double>(flying) / state.iterations() : 0;
}
BENCHMARK(BM_PoolPhaseFrame46Followers40Money)->Unit(benchmark::kMicrosecond);

void BM_PoolPhaseFrameEngineOnly(benchmark::State& state) {
    PoolScene scene;
    scene.RemoveGameComponents();
    const bench::FrameAllocations allocations;
    for (auto _ : state) scene.world.Step();
    allocations.Report(state);
}
BENCHMARK(BM_PoolPhaseFrameEngineOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"pool phase frame, 46 followers in formation, 40 money objects in flight",
                                  "BM_PoolPhaseFrame46Followers40Money", "BM_PoolPhaseFrameEngineOnly"}});
}
