// bench/stack_saving_bench.cpp: writing many parts of a large stack: the
// stack builder making a stack of 10,000 cards, and closing a stack of
// 10,000 cards after 3,000 of its cards changed. Both save every part in
// one commit, so their cost grows with the parts written, not with their
// square. Each figure is printed beside its target.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "shell/shell.h"
#include "stack/stack.h"
#include "bench/document_model.h"
#include "tests/fake_backend.h"

namespace {

constexpr int kCards = 10000;
constexpr int kChangedCards = 3000;

std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        setenv("QRV_DRIVES", ("C=/;Q=" + pattern).c_str(), 1);
        return pattern;
    }();
    return folder;
}

std::map<std::string, double>& Seconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One background, and on each card a button and a field of its own.
std::string WriteSource(int cards) {
    const std::string source = Folder() + "/S" + std::to_string(cards) + ".txt";
    std::ofstream text(source);
    text << "stack\nbackground 1\n  set width 512\n  set height 342\n";
    for (int i = 0; i < cards; ++i) {
        text << "card " << (1000 + i) << " background 1\n  name \"card " << i << "\"\n"
             << "  object +BUT 1\n    rect 100 10 120 80\n  end\n"
             << "  object +TXT 2\n    rect 10 10 40 200\n  end\n";
    }
    return source;
}

// Builds the stack with the stack builder; answers its DOS path.
std::string BuildStack(int cards, double* seconds) {
    // Appended, not added to a temporary: g++ -O3 warns falsely on the sum.
    std::string name = std::to_string(cards);
    name.insert(0, 1, 'S');
    name += ".STA";
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                                WriteSource(cards) + " " + Folder() + "/" + name + " >/dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) std::abort();
    *seconds = SecondsSince(start);
    return "Q:\\" + name;
}

// The document model on the fake screen, without the script engine.
struct Model {
    Model() : backend(640, 480, 8) {
        StartDocumentModel(backend);
    }
    test_backend::FakeBackend backend;
};

void BuildBench(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        BuildStack(kCards, &seconds);
        Seconds()["build"] = seconds;
    }
}

void CloseAfterChangesBench(benchmark::State& state) {
    static Model model;
    double built = 0;
    const std::string path = BuildStack(kCards, &built);
    for (auto _ : state) {
        state.PauseTiming();
        ObjectHandle stack = NewStackObject(path.c_str(), false);
        if (stack == nullptr || Send(stack, msgLoad) != 0) std::abort();
        const int16_t number = HeaderOf(stack)->stackNumber;
        // Every third card, changed as an edit marks it.
        for (int i = 0; i < kChangedCards; ++i) {
            ObjectHandle card = FindCard(number, 1000 + 3 * i);
            if (card == nullptr) std::abort();
            Send(card, msgMarkModified);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (Send(stack, msgClose) != 0) std::abort();
        Seconds()["close"] = SecondsSince(start);
        state.PauseTiming();
        Send(stack, msgDispose);
        ResetOpenStacks();
        state.ResumeTiming();
    }
}

BENCHMARK(BuildBench)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseAfterChangesBench)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const struct {
        const char* what;
        const char* key;
        double targetSeconds;
    } rows[] = {{"qrvstack build, 10,000 cards", "build", 2.0},
                {"close after 3,000 changed cards of 10,000", "close", 0.5}};
    std::printf("\n");
    for (const auto& row : rows) {
        const double seconds = Seconds()[row.key];
        std::printf("%-44s %8.3f s   target %.1f s: %s\n", row.what, seconds, row.targetSeconds,
                    seconds <= row.targetSeconds ? "met" : "missed");
    }
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
