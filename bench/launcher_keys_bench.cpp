// The main screen's list keys over a list of 30,000 games, on the virtual console: Down and Up,
// PgDn and PgUp, pressed in pairs near the head of the list and near its end (reached by End),
// each run through the main loop as a key from the keyboard is, option file look-up and redraw
// included. A key must cost the same at game 30,000 as at game 1: the ratio of the two may not
// pass 1.25, the noise of two runs of the same work on this machine.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/gamelist.h"
#include "bench/side_by_side.h"
#include "dos/console.h"
#include "dos/keycodes.h"
#include "dos/virtual.h"
#include "launcher/mainloop.h"
#include "launcher/options.h"
#include "launcher/session.h"
#include "launcher/zuxl.h"

namespace fs = std::filesystem;

namespace {

constexpr int games = 30000;
constexpr int pairs = 200;
constexpr double target = 1.25;

// The launcher's session the main loop runs on.
Session launcher;

// One session of the main loop on the keys given; it ends where the script runs out.
void session(const std::vector<int>& scans, bool fromTheEnd) {
    launcher.current = launcher.first->next;
    if (fromTheEnd) dos::virt::extendedKey(dos::scan::end);
    for (int i = 0; i < pairs; ++i)
        for (int code : scans) dos::virt::extendedKey(code);
    try {
        mainloop(launcher, games, 40);
    } catch (const dos::virt::ScriptExhausted&) {
    }
}

void BM_DownUpAtGame1(benchmark::State& state) {
    for (auto _ : state) session({dos::scan::down, dos::scan::up}, false);
}
void BM_DownUpAtGame30000(benchmark::State& state) {
    for (auto _ : state) session({dos::scan::up, dos::scan::down}, true);
}
void BM_PgDnPgUpAtGame1(benchmark::State& state) {
    for (auto _ : state) session({dos::scan::pgDn, dos::scan::pgUp}, false);
}
void BM_PgDnPgUpAtGame30000(benchmark::State& state) {
    for (auto _ : state) session({dos::scan::pgUp, dos::scan::pgDn}, true);
}
BENCHMARK(BM_DownUpAtGame1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_DownUpAtGame30000)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PgDnPgUpAtGame1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PgDnPgUpAtGame30000)->Unit(benchmark::kMillisecond)->Repetitions(7);

class Reporter : public MedianReporter {
   public:
    Reporter() : MedianReporter(true) {}
    void Finalize() override {
        ConsoleReporter::Finalize();
        compare("Down and Up", "BM_DownUpAtGame1", "BM_DownUpAtGame30000");
        compare("PgDn and PgUp", "BM_PgDnPgUpAtGame1", "BM_PgDnPgUpAtGame30000");
    }
    bool met() const { return met_; }

   private:
    void compare(const char* keys, const char* top, const char* end) {
        const bool ran = medians_.count(top) && medians_.count(end) && medians_[top] > 0;
        const double ratio = ran ? medians_[end] / medians_[top] : 0;
        const bool fast = ran && ratio <= target;
        std::printf(
            "%s at game %d: %.2f x their cost at game 1, %.1f us a key (at most %.2f x: %s)\n",
            keys, games, ratio, ran ? medians_[end] * 1000 / (2 * pairs) : 0.0, target,
            fast ? "met" : "MISSED");
        met_ = met_ && fast;
    }
    bool met_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    std::string scratch = (fs::temp_directory_path() / "zuxl-keys-bench-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::current_path(scratch);
    dos::virt::reset(false);
    launcher.exeName = "ZUX.EXE";
    launcher.gamePath = "";
    makeList(launcher, games);
    filldefault(launcher, defaultsOnly);
    filldefault(launcher, gameOptions);
    Reporter reporter;
    bool ran = runSideBySide(argc, argv, reporter);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(scratch);
    return ran && reporter.met() ? 0 : 1;
}
