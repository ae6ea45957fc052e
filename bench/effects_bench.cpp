// bench/effects_bench.cpp: frames of the dissolve, the wipe and the iris over
// a full 640 x 480 area at 8 and 24 bits, each frame one step part way
// through the effect, beside the plain full-area copy of the same run. The
// new picture is in one world; the frames draw onto a second world of the
// same depth, which stands for the screen. Frames per second and their
// ratio to the plain copy are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "graphics/graphics.h"
#include "paint/paint.h"
#include "platform/backend/backend.h"
#include "platform/gdi/window_dc.h"
#include "tests/fake_backend.h"

namespace {

constexpr int16_t kWidth = 640;
constexpr int16_t kHeight = 480;
constexpr int32_t kDurationMs = 1500;


// The player below the effects, started afresh for a screen depth.
struct Scene {
    explicit Scene(int bits) : backend(kWidth, kHeight, bits) {
        GdiUseBackend(backend);
        InitMemoryServices();
        InitObjectRuntime();
        CreateRootClass();
        InitResourceManager();
        GraphicsStartup();
        GraphicsObjectsStartup();
        source = MakeWorld(kPortBlack);
        target = MakeWorld(kPortWhite);
    }
    ~Scene() {
        DisposeOffscreenWorld(source);
        DisposeOffscreenWorld(target);
        GraphicsObjectsShutdown();
        GraphicsShutdown();
        CloseAllResourceFiles();
    }
    Handle MakeWorld(PortColor color) {
        Handle world = NewOffscreenWorld();
        SetOffscreenWorldBounds(world, &area, kDepthOfDisplay);
        BeginWorldDrawing(world);
        SetForeColor(color);
        RectPaint(&area);
        ResetColors();
        EndWorldDrawing();
        return world;
    }
    test_backend::FakeBackend backend;
    CoordRect area{0, 0, kHeight, kWidth};
    Handle source = nullptr;
    Handle target = nullptr;
};

Scene& SceneOf(int bits) {
    static std::unique_ptr<Scene> scene;
    static int sceneBits = 0;
    if (sceneBits != bits) {
        scene.reset();
        scene = std::make_unique<Scene>(bits);
        sceneBits = bits;
    }
    return *scene;
}

// Steps of one effect at elapsedMs, each a frame.
void Frames(benchmark::State& state, EffectHandler handler, int32_t parameter, int32_t elapsedMs) {
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    CoordRect area = scene.area;
    Handle effectState = nullptr;
    const auto slot = reinterpret_cast<intptr_t>(&effectState);
    handler(0, 0, reinterpret_cast<intptr_t>(&area), slot, parameter, kEffectSetUp, kDurationMs);
    BeginWorldDrawing(scene.target);
    for (auto _ : state) {
        benchmark::DoNotOptimize(handler(0, reinterpret_cast<intptr_t>(scene.source), reinterpret_cast<intptr_t>(&area),
                                         slot, parameter, kEffectStep, kDurationMs - elapsedMs));
    }
    EndWorldDrawing();
    handler(0, 0, 0, slot, parameter, kEffectEnd, 0);
    state.SetItemsProcessed(state.iterations());
}

void PlainCopy(benchmark::State& state) {
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    BeginWorldDrawing(scene.target);
    for (auto _ : state) DrawOffscreenWorld(scene.source, &scene.area, &scene.area, kModeCopy);
    EndWorldDrawing();
    state.SetItemsProcessed(state.iterations());
}

// Half way through: the dissolve's ninth pattern, half the wipe, a square
// a third of the iris's full width.
void Dissolve(benchmark::State& state) { Frames(state, DissolveEffect, 0, 8 * 88 + 40); }
void Wipe(benchmark::State& state) { Frames(state, WipeEffect, kDirectionRight, 750); }
void IrisOpen(benchmark::State& state) { Frames(state, IrisEffect, kDirectionOpen, 1000); }

BENCHMARK(PlainCopy)->Arg(8)->Arg(24);
BENCHMARK(Dissolve)->Arg(8)->Arg(24);
BENCHMARK(Wipe)->Arg(8)->Arg(24);
BENCHMARK(IrisOpen)->Arg(8)->Arg(24);

class FrameReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedCPUTime() / 1e9;
    }
    std::map<std::string, double> seconds;  // CPU time per frame
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* bits : {"8", "24"}) {
        const auto plain = reporter.seconds.find(std::string("PlainCopy/") + bits);
        if (plain == reporter.seconds.end() || plain->second <= 0) continue;
        for (const char* effect : {"Dissolve", "Wipe", "IrisOpen"}) {
            const auto run = reporter.seconds.find(std::string(effect) + "/" + bits);
            if (run == reporter.seconds.end() || run->second <= 0) continue;
            const double fps = 1.0 / run->second;
            std::printf("%-9s %2s bits: %8.0f frames/s, plain copy %8.0f frames/s  (target 1000: %s)\n", effect, bits,
                        fps, 1.0 / plain->second, fps >= 1000 ? "met" : "missed");
        }
    }
    benchmark::Shutdown();
    return 0;
}
