// The main screen's find over the largest list, 32,767 games, each with two description lines
// and two codes as the start-up scan leaves them: a search that finds nothing looks at every
// name and every description line once. It must take under 5 ms, for a text whose letters are
// rare in the list and for one that nearly matches every game ("a fine games").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/gamelist.h"
#include "bench/side_by_side.h"
#include "launcher/find.h"
#include "launcher/session.h"
#include "launcher/zuxl.h"

namespace {

constexpr int games = 32767;
constexpr double targetMs = 5;

// The launcher's session the searches run in.
Session launcher;

void BM_FindNothing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(findgame(launcher, "zelda", 1));
}
void BM_FindNothingNearlyEverywhere(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(findgame(launcher, "a fine games", 1));
}
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_FindNothingNearlyEverywhere)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

class Reporter : public MedianReporter {
   public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* name : {"BM_FindNothing", "BM_FindNothingNearlyEverywhere"}) {
            const bool ran = medians_.count(name) != 0;
            const bool fast = ran && medians_[name] < targetMs;
            std::printf(
                "%s: a search that finds nothing in %d games, %.2f ms (under %.0f ms: %s)\n", name,
                games, ran ? medians_[name] : 0.0, targetMs, fast ? "met" : "MISSED");
            met_ = met_ && fast;
        }
    }
    bool met() const { return met_; }

   private:
    bool met_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    makeList(launcher, games);
    Reporter reporter;
    bool ran = runSideBySide(argc, argv, reporter);
    return ran && reporter.met() ? 0 : 1;
}
