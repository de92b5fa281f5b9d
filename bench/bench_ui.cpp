// The interface manager: a panel without animators shown and hidden through its commands, against making
// and destroying the same panel by hand over as many frames; 50 shown panels ticked per frame, against the
// same frame with the 50 panel objects alive but unmanaged.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FrameAllocations.h"
#include "RatioReporter.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/util/AssetsProvider.h"

namespace {

using platform::engine::GameObject;
using testing_support::TestWorld;

class TickedPanel final : public Tolmo::UI::UIPanel {
public:
    int ticks = 0;
    void Tick() override { ++ticks; }
};

GameObject& BuildPanel(platform::engine::Transform* parent) {
    auto& root = Tolmo::UI::Build::Stretched("Panel", parent);
    root.GetGameObject().AddComponent<TickedPanel>();
    Tolmo::UI::Build::AddImage(Tolmo::UI::Build::Stretched("Background", &root), {0, 0, 0, 0.5f});
    Tolmo::UI::Build::AddText(Tolmo::UI::Build::Placed("Title", &root, {0.5f, 0.5f}, {0, 0}, {400, 100}), "Panel", 40);
    return root.GetGameObject();
}

std::string Key(int i) {
    std::string key = "b0b0b0b0b0b0b0b0b0b0b0b0b0b0" + std::to_string(1000 + i);
    return key;
}

// A world with the interface installed and `count` panel templates under Key(0..count-1).
struct UiWorld {
    explicit UiWorld(int count) {
        auto& assets = platform::assets::AssetSystem::Instance();
        assets.Reset();
        for (int i = 0; i < count; ++i) assets.Catalog().RegisterTemplateBuilder(Key(i), &BuildPanel);
        auto& c = world.Container();
        c.BindSignalBus();
        c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
        c.Install(installer);
        c.ResolveRoots();
        ui = installer.Manager();
    }
    ~UiWorld() { platform::engine::Object::DestroyImmediate(ui->GetGameObject()); }

    TestWorld world;
    Tolmo::UI::UIInstaller installer;
    Tolmo::UI::UIManager* ui = nullptr;
};

void BM_ShowAndHidePanel(benchmark::State& state) {
    UiWorld w(1);
    const std::string key = Key(0);
    int64_t frames = 0;
    for (auto _ : state) {
        int n = 0;
        w.ui->ShowPanel(key);
        while (!w.ui->IsShow(key)) {
            w.world.Step();
            ++n;
        }
        w.ui->HidePanel(key);
        while (w.ui->TryGetPanel(key)) {
            w.world.Step();
            ++n;
        }
        frames = n;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ShowAndHidePanel)->Unit(benchmark::kMicrosecond);

// The same panel made under the same kind of layer and destroyed by hand, over the frames the commands take.
void BM_BaselineMakeAndDestroyPanel(benchmark::State& state) {
    UiWorld w(1);
    int frames = 0;
    // The second round counts: the first one also loads the template, which the measured loop does once.
    for (int round = 0; round < 2; ++round) {
        frames = 0;
        w.ui->ShowPanel(Key(0));
        while (!w.ui->IsShow(Key(0))) {
            w.world.Step();
            ++frames;
        }
        w.ui->HidePanel(Key(0));
        while (w.ui->TryGetPanel(Key(0))) {
            w.world.Step();
            ++frames;
        }
    }
    auto& layer = w.ui->GetOrCreateLayer(1);
    for (auto _ : state) {
        GameObject& panel = BuildPanel(&layer.GetTransform());
        for (int i = 0; i < frames; ++i) {
            if (i == frames / 2) GameObject::Destroy(panel);
            w.world.Step();
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_BaselineMakeAndDestroyPanel)->Unit(benchmark::kMicrosecond);

void BM_Tick50ShownPanels(benchmark::State& state) {
    UiWorld w(50);
    for (int i = 0; i < 50; ++i) w.ui->ShowPanel(Key(i));
    w.world.RunUntil([&] { return w.ui->RegisteredCount() == 50; }, 100);
    if (w.ui->RegisteredCount() != 50) state.SkipWithError("the panels did not come up");
    const bench::FrameAllocations allocations;
    for (auto _ : state) w.world.Step();
    allocations.Report(state);
}
BENCHMARK(BM_Tick50ShownPanels)->Unit(benchmark::kMicrosecond);

void BM_Baseline50UnmanagedPanels(benchmark::State& state) {
    UiWorld w(0);
    auto& layer = w.ui->GetOrCreateLayer(1);
    for (int i = 0; i < 50; ++i) BuildPanel(&layer.GetTransform());
    w.world.Step();
    const bench::FrameAllocations allocations;
    for (auto _ : state) w.world.Step();
    allocations.Report(state);
}
BENCHMARK(BM_Baseline50UnmanagedPanels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"show + hide of a panel vs making and destroying it", "BM_ShowAndHidePanel",
             "BM_BaselineMakeAndDestroyPanel"},
            {"frame with 50 shown panels vs 50 unmanaged", "BM_Tick50ShownPanels", "BM_Baseline50UnmanagedPanels"},
        });
}
