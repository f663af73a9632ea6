// The launcher's start-up scan (getcfg, then getgames with its status boxes) over folders of
// 1,000, 10,000 and 30,000 cartridges, each game with a section of two description lines and
// two codes in zuxl.cfg, on the virtual console; and the same folders without a launcher file
// section, so that every game looks for its description file (a new collection). Beside them the
// floor of a start-up: one read of the folder's names and one read of zuxl.cfg, nothing else.
// Also: the scan that reads the launcher file from its first line for every game, at 1,000.
// Reported after the runs: the time per scan, the frames the status boxes sent per scan,
// 10,000 games in under half a second, 30,000 games in under 100 ms, each beside its floor, and
// the ratio of 30,000 to 10,000 games, which must stay at most 6: three times the games, and a
// scan whose work grew with their square would take nine times as long. (A thousand games fit
// the processor's caches, ten thousand no longer do: between those two the ratio tells the
// caches more than the scan.)
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "cart/launcherfile.h"
#include "dos/virtual.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/session.h"
#include "launcher/zuxl.h"
#include "tests/reference_scan.h"

namespace fs = std::filesystem;

namespace {

constexpr double ratioTarget = 6;
constexpr double largeScanTargetMs = 500;
constexpr int hugeGames = 30000;
constexpr double hugeScanTargetMs = 100;

// scratch/<games>/ holds that many cartridges and a launcher file with a section for each;
// scratch/<games>-bare/ the same cartridges and a launcher file with its head only.
struct Folders {
    fs::path scratch;

    Folders() {
        std::string pattern = (fs::temp_directory_path() / "zuxl-scan-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        scratch = pattern;
        for (int games : {1000, 10000, hugeGames}) {
            make(games, true);
            make(games, false);
        }
    }
    ~Folders() { fs::remove_all(scratch); }

    fs::path folder(int games, bool sections) const {
        return scratch / (std::to_string(games) + (sections ? "" : "-bare"));
    }

    void make(int games, bool sections) const {
        fs::path dir = folder(games, sections);
        fs::create_directory(dir);
        std::ofstream cfg(dir / "zuxl.cfg", std::ios::binary);
        cfg << "zux-dos.exe\r\n.\\\r\n";
        for (int i = 0; i < games; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "G%05d.GB", i);
            std::ofstream(dir / name, std::ios::binary) << "cart";
            if (!sections) continue;
            cfg << "*" << name << "\r\nThe game number " << i << ", a fine game to play\r\n"
                << "Its second description line\r\n!GG codes\r\n"
                << "AAA-BBB-CCC Infinite lives\r\nDDD-EEE-FFF Level select\r\n";
        }
        cfg << "**\r\n";
        cfg.close();
        // A folder copied some time before the start, as a user's is: its names may be kept.
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, dir.c_str(), times, 0);
    }
};

Folders& folders() {
    static Folders f;
    return f;
}

