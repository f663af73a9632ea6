#include "dos/command.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>

#include "dos/backend.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/fdio.h"
#include "dos/files.h"
#include "dos/links.h"
#include "dos/lock.h"
#include "dos/mouse.h"

extern char** environ;

#if defined(__GLIBC__) && defined(__GLIBC_PREREQ)
#if __GLIBC_PREREQ(2, 34)
#define ZUX_HAVE_CLOSEFROM 1
#endif
#if __GLIBC_PREREQ(2, 32)
#define ZUX_HAVE_SIGABBREV 1
#endif
#endif
#ifndef ZUX_HAVE_CLOSEFROM
#define ZUX_HAVE_CLOSEFROM 0
#endif
#ifndef ZUX_HAVE_SIGABBREV
#define ZUX_HAVE_SIGABBREV 0
#endif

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
        struct sigaction ignore {};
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
// whatever the console backend has set up for itself, but for SIGPIPE: its output comes to a
// pipe of ours, and a program that outlives us (killed, say) must not die at its next line
// for that; it is told EPIPE instead.
void childSignals(posix_spawnattr_t& attr) {
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : parentIgnores)
        if (sig != SIGPIPE) sigaddset(&defaults, sig);
    sigaddset(&defaults, SIGXFSZ);  // the console ignores it for its own saves
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Where a run's private files go.
std::string tempDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir == '/' ? dir : "/tmp";
}

// A run folder is the prefix and the six letters or digits of mkdtemp; its lock file inside.
constexpr std::string_view runFolderPrefix = "zuxl-run.";
constexpr const char* runFolderLock = "ZUXL.LCK";

bool isRunFolderName(std::string_view name) {
    if (name.size() != runFolderPrefix.size() + 6 ||
        name.substr(0, runFolderPrefix.size()) != runFolderPrefix)
        return false;
    for (char c : name.substr(runFolderPrefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// How long a run folder may stand without its lock file held before it counts as left: far
// longer than a run takes to make the folder and lock it.
constexpr long runFolderSetupSeconds = 60;

// True for a folder of ours (itself, not a link) whose lock file of ours nobody holds. The
// lock is taken here only to look: the folder goes right after.
bool isDeadRunFolder(const std::string& dir) {
    struct stat st;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        now.tv_sec - st.st_mtim.tv_sec <= runFolderSetupSeconds)
        return false;
    std::string lockFile = dir + "/" + runFolderLock;
    int fd = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return dead;
}

// What the program said last: only the end of its output is kept, however much it writes, so a
// chatty program (or one that draws its frames on its output) costs a few kilobytes at most.
class OutputTail {
   public:
    void add(const char* bytes, std::size_t n) {
        text_.append(bytes, n);
        if (text_.size() > 2 * keep) text_.erase(0, text_.size() - keep);
    }
    // The last line that holds anything, whole, as CP437 that shows the characters the
    // program wrote in the locale's encoding, with control bytes shown as blanks so that it
    // cannot steer the terminal (a tab is a blank too).
    std::string lastLine() const {
        std::string text = text_.size() > keep ? text_.substr(text_.size() - keep) : text_;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        std::size_t start = text.find_last_of("\n\r");
        if (start != std::string::npos) text.erase(0, start + 1);
        // No byte of a multi-byte UTF-8 character is below 0x80.
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        return cp437FromName(text, backend::localeIsUtf8());
    }

   private:
    static constexpr std::size_t keep = 4096;
    std::string text_;
};

// Reads from fd what is there, for at most timeoutMs; false at its end (every writer gone).
bool readSome(int fd, OutputTail& tail, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0) return true;  // nothing yet, or a signal: look again
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    tail.add(buf, static_cast<std::size_t>(n));
    return true;
}

// Waits for the program to end while its output comes in. A program it started may hold the
// output open after it has ended; what is there then is read, and no more is waited for.
int waitReading(pid_t pid, int outFd, OutputTail& tail) {
    int status = 0;
    bool open = outFd >= 0;
    for (;;) {
        if (open) open = readSome(outFd, tail, 200);
        pid_t done = ::waitpid(pid, &status, open ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
    }
    if (open) {
        ::fcntl(outFd, F_SETFL, O_NONBLOCK);
        char buf[4096];
        for (ssize_t n; (n = ::read(outFd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
            if (n > 0) tail.add(buf, static_cast<std::size_t>(n));
    }
    return status;
}

// The child keeps only descriptors 0, 1 and 2 and the locks of the run (kept, ascending):
// whatever else we hold open (the terminal, its pipes, files of the C library) is none of its
// business.
void closeTheRest(posix_spawn_file_actions_t& actions, const std::vector<int>& kept) {
#if ZUX_HAVE_CLOSEFROM
    int from = STDERR_FILENO + 1;
    for (int fd : kept) {
        // A descriptor that is not open is no error here.
        for (; from < fd; ++from) posix_spawn_file_actions_addclose(&actions, from);
        from = fd + 1;
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, from);
#else
    (void)actions;
    rlimit lim{};
    int top = ::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY
                  ? static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 65536))
                  : 1024;
    for (int fd = STDERR_FILENO + 1; fd < top; ++fd) {
        int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
#endif
}

// The run's locks go open across the exec of the program just while it is started: they are
// close-on-exec at all other times, so that no other program we start holds them.
void closeOnExec(const std::vector<int>& fds, bool close) {
    for (int fd : fds) ::fcntl(fd, F_SETFD, close ? FD_CLOEXEC : 0);
}

}  // namespace

std::string signalName(int sig) {
#if ZUX_HAVE_SIGABBREV
    if (const char* abbrev = ::sigabbrev_np(sig)) return std::string("SIG") + abbrev;
#endif
    return std::to_string(sig);
}

bool endedByAbort(const RunResult& result) {
    return result.started && result.signal == SIGABRT;
}

RunFolder::~RunFolder() {
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dropFromPrograms(lock_);
    ::close(lock_);
}

Result RunFolder::create() {
    std::string name = tempDir() + "/" + std::string(runFolderPrefix) + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) return fromErrno(false);
    std::string lockFile = name + "/" + runFolderLock;
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Result failed = fromErrno(false);
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);
        return failed;
    }
    dir_ = name;
    lock_ = fd;
    // The run's programs hold the folder too: it is not left while DOSBox still has it mounted.
    keepInPrograms(fd);
    return {};
}

