// bench/card_going_bench.cpp: opening a stack of 1,000 and of 10,000 cards
// made by the stack builder, and "go next card" in it: the close and open
// messages, the card's record read from the store once the card cache lets
// it go, and the card drawn into an offscreen world. The medians of the two
// sizes are printed side by side with their ratio, which stays near 1 when
// the cost grows no faster than log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "shell/shell.h"
#include "stack/stack.h"
#include "tests/fake_backend.h"

namespace {

constexpr int16_t kWidth = 640;
constexpr int16_t kHeight = 480;
constexpr int32_t kPurgeEvery = 64;

std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        setenv("QRV_DRIVES", ("C=/;Q=" + pattern).c_str(), 1);
        return pattern;
    }();
    return folder;
}

// Two backgrounds, the cards alternating between them, each card with a
// field of its own.
std::string BuildStack(int cards) {
    const std::string name = "S" + std::to_string(cards) + ".STA";
    const std::string source = Folder() + "/" + name + ".txt";
    {
        std::ofstream text(source);
        text << "stack\nbackground 1\n  set width 512\n  set height 342\n"
             << "background 2\n  set width 400\n  set height 300\n  set style 1\n";
        for (int i = 0; i < cards; ++i) {
            text << "card " << (1000 + i) << " background " << (1 + i % 2) << "\n  name \"card " << i << "\"\n"
                 << "  object +TXT 1\n    rect 10 10 40 200\n  end\n";
        }
    }
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " + source + " " +
                                Folder() + "/" + name + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    return "Q:\\" + name;
}

// The document model on the fake screen: the part classes, the card
// cache, the go services; no script engine, so no handler takes a message.
struct Player {
    Player() : backend(kWidth, kHeight, 8) {
        GdiUseBackend(backend);
        InitMemoryServices();
        InitObjectRuntime();
        InitKindTables();
        CreateRootClass();
        GraphicsStartup();
        GraphicsObjectsStartup();
        RegisterEventHandlerClass();
        RegisterRectViewClass();
        RegisterPartClass();
        RegisterStackClass();
        RegisterBackgroundClass();
        RegisterCardObjectClass();
        RegisterCardClass();
        RegisterPlaceholderObjectClass();
        for (uint32_t code : {FourCharCode("BMAP"), kMpegClassCode, kDyuvClassCode}) RegisterPictureLayerClass(code);
        InstallStackClassServices();
        SetCardCachingOn(true);
        SetCardCacheCapacity(5);
        world = NewOffscreenWorld();
        SetOffscreenWorldBounds(world, &area, kDepthOfDisplay);
    }
    test_backend::FakeBackend backend;
    CoordRect area{0, 0, kHeight, kWidth};
    Handle world = nullptr;
    std::map<int, std::string> paths;
};

Player& ThePlayer() {
    static std::unique_ptr<Player> player = std::make_unique<Player>();
    return *player;
}

const std::string& PathOf(int cards) {
    Player& player = ThePlayer();
    auto found = player.paths.find(cards);
    if (found == player.paths.end()) found = player.paths.emplace(cards, BuildStack(cards)).first;
    return found->second;
}

std::map<std::string, std::vector<double>>& Samples() {
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

ObjectHandle OpenStack(const std::string& path) {
    ObjectHandle stack = NewStackObject(path.c_str(), false);
    if (stack == nullptr || Send(stack, msgLoad) != 0) std::abort();
    return stack;
}

void OpenStackBench(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    const std::string& path = PathOf(cards);
    auto& samples = Samples()["open/" + std::to_string(cards)];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ObjectHandle stack = OpenStack(path);
        samples.push_back(Milliseconds(start));
        state.PauseTiming();
        Send(stack, msgDispose);
        ResetOpenStacks();
        state.ResumeTiming();
    }
}

void GoNextCardBench(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    Player& player = ThePlayer();
    ObjectHandle stack = OpenStack(PathOf(cards));
    GoDestination first{};
    first.stackKind = kSelectById;
    first.stackValue = HeaderOf(stack)->stackNumber;
    if (GoToDestination(first, kGoModeCommand) != 0) std::abort();
    auto& samples = Samples()["go/" + std::to_string(cards)];
    int32_t steps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GoDestination next{};
        next.cardKind = kSelectNext;
        GoToDestination(next, kGoModeCommand);
        BeginWorldDrawing(player.world);
        Send(CurrentCard(), msgDraw, &player.area);
        EndWorldDrawing();
        samples.push_back(Milliseconds(start));
        if (++steps % kPurgeEvery == 0) {
            state.PauseTiming();
            PurgeOpenParts(true);
            state.ResumeTiming();
        }
    }
    GoToCard(nullptr, kGoToNoCard);
    PurgeOpenParts(true);
    Send(stack, msgDispose);
    ResetOpenStacks();
}

BENCHMARK(OpenStackBench)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(GoNextCardBench)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-22s %12s %12s %8s  %s\n", "median", "1,000 cards", "10,000 cards", "ratio", "target");
    const struct {
        const char* what;
        const char* key;
        double targetMs;
    } rows[] = {{"open the stack", "open", 10.0}, {"go next card", "go", 1.0}};
    for (const auto& row : rows) {
        const double small = Median(Samples()[std::string(row.key) + "/1000"]);
        const double large = Median(Samples()[std::string(row.key) + "/10000"]);
        std::printf("%-22s %9.3f ms %9.3f ms %8.2f  %.0f ms at 10,000: %s\n", row.what, small, large,
                    small > 0 ? large / small : 0.0, row.targetMs, large <= row.targetMs ? "met" : "missed");
    }
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