// One start-up scan per iteration, as zuxl's start does it, status boxes and all.
void scan(benchmark::State& state, bool sections) {
    const int games = static_cast<int>(state.range(0));
    fs::current_path(folders().folder(games, sections));
    dos::virt::reset(false);
    int frames = 0, scans = 0;
    for (auto _ : state) {
        // Each start has a session of its own; the last one's list goes with it.
        Session session;
        session.first = new gbfile{};
        int before = dos::virt::frames();
        getcfg(session);
        int found = getgames(session, showreading);
        frames += dos::virt::frames() - before;
        ++scans;
        if (found != games) {
            state.SkipWithError("the scan did not find every cartridge");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames / double(scans ? scans : 1));
}

void BM_Scan(benchmark::State& state) {
    scan(state, true);
}
void BM_ScanWithoutSections(benchmark::State& state) {
    scan(state, false);
}

// What no start-up can do without: every name of the folder read once, and zuxl.cfg read once.
void floor(benchmark::State& state, bool sections) {
    const int games = static_cast<int>(state.range(0));
    fs::current_path(folders().folder(games, sections));
    std::vector<std::string> names;
    std::string text;
    for (auto _ : state) {
        names.clear();
        DIR* d = ::opendir(".");
        while (dirent* e = d ? ::readdir(d) : nullptr) names.emplace_back(e->d_name);
        if (d) ::closedir(d);
        text.clear();
        int fd = ::open("zuxl.cfg", O_RDONLY | O_CLOEXEC);
        char chunk[65536];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            text.append(chunk, n);
        if (fd >= 0) ::close(fd);
        benchmark::DoNotOptimize(names.data());
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_Floor(benchmark::State& state) {
    floor(state, true);
}
void BM_FloorWithoutSections(benchmark::State& state) {
    floor(state, false);
}

// Every game's section looked for from the first line of the file, as each getdiz once did.
void BM_ScanFromTheFirstLine(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    fs::current_path(folders().folder(games, true));
    std::vector<gbfile> records(games);
    for (int i = 0; i < games; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "G%05d.GB", i);
        records[i].gameName = name;
    }
    for (auto _ : state)
        for (gbfile& game : records) benchmark::DoNotOptimize(reference::scandiz(&game));
}

void timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5);
}

BENCHMARK(BM_Scan)->Arg(1000)->Arg(10000)->Arg(hugeGames)->Apply(timed);
BENCHMARK(BM_ScanWithoutSections)->Arg(1000)->Arg(10000)->Arg(hugeGames)->Apply(timed);
BENCHMARK(BM_Floor)->Arg(hugeGames)->Apply(timed);
BENCHMARK(BM_FloorWithoutSections)->Arg(hugeGames)->Apply(timed);
BENCHMARK(BM_ScanFromTheFirstLine)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

// The console report, then the ratios of the median times.
class RatioReporter : public MedianReporter {
   public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::string huge = "/";
        huge += std::to_string(hugeGames);
        for (auto [name, floorName] :
             {std::pair{"BM_Scan", "BM_Floor"},
              std::pair{"BM_ScanWithoutSections", "BM_FloorWithoutSections"}}) {
            std::string small = name, large = name, scanKey = name, floorKey = floorName;
            small += "/1000";
            large += "/10000";
            scanKey += huge;
            floorKey += huge;
            if (!medians_.count(small) || !medians_.count(large) || !medians_.count(scanKey) ||
                !medians_.count(floorKey)) {
                met_ = false;
                continue;
            }
            const double ratio = medians_[scanKey] / medians_[large];
            const bool fast = medians_[large] < largeScanTargetMs,
                       faster = medians_[scanKey] < hugeScanTargetMs, linear = ratio <= ratioTarget;
            std::printf("%s: 1,000 games %.1f ms, 10,000 games %.1f ms (under %.0f ms: %s)\n", name,
                        medians_[small], medians_[large], largeScanTargetMs,
                        fast ? "met" : "MISSED");
            std::printf(
                "  30,000 games %.1f ms (under %.0f ms: %s), %.1f x its floor of %.1f ms; "
                "30,000 to 10,000: %.2f (at most %.0f: %s)\n",
                medians_[scanKey], hugeScanTargetMs, faster ? "met" : "MISSED",
                medians_[scanKey] / medians_[floorKey], medians_[floorKey], ratio, ratioTarget,
                linear ? "met" : "MISSED");
            met_ = met_ && fast && faster && linear;
        }
        if (medians_.count("BM_ScanFromTheFirstLine/1000") && medians_.count("BM_Scan/1000"))
            std::printf("1,000 games, each read from the first line: %.1f ms, %.0f x the scan\n",
                        medians_["BM_ScanFromTheFirstLine/1000"],
                        medians_["BM_ScanFromTheFirstLine/1000"] / medians_["BM_Scan/1000"]);
    }
    bool met() const { return met_; }

   private:
    bool met_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    fs::path home = fs::current_path();
    folders();
    RatioReporter reporter;
    bool ran = runSideBySide(argc, argv, reporter);
    fs::current_path(home);
    return ran && reporter.met() ? 0 : 1;
}
