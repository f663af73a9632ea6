// zuxalias over a folder of 5,000 long-named cartridges (one in five a Game Boy Color one),
// side by side with its floor: a plain program that makes the same links and files and no more
// — reads the folder, reads each header for its title, makes the link named after it and
// writes the description file, a new file in one write. Each side has a folder of its own,
// made afresh (links and description files removed, outside the time) before every pass.
// Before the runs the two folders are compared once, so that the floor is known to make what
// zuxalias makes, and zuxalias's system calls are counted under strace (where it is
// installed); the ratio of the median times is printed after the runs. A ratio or a count past
// its limit fails the benchmark.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/side_by_side.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr int cartridges = 5000;
constexpr double target = 1.5;
// The floor makes seven calls a name: the header's open, read and close, the link, and the
// description file's open, write and close.
constexpr double callsLimit = 10;

constexpr std::size_t titleAt = 0x134, titleSize = 16, headerSize = 0x150;

// The title of cartridge i: eight characters that make a DOS name as they stand.
std::string titleOf(int i) {
    char title[16];
    std::snprintf(title, sizeof title, "GAME%04d", i);
    return title;
}

// The bench folders: scratch/alias for zuxalias, scratch/floor for the floor, each with the
// same cartridges.
struct Folders {
    fs::path scratch;

    Folders() {
        std::string pattern = (fs::temp_directory_path() / "zuxalias-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        scratch = pattern;
        for (const char* side : {"alias", "floor"}) {
            fs::create_directory(scratch / side);
            for (int i = 0; i < cartridges; ++i) {
                std::string header(headerSize, '\xFF');
                header.replace(titleAt, titleSize, titleSize, '\0');
                header.replace(titleAt, 8, titleOf(i));
                char name[48];
                std::snprintf(name, sizeof name, "Game %04d (World) (Rev A).%s", i,
                              i % 5 == 4 ? "gbc" : "gb");
                std::ofstream(scratch / side / name, std::ios::binary) << header;
            }
        }
    }
    ~Folders() { fs::remove_all(scratch); }
    std::string alias() const { return (scratch / "alias").string(); }
    std::string floor() const { return (scratch / "floor").string(); }
};

Folders& folders() {
    static Folders f;
    return f;
}

// Takes away what a pass made, so that the next one finds the cartridges alone.
bool reset(const std::string& folder) {
    bool ok = true;
    for (int i = 0; i < cartridges; ++i)
        for (const char* ext : {".GB", ".DIZ"})
            ok = ::unlink((folder + "/" + titleOf(i) + ext).c_str()) == 0 && ok;
    return ok;
}

// One pass of the floor: for each cartridge, its header read, the link named after its title
// and the description file that carries its long name.
bool floorPass(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    const int at = ::dirfd(dir);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    char hdr[headerSize];
    bool ok = true;
    for (const std::string& name : names) {
        int fd = ::openat(at, name.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::read(fd, hdr, sizeof hdr) == static_cast<ssize_t>(sizeof hdr);
        if (fd >= 0) ::close(fd);
        std::string title(hdr + titleAt, ::strnlen(hdr + titleAt, titleSize));
        ok = ok && ::symlinkat(name.c_str(), at, (title + ".GB").c_str()) == 0;
        std::string line = name.substr(0, name.rfind('.')) + "\r\n";
        fd = ok ? ::openat(at, (title + ".DIZ").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           0666)
                : -1;
        ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
        if (!ok) break;
    }
    ::closedir(dir);
    return ok;
}

// Runs argv (a path, or a name looked up on PATH) with its output thrown away; true when it
// ended with status 0.
bool ran(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = 0;
    bool done = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return done;
}

// zuxalias run once on folder; true when it made everything it was to make.
bool zuxaliasPass(const std::string& folder) {
    return ran({ZUXALIAS_PATH, folder});
}

// Every name of folder with what it is: a link's target, else its bytes.
std::map<std::string, std::string> contents(const std::string& folder) {
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        all[e.path().filename()] = e.is_symlink()
                                       ? "-> " + fs::read_symlink(e.path()).string()
                                       : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

// The two sides make the same links and files, and the passes can be repeated.
bool sameWork() {
    const Folders& f = folders();
    bool made = zuxaliasPass(f.alias()) && floorPass(f.floor());
    bool same = made && contents(f.alias()) == contents(f.floor()) &&
                contents(f.alias()).size() == 3 * cartridges;
    return reset(f.alias()) && reset(f.floor()) && same;
}

// zuxalias's system calls for one pass, a name, as strace -c counts them (its "total" line);
// 0 when strace is not there to count them.
double callsPerName() {
    const Folders& f = folders();
    const std::string counts = (f.scratch / "strace.txt").string();
    if (!ran({"strace", "-f", "-c", "-o", counts, ZUXALIAS_PATH, f.alias()}) || !reset(f.alias()))
        return 0;
    std::ifstream in(counts);
    std::string line, total;
    while (std::getline(in, line))
        if (line.ends_with(" total")) total = line;
    // "100.00  seconds  usecs/call  calls  [errors]  total"
    double percent = 0, seconds = 0, perCall = 0, calls = 0;
    if (std::sscanf(total.c_str(), "%lf %lf %lf %lf", &percent, &seconds, &perCall, &calls) != 4)
        return 0;
    return calls / cartridges;
}

void BM_LinkFloor(benchmark::State& state) {
    const std::string folder = folders().floor();
    for (auto _ : state) {
        bool ok = floorPass(folder);
        state.PauseTiming();
        ok = reset(folder) && ok;
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the floor could not make its links and files");
            return;
        }
    }
}

void BM_Zuxalias(benchmark::State& state) {
    const std::string folder = folders().alias();
    for (auto _ : state) {
        bool ok = zuxaliasPass(folder);
        state.PauseTiming();
        ok = reset(folder) && ok;
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("zuxalias did not make its links and files");
            return;
        }
    }
}

// Repeated, with the repetitions of the two interleaved (see main), so that a burst of load on
// the machine cannot fall on one side only; the medians are compared.
BENCHMARK(BM_LinkFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_Zuxalias)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
    if (!sameWork()) {
        std::fprintf(stderr, "zuxalias and its floor do not make the same links and files\n");
        return 1;
    }
    bool fewCalls = true;
    if (double calls = callsPerName(); calls == 0) {
        std::printf("zuxalias's system calls not counted: no strace\n");
    } else {
        fewCalls = calls <= callsLimit;
        std::printf("zuxalias over %d long names: %.2f system calls a name (at most %.0f): %s\n",
                    cartridges, calls, callsLimit, fewCalls ? "met" : "MISSED");
    }
    FloorRatioReporter reporter("zuxalias over " + std::to_string(cartridges) + " long names",
                                "BM_Zuxalias", "BM_LinkFloor", target);
    return runSideBySide(argc, argv, reporter) && reporter.met() && fewCalls ? 0 : 1;
}
