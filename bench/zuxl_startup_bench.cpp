// zuxl's start over 30,000 cartridges, side by side with its floor: from the process start to
// the main screen with its first page of games, the key that leaves the title typed ahead. The
// floor is a plain program started the same way that does what any start must and no more:
// reads the folder once and zuxl.cfg once, takes the key and writes the first page's last name.
// Each runs in a terminal of its own (a pty of 80 x 24) and is timed until that name arrives.
// The folder holds the cartridges and the launcher file (a section of two description lines
// and two codes for each), and its last change is an hour old, as a user's is. The ratio of the
// two is printed after the runs, and a ratio past the limit fails the benchmark. $ZUXL names
// another launcher to time.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/side_by_side.h"

namespace fs = std::filesystem;

namespace {

constexpr int cartridges = 30000;
constexpr double target = 2.0;
// The last name of the first page, the one the bench waits for.
constexpr std::string_view shown = "G00039";

std::string self;  // this program, started again as the floor

struct Folder {
    fs::path path;

    Folder() {
        std::string pattern = (fs::temp_directory_path() / "zuxl-startup-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path = pattern;
        std::string cfg = "zux-dos.exe\r\n.\\\r\n";
        for (int i = 0; i < cartridges; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "G%05d.GB", i);
            std::ofstream(path / name);
            cfg += "*" + std::string(name) + "\r\nThe game number " + std::to_string(i) +
                   ", a fine game to play\r\nIts second description line\r\n"
                   "!GG codes\r\nAAA-BBB-CCC Infinite lives\r\nDDD-EEE-FFF Level select\r\n";
        }
        cfg += "**\r\n";
        std::ofstream(path / "zuxl.cfg", std::ios::binary) << cfg;
        settle();
    }
    ~Folder() { fs::remove_all(path); }

    // As a user leaves it: no lock file of a launcher that was stopped, the last change old.
    void settle() const {
        std::error_code ignored;
        fs::remove(path / "zuxl.lck", ignored);
        const timespec hourAgo = {::time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
};

Folder* folder = nullptr;

// Seconds from the start of the program in a pty of its own to the first page's last name in
// what it wrote to the terminal; negative when it never came.
double timedStart(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int terminal = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::chdir(folder->path.c_str()) != 0) ::_exit(127);
        ::setenv("TERM", "xterm-256color", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Typed ahead: the title takes it as soon as it asks.
    (void)!::write(terminal, " ", 1);
    std::string out;
    char chunk[65536];
    bool came = false;
    while (!came) {
        const ssize_t n = ::read(terminal, chunk, sizeof chunk);
        if (n <= 0) break;
        // The name can be cut between two reads.
        out.erase(0, out.size() > shown.size() ? out.size() - shown.size() : 0);
        out.append(chunk, static_cast<std::size_t>(n));
        came = out.find(shown) != std::string::npos;
    }
    const auto end = std::chrono::steady_clock::now();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(terminal);
    folder->settle();
    return came ? std::chrono::duration<double>(end - start).count() : -1;
}

void timeStarts(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state) {
        const double seconds = timedStart(command);
        if (seconds < 0) {
            state.SkipWithError("the first page never came");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_Floor(benchmark::State& state) {
    timeStarts(state, {self, "--floor"});
}
void BM_Zuxl(benchmark::State& state) {
    const char* other = std::getenv("ZUXL");
    timeStarts(state, {other != nullptr && *other != '\0' ? other : ZUXL_PATH});
}
BENCHMARK(BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_Zuxl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

// The floor itself: the key taken as the launcher takes it, one read of the folder, one of
// the launcher file, and the name written; then it waits to be stopped, as the launcher does.
int floorStart() {
    termios raw{};
    if (::tcgetattr(STDIN_FILENO, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char key;
    (void)!::read(STDIN_FILENO, &key, 1);
    long names = 0;
    if (DIR* d = ::opendir(".")) {
        while (::readdir(d)) ++names;
        ::closedir(d);
    }
    std::string cfg;
    if (int fd = ::open("zuxl.cfg", O_RDONLY | O_CLOEXEC); fd >= 0) {
        char chunk[65536];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            cfg.append(chunk, static_cast<std::size_t>(n));
        ::close(fd);
    }
    std::printf("%s: %ld names, %zu bytes\r\n", std::string(shown).c_str(), names, cfg.size());
    std::fflush(stdout);
    ::pause();
    return 0;
}

class Reporter : public MedianReporter {
   public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        const bool ran =
            medians_.count("BM_Floor") && medians_.count("BM_Zuxl") && medians_["BM_Floor"] > 0;
        const double ratio = ran ? medians_["BM_Zuxl"] / medians_["BM_Floor"] : 0;
        met_ = ran && ratio <= target;
        std::printf(
            "zuxl start to the main screen with %d games: %.1f ms, %.2f x its floor of %.1f ms "
            "(at most %.2f x: %s)\n",
            cartridges, ran ? medians_["BM_Zuxl"] : 0.0, ratio, ran ? medians_["BM_Floor"] : 0.0,
            target, met_ ? "met" : "MISSED");
    }
    bool met() const { return met_; }

   private:
    bool met_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--floor") == 0) return floorStart();
    self = fs::canonical("/proc/self/exe").string();
    Folder made;
    folder = &made;
    Reporter reporter;
    const bool ran = runSideBySide(argc, argv, reporter);
    return ran && reporter.met() ? 0 : 1;
}
