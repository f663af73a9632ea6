// Runs the registered benchmarks with their repetitions interleaved at random, so that the two
// sides of a comparison see the same machine, and reports the aggregates only. The caller's
// own flags come later on the command line and win.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

inline bool runSideBySide(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleave, aggregatesOnly});
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&argc, args.data());
    if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// The console report that keeps each benchmark's median, by its name (with "/" and its
// argument where it has one), for the verdict a benchmark prints after its runs: the real
// time, or with cpuTime the CPU time.
class MedianReporter : public benchmark::ConsoleReporter {
   public:
    explicit MedianReporter(bool cpuTime = false) : cpuTime_(cpuTime) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median") {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
                medians_[name] = cpuTime_ ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }

   protected:
    std::map<std::string, double> medians_;

   private:
    bool cpuTime_;
};
