// Runs the registered benchmarks with their repetitions interleaved at random, so that the two
// sides of a comparison see the same machine, and reports the aggregates only. The caller's
// own flags come later on the command line and win.
#pragma once

#include <benchmark/benchmark.h>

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
