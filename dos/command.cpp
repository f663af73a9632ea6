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

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/mouse.h"

extern char** environ;

namespace dos {
namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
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

    present();
    backend::suspend();
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (rc == 0) {
        // A child that never reads its input must not stop us with SIGPIPE.
        struct sigaction ignore{}, old{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &old);
        feed(pipeFds[1], stdinText);
        ::close(pipeFds[1]);
        ::sigaction(SIGPIPE, &old, nullptr);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.started = true;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        ::close(pipeFds[1]);
        result.error = std::strerror(rc);
    }
    backend::resume();
    mouseReleaseAll();
    invalidateScreen();
    return result;
}

}  // namespace dos
