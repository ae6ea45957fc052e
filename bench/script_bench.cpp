// bench/script_bench.cpp: the script engine's throughput on loops run as
// handler bodies through the script harness: a million additions to a
// variable, two thousand and twenty thousand items of a list added up
// (each item read where the one before it ended; the larger walk is timed
// without the making of its list, run alone beside it), a text grown to 1 MB
// by a hundred thousand puts after it, two thousand items put into the
// first line of a list, and a line of nested phrases. Each figure is printed
// at the end as its time's ratio to the target (1.00 or less meets it), or
// alone where there is none; the item loop also reports the growth of the
// process's peak resident memory, run first so that the peak is its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "tools/qrvscript/script_harness.h"

namespace {

struct Loop {
    const char* name;
    const char* body;
    const char* expected;    // what the run must print, so a failure is not timed as work
    double targetSeconds;    // 0 for a reference run, which has no target of its own
    const char* reference = nullptr;  // a loop doing the same set-up: its time is taken off
};

const Loop kLoops[] = {
    {"ItemsAddedUp",
     "put empty into s\rrepeat with i = 1 to 2000\rput i & \",\" after s\rend repeat\r"
     "put 0 into t\rrepeat with i = 1 to 2000\radd item i of s to t\rend repeat\rreturn t",
     "2001000", 0.050},
    // The walk over the items, without the making of the list.
    {"TwentyThousandMade",
     "put empty into s\rrepeat with i = 1 to 20000\rput i & \",\" after s\rend repeat\rreturn the number of items of s",
     "20000", 0},
    {"TwentyThousandItems",
     "put empty into s\rrepeat with i = 1 to 20000\rput i & \",\" after s\rend repeat\r"
     "put 0 into t\rrepeat with i = 1 to 20000\radd item i of s to t\rend repeat\rreturn t",
     "200010000", 0.050, "TwentyThousandMade"},
    // Each put makes the list longer by an item: no target, a time alone.
    {"ItemsPutIntoLine",
     "put empty into v\rrepeat with i = 1 to 2000\rput \"x\" & i into item i of line 1 of v\rend repeat\r"
     "return item 2000 of v",
     "x2000", 0},
    {"MillionAdditions", "put 0 into x\rrepeat with i = 1 to 1000000\radd i to x\rend repeat\rreturn x & empty",
     "500000500000", 0.25},
    {"TextGrownByPutAfter",
     "put \"0123456789\" into x\rput empty into y\rrepeat 100000\rput x after y\rend repeat\r"
     "return char 1000000 of y & char 1000001 of y", "9", 0.1},
    // Twenty-four levels of phrases each read as a reference and as card
    // phrases: linear in the levels, or it meets the reading limit first.
    {"NestedNumberPhrases",
     "return "
     "the number of the number of the number of the number of "
     "the number of the number of the number of the number of "
     "the number of the number of the number of the number of "
     "the number of the number of the number of the number of "
     "the number of the number of the number of the number of "
     "the number of the number of the number of the number of "
     "cards",
     "error 35", 0.050},
};

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::map<std::string, long> gPeakGrowth;

void RunLoop(benchmark::State& state, const Loop& loop) {
    qrvscript::StartHarness();
    qrvscript::Options options;
    options.text = loop.body;
    const long before = PeakResidentKilobytes();
    for (auto _ : state) {
        const qrvscript::Outcome outcome = qrvscript::RunScript(options);
        if (outcome.lines.empty() || outcome.lines.back() != loop.expected) {
            state.SkipWithError(("printed " + (outcome.lines.empty() ? std::string() : outcome.lines.back())).c_str());
            break;
        }
    }
    gPeakGrowth[loop.name] = PeakResidentKilobytes() - before;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            seconds[name.substr(0, name.find('/'))] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    std::map<std::string, double> seconds;  // per run of the loop
};

}  // namespace

int main(int argc, char** argv) {
    // A long loop would otherwise leave the headless screen's last picture.
    qrvscript::UseQuietInput(false);
    for (const Loop& loop : kLoops) {
        benchmark::RegisterBenchmark(loop.name, [&loop](benchmark::State& state) { RunLoop(state, loop); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Loop& loop : kLoops) {
        const auto run = reporter.seconds.find(loop.name);
        if (run == reporter.seconds.end()) {
            std::printf("%-20s not measured\n", loop.name);
            continue;
        }
        if (loop.targetSeconds == 0) {
            const bool isReference = std::any_of(std::begin(kLoops), std::end(kLoops), [&loop](const Loop& other) {
                return other.reference != nullptr && std::string(other.reference) == loop.name;
            });
            std::printf("%-20s %8.3f s, %s\n", loop.name, run->second, isReference ? "reference" : "time alone");
            continue;
        }
        double seconds = run->second;
        if (loop.reference != nullptr) {
            const auto made = reporter.seconds.find(loop.reference);
            if (made == reporter.seconds.end()) {
                std::printf("%-20s no reference\n", loop.name);
                continue;
            }
            seconds -= made->second;
        }
        const double ratio = seconds / loop.targetSeconds;
        std::printf("%-20s %8.3f s, target %6.3f s: ratio %5.2f (%s)", loop.name, seconds, loop.targetSeconds,
                    ratio, ratio <= 1.0 ? "met" : "missed");
        if (loop.reference != nullptr) std::printf(", %s's time taken off", loop.reference);
        if (std::string(loop.name) == "ItemsAddedUp") {
            const double megabytes = gPeakGrowth[loop.name] / 1024.0;
            std::printf(", peak memory growth %.1f MB of 64 MB: ratio %4.2f", megabytes, megabytes / 64.0);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    qrvscript::RemoveStackCopy();
    return 0;
}
