// bench/interleaved_medians.h: runs each benchmark five times in a random
// interleaving, so that the runs compared meet the same load, and keeps the
// median of each one's processor time (steadier than wall time on a shared
// machine) for the ratios printed after the console report.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type != Run::RT_Aggregate) {
                singles[name] = seconds;
            } else if (run.aggregate_name == "median") {
                medians[name] = seconds;
            }
        }
    }
    // Seconds an iteration of the benchmark named with its arguments
    // ("GdiCopy/8"): the median of its repetitions, else its one run; 0 when
    // it did not run.
    double Time(const std::string& name) const {
        if (auto median = medians.find(name); median != medians.end()) return median->second;
        auto single = singles.find(name);
        return single == singles.end() ? 0 : single->second;
    }

private:
    std::map<std::string, double> singles;
    std::map<std::string, double> medians;
};

// benchmark::Initialize with five repetitions in a random interleaving;
// arguments given on the command line override them.
inline void InitializeInterleaved(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char*> args;
    args = {argv[0], repetitions, interleaving};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}
