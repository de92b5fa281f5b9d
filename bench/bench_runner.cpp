// The runner's logic: one frame of a level with 300 budget objects and the player running, against the
// engine step of the same scene with the game's components taken out; and laying out a level of 40
// segments with the generator, against instantiating the same 40 segment templates by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FrameAllocations.h"
#include "GameScene.h"
#include "RatioReporter.h"
#include "game/GameTypes.h"
#include "game/generation/LevelFile.h"
#include "game/pickups/BudgetObject.h"
#include "game/player/Player.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigFromCatalog.h"
#include "platform/engine/GameObject.h"
#include "platform/spline/CurveCursorMover.h"
#include "tolmo/ui/UIManager.h"

namespace {

using namespace Content::VaultrunContent;
using platform::engine::GameObject;

constexpr int kBudgetObjects = 300;

void LoadContent() {
    auto& assets = platform::assets::AssetSystem::Instance();
    assets.Reset();
    const std::string content = VAULTRUN_CONTENT_DIR;
    assets.Catalog().LoadFromFile(content + "/catalog.json", content);
    RegisterGameTypes();
}

std::vector<std::string> Kinds(int segments) {
    std::vector<std::string> kinds;
    for (int i = 0; i < segments - 1; ++i) kinds.push_back(i % 4 == 1 ? "Gates" : "Road");
    kinds.push_back("Finish");
    return kinds;
}

// A running level in a world of its own, with what a level needs around it.
class RunnerScene : public bench::GameScene {
public:
    RunnerScene() {
        // Long enough that the player never reaches its end while measured.
        auto generated = GenerateLevelFile(Kinds(90), 7, [&] { world.Step(); });
        GameObject* instance = &Instantiate(*generated.level).GetGameObject();
        level->Initialize(nullptr);
        world.RunFrames(3);

        // Exactly the budget objects asked for, each a cost the player cannot pay: the count stays put.
        auto budgets = instance->GetComponentsInChildren<BudgetObject>();
        for (size_t i = kBudgetObjects; i < budgets.size(); ++i)
            platform::engine::Object::DestroyImmediate(budgets[i]->GetGameObject());
        budgets.resize(std::min<size_t>(budgets.size(), kBudgetObjects));
        for (BudgetObject* budget : budgets) budget->m_addedMoney = -1000000;
        budgetCount = static_cast<int>(budgets.size());

        EnterSubLevelStart();
        world.RunFrames(10);
        mover = level->TrackCurve()->GetComponent<platform::spline::CurveCursorMover>();
    }

    // The scene as the engine sees it without the game: the game's components are taken out, the cursor
    // keeps carrying the player.
    void RemoveGameComponents() {
        const float speed = mover->Speed();
        GameObject& player = installer.LoadedPlayer()->GetGameObject();
        GameObject& levelObject = level->GetGameObject();
        level = nullptr;
        StripGameComponents(levelObject);
        StripGameComponents(player);
        mover->SetSpeed(speed);
        world.RunFrames(2);
    }

    // Keeps the cursor within the track: back to the start before the end comes near.
    void KeepRunning() {
        if (mover->Distance() > 600) mover->SetDistance(20);
    }

    platform::spline::CurveCursorMover* mover = nullptr;
    int budgetCount = 0;
};

void BM_LevelFrame300BudgetObjects(benchmark::State& state) {
    RunnerScene scene;
    const bench::FrameAllocations allocations;
    for (auto _ : state) {
        scene.KeepRunning();
        scene.world.Step();
    }
    allocations.Report(state);
    state.counters["budget_objects"] = scene.budgetCount;
}
BENCHMARK(BM_LevelFrame300BudgetObjects)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameEngineOnly(benchmark::State& state) {
    RunnerScene scene;
    scene.RemoveGameComponents();
    const bench::FrameAllocations allocations;
    for (auto _ : state) {
        scene.KeepRunning();
        scene.world.Step();
    }
    allocations.Report(state);
}
BENCHMARK(BM_LevelFrameEngineOnly)->Unit(benchmark::kMicrosecond);

void BM_GenerateLevel40Segments(benchmark::State& state) {
    testing_support::TestWorld world;
    LoadContent();
    const auto kinds = Kinds(40);
    int seed = 1;
    for (auto _ : state) {
        auto generated = GenerateLevelFile(kinds, seed++, [&] { world.Step(); });
        benchmark::DoNotOptimize(generated.level);
        // The generator leaves nothing behind; its end-of-frame work is part of it.
        world.Step();
    }
}
BENCHMARK(BM_GenerateLevel40Segments)->Unit(benchmark::kMillisecond);

void BM_Instantiate40SegmentTemplates(benchmark::State& state) {
    testing_support::TestWorld world;
    LoadContent();
    const auto& catalog = platform::assets::AssetSystem::Instance().Catalog();
    std::vector<std::unique_ptr<platform::assets::ObjectTemplate>> templates;
    for (const std::string& kind : Kinds(40)) {
        const char* name = kind == "Gates" ? "GatesA" : kind == "Finish" ? "FinishA" : "RoadA";
        std::string error;
        templates.push_back(platform::assets::ObjectTemplate::FromJson(
            platform::assets::ReadEntryDocument(catalog, *catalog.Find(name)), name, error));
    }
    for (auto _ : state) {
        auto& parent = GameObject::Create("Platforms");
        float z = 0;
        for (const auto& segment : templates) {
            GameObject* instance = segment->Instantiate(&parent.GetTransform(), false, nullptr);
            instance->GetTransform().SetLocalPosition({0, 0, z += 12});
        }
        world.Step();
        platform::engine::Object::DestroyImmediate(parent);
        world.Step();
    }
}
BENCHMARK(BM_Instantiate40SegmentTemplates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {{"level frame, 300 budget objects, player running", "BM_LevelFrame300BudgetObjects",
          "BM_LevelFrameEngineOnly"},
         {"generating a 40-segment level", "BM_GenerateLevel40Segments", "BM_Instantiate40SegmentTemplates"}});
}
