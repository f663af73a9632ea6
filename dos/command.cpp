#include "dos/command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/mouse.h"

extern char** environ;

namespace dos {
namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Writes the whole text to fd, ignoring a reader that has gone (EPIPE).
void feed(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

const int parentIgnores[] = {SIGINT, SIGQUIT, SIGPIPE};

// Ignores parentIgnores until restore(), keeping the actions that were there.
class SignalsIgnored {
public:
    SignalsIgnored() {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(parentIgnores); ++i)
            ::sigaction(parentIgnores[i], &ignore, &old_[i]);
    }
    void restore() {
        for (std::size_t i = 0; i < std::size(parentIgnores); ++i)
            ::sigaction(parentIgnores[i], &old_[i], nullptr);
    }

private:
    struct sigaction old_[std::size(parentIgnores)];
};

// The child starts with no signal blocked and the default action for every signal we ignore,
// whatever the console backend has set up for itself.
void childSignals(posix_spawnattr_t& attr) {
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : parentIgnores) sigaddset(&defaults, sig);
    sigaddset(&defaults, SIGXFSZ);  // the console ignores it for its own saves
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

std::string findProgram(std::string_view program) {
    if (program.empty()) return {};
    if (program.find_first_of("\\/") != std::string_view::npos) {
        std::string path = hostPath(program);
        return isExecutableFile(path) ? path : std::string();
    }
    std::string here = hostPath(program);
    if (isExecutableFile(here)) return "./" + here;
    const char* pathVar = std::getenv("PATH");
    std::string_view dirs = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::string candidate = std::string(dir) + "/" + std::string(program);
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

RunResult runProgram(std::string_view program, const std::vector<std::string>& args,
                     std::string_view stdinText) {
    RunResult result;
    std::string path = findProgram(program);
    if (path.empty()) {
        result.error = exists(program) ? "not executable" : "not found";
        return result;
    }
    std::vector<std::string> words;
    words.emplace_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    childSignals(attr);

    present();
    backend::suspend();
    // While the program runs, a Ctrl-C or Ctrl-Backslash on the terminal is meant for it, not
    // for us (as with system()); a program that never reads its input must not stop us with
    // SIGPIPE. The child gets the default actions back.
    SignalsIgnored ignored;
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[0]);
    if (rc == 0) {
        feed(pipeFds[1], stdinText);
        ::close(pipeFds[1]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.started = true;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        ::close(pipeFds[1]);
        result.error = std::strerror(rc);
    }
    ignored.restore();
    backend::resume();
    mouseReleaseAll();
    invalidateScreen();
    return result;
}

}  // namespace dos