void removeDeadRunFolders() {
    const std::string top = tempDir();
    DIR* d = ::opendir(top.c_str());
    if (!d) return;
    std::vector<std::string> found;
    while (dirent* e = ::readdir(d))
        if (isRunFolderName(e->d_name)) found.push_back(top + "/" + e->d_name);
    ::closedir(d);
    for (const std::string& dir : found)
        if (isDeadRunFolder(dir)) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
}

std::string RunFolder::path(std::string_view name) const {
    // Before the folder exists, its pattern, so that a message can still say where.
    const std::string dir =
        dir_.empty() ? tempDir() + "/" + std::string(runFolderPrefix) + "XXXXXX" : dir_;
    return dir + "/" + std::string(name);
}

Result RunFolder::writeFile(std::string_view name, std::string_view bytes) {
    std::string file = path(name);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = fd >= 0 && writeAllAt(fd, bytes);
    Result written = fromErrno(ok);
    if (fd >= 0 && ::close(fd) != 0 && ok) written = fromErrno(false);
    return written;
}

Result RunFolder::makeFolder(std::string_view name) {
    return fromErrno(::mkdir(path(name).c_str(), 0700) == 0);
}

Result RunFolder::makeLink(std::string_view name, std::string_view target) {
    return fromErrno(::symlink(std::string(target).c_str(), path(name).c_str()) == 0);
}

std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 8; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string target = linkText(AT_FDCWD, at.c_str());
        if (target.empty()) break;
        if (target[0] != '/') {
            const std::size_t slash = at.find_last_of('/');
            target =
                (slash == std::string::npos ? std::string("./") : at.substr(0, slash + 1)) + target;
        }
        at = target;
    }
    // A link that leads nowhere is the emulator's to report by the name it was given.
    struct stat st;
    return ::stat(at.c_str(), &st) == 0 ? at : path;
}

bool ensureFolder(const std::string& path) {
    (void)::mkdir(path.c_str(), 0700);
    return isFolder(path);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Our environment with each NAME=value of extra in place of the name's own.
std::vector<std::string> withEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || x.starts_with(name);
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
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

Result canStart(std::string_view program, bool underDos) {
    if (!underDos && !findProgram(program).empty()) return {};
    // A bare name that is nowhere natively is still reported by what stands here.
    const std::string path = hostPath(program);
    struct stat st;
    if (program.empty() || ::stat(path.c_str(), &st) != 0) {
        const bool missing = program.empty() || errno == ENOENT || errno == ENOTDIR;
        return Result::failed(missing ? "not found" : std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return Result::failed("it is a folder, not a program");
    if (!S_ISREG(st.st_mode)) return Result::failed("it is no regular file");
    if (!underDos) return Result::failed("it is not executable (no x permission)");
    if (::access(path.c_str(), R_OK) != 0) return Result::failed(std::strerror(errno));
    return {};
}

RunResult runProgram(std::string_view program, const std::vector<std::string>& args,
                     std::string_view stdinText, bool withOutput,
                     const std::vector<std::string>& environment) {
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
    std::vector<std::string> envWords = withEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& w : envWords) envp.push_back(w.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    // The program's standard error (and with withOutput its standard output) comes back
    // through a pipe, of which only the end is kept.
    int outFds[2] = {-1, -1};
    bool captured = ::pipe2(outFds, O_CLOEXEC) == 0;
    if (captured && withOutput)
        posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (captured)
        posix_spawn_file_actions_adddup2(&actions, outFds[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The locks of the run stay held while the program lives, even past our own end.
    const std::vector<int> locks = keptInPrograms();
    closeTheRest(actions, locks);
    posix_spawnattr_t attr;
    childSignals(attr);

    present();
    backend::suspend();
    // While the program runs, a Ctrl-C or Ctrl-Backslash on the terminal is meant for it, not
    // for us (as with system()); a program that never reads its input must not stop us with
    // SIGPIPE. The child gets the default actions back (but SIGPIPE, see childSignals).
    SignalsIgnored ignored;
    pid_t pid = -1;
    closeOnExec(locks, false);
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(),
                           environment.empty() ? environ : envp.data());
    closeOnExec(locks, true);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (captured) ::close(outFds[1]);
    if (rc == 0) {
        feed(pipeFds[1], stdinText);
        ::close(pipeFds[1]);
        OutputTail tail;
        int status = waitReading(pid, captured ? outFds[0] : -1, tail);
        result.started = true;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.lastError = tail.lastLine();
    } else {
        ::close(pipeFds[1]);
        result.error = std::strerror(rc);
    }
    if (captured) ::close(outFds[0]);
    ignored.restore();
    backend::resume();
    mouseReleaseAll();
    invalidateScreen();
    return result;
}

}  // namespace dos
