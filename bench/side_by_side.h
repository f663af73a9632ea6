// Runs the registered benchmarks with their repetitions interleaved at random, so that the two
// sides of a comparison see the same machine, and reports the aggregates only. The caller's
// own flags come later on the command line and win.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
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

// The console report, then the median of one benchmark as a multiple of its floor's, against
// a limit: "zuxinv over 10000 cartridges: 1.25 x its floor (at most 1.50 x): met".
class FloorRatioReporter : public MedianReporter {
   public:
    FloorRatioReporter(std::string what, std::string name, std::string floor, double limit)
        : what_(std::move(what)), name_(std::move(name)), floor_(std::move(floor)), limit_(limit) {}
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (!medians_.count(name_) || !medians_.count(floor_) || medians_[floor_] <= 0) return;
        const double ratio = medians_[name_] / medians_[floor_];
        met_ = ratio <= limit_;
        std::printf("%s: %.2f x its floor (at most %.2f x): %s\n", what_.c_str(), ratio, limit_,
                    met_ ? "met" : "MISSED");
    }
    bool met() const { return met_; }

   private:
    std::string what_, name_, floor_;
    double limit_;
    bool met_ = false;
};
