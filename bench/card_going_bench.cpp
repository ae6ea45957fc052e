// bench/card_going_bench.cpp: opening a stack of 10,000 cards made by the
// stack builder, then walking every card of it by "go next card" as the
// player goes: the close and open messages, the card's record read from the
// store, the card drawn into an offscreen world, and whatever the go itself
// purges (nothing is purged by hand). Prints the median and the 99th
// percentile of a go, the growth of the peak resident set over the walk and
// the median time to open, each beside its target.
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

#include <sys/resource.h>

#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "shell/shell.h"
#include "stack/stack.h"
#include "bench/document_model.h"
#include "tests/fake_backend.h"

namespace {

constexpr int16_t kWidth = 640;
constexpr int16_t kHeight = 480;
constexpr int kCards = 10000;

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
    // Appended, not added to a temporary: g++ -O3 warns falsely on the sum.
    std::string name = std::to_string(cards);
    name.insert(0, 1, 'S');
    name += ".STA";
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
        StartDocumentModel(backend);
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

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long gPeakGrowthKilobytes = -1;

// One iteration a go: every card of the stack once, from the first.
void WalkAllCardsBench(benchmark::State& state) {
    Player& player = ThePlayer();
    ObjectHandle stack = OpenStack(PathOf(kCards));
    GoDestination first{};
    first.stackKind = kSelectById;
    first.stackValue = HeaderOf(stack)->stackNumber;
    if (GoToDestination(first, kGoModeCommand) != 0) std::abort();
    auto& samples = Samples()["go"];
    const long peakBefore = PeakResidentKilobytes();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GoDestination next{};
        next.cardKind = kSelectNext;
        GoToDestination(next, kGoModeCommand);
        BeginWorldDrawing(player.world);
        Send(CurrentCard(), msgDraw, &player.area);
        EndWorldDrawing();
        samples.push_back(Milliseconds(start));
    }
    gPeakGrowthKilobytes = PeakResidentKilobytes() - peakBefore;
    GoToCard(nullptr, kGoToNoCard);
    PurgeOpenParts(true);
    Send(stack, msgDispose);
    ResetOpenStacks();
}

BENCHMARK(OpenStackBench)->Arg(kCards)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkAllCardsBench)->Iterations(kCards - 1)->Unit(benchmark::kMicrosecond);

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void PrintRow(const char* what, double value, const char* unit, double target) {
    std::printf("%-34s %10.3f %-3s  target <= %g %s: %s\n", what, value, unit, target, unit,
                value <= target ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::vector<double>& goes = Samples()["go"];
    std::printf("\nwalking all %d cards, %zu goes:\n", kCards, goes.size());
    PrintRow("median go", Percentile(goes, 0.5), "ms", 0.5);
    PrintRow("99th percentile go", Percentile(goes, 0.99), "ms", 2.0);
    PrintRow("peak RSS growth over the walk", static_cast<double>(gPeakGrowthKilobytes) / 1024.0, "MB", 8.0);
    PrintRow("median open of the stack", Percentile(Samples()["open/" + std::to_string(kCards)], 0.5), "ms", 10.0);
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
