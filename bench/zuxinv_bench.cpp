// zuxinv over a folder of 10,000 cartridges, side by side with its floor: a plain program that
// does the work zuxinv must do and no more — reads the folder, opens each cartridge, reads its
// 336 header bytes and closes it, and writes a report line for each to a file. Both run on a
// warm page cache; the ratio of the two is printed after the runs, and a ratio past the limit
// fails the benchmark.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/side_by_side.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr int cartridges = 10000;
constexpr double target = 1.5;

// The bench folder: scratch/carts holds the cartridges; the report goes beside it.
struct Folder {
    fs::path scratch;
    std::vector<std::string> names;

    Folder() {
        std::string pattern = (fs::temp_directory_path() / "zuxinv-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        scratch = pattern;
        fs::create_directory(scratch / "carts");
        std::string header(0x150, '\0');
        header.replace(0x134, 10, "BENCH CART");
        for (int i = 0; i < cartridges; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "G%05d.GB", i);
            fs::path path = scratch / "carts" / name;
            std::ofstream(path, std::ios::binary) << header;
            fs::resize_file(path, 32768);  // sparse: a real size, no real disk use
            names.emplace_back(name);
        }
        fs::current_path(scratch / "carts");
    }
    ~Folder() {
        fs::current_path(scratch.parent_path());
        fs::remove_all(scratch);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// One pass of the floor: the folder read, every header read, a line a cartridge written.
bool floorPass(const std::string& report) {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return false;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::FILE* out = std::fopen(report.c_str(), "w");
    if (out == nullptr) return false;
    char hdr[336];
    bool ok = true;
    for (const std::string& name : names) {
        if (name[0] == '.') continue;
        int fd = ::open(name.c_str(), O_RDONLY);
        ok = fd >= 0 && ::read(fd, hdr, sizeof hdr) == static_cast<ssize_t>(sizeof hdr);
        if (fd >= 0) ::close(fd);
        if (!ok) break;
        std::fprintf(out, "%-12s %10d %.16s\n", name.c_str(), 32768, hdr + 0x134);
    }
    return std::fclose(out) == 0 && ok;
}

void BM_IoFloor(benchmark::State& state) {
    std::string report = (folder().scratch / "floor.txt").string();
    for (auto _ : state)
        if (!floorPass(report)) {
            state.SkipWithError("cannot read a cartridge or write the report");
            return;
        }
}

void BM_Zuxinv(benchmark::State& state) {
    std::string report = (folder().scratch / "inventory.txt").string();
    char program[] = ZUXINV_PATH;
    char* argv[] = {program, report.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        if (::posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zuxinv did not complete its report");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Repeated, with the repetitions of the two interleaved (see main), so that a burst of load on
// the machine cannot fall on one side only; the medians are compared.
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_Zuxinv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
    folder();
    FloorRatioReporter reporter("zuxinv over " + std::to_string(cartridges) + " cartridges",
                                "BM_Zuxinv", "BM_IoFloor", target);
    return runSideBySide(argc, argv, reporter) && reporter.met() ? 0 : 1;
}
