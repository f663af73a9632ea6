// The terminal put back as we found it on every way out: the fatal and ending signals, a stop
// asked for from outside, std::terminate and exit; and the flags of hang-up and continue.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#include "dos/term/terminal.h"

namespace dos::backend {

char restoreText[512];
std::size_t restoreLength = 0;
termios savedTermios{};
int restoreFd = -1;
volatile sig_atomic_t restoreArmed = 0;
volatile sig_atomic_t hangupSignal = 0;
volatile sig_atomic_t continued = 0;

namespace {

std::terminate_handler previousTerminate = nullptr;

const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGINT};
// The other signals whose default action ends the program. SIGPIPE and SIGXFSZ are not among
// them: they are ignored, so that a write to a closed pipe or past a file-size limit fails like
// any other write and the save keeps the old file whole.
const int endingSignals[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Puts the terminal back as we found it. Async-signal-safe: write(2) and tcsetattr only.
void emergencyRestore() {
    if (!restoreArmed) return;
    restoreArmed = 0;
    std::size_t done = 0;
    while (done < restoreLength) {
        ssize_t n = ::write(restoreFd, restoreText + done, restoreLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(restoreFd, TCSANOW, &savedTermios);
}

void onFatalSignal(int sig) {
    int saved = errno;
    emergencyRestore();
    ::signal(sig, SIG_DFL);
    errno = saved;
    ::raise(sig);
}

// A stop asked for from outside (kill -TSTP): the terminal is given back, then the stop is
// taken by the default action, which the kernel drops where no shell could ever resume us (an
// orphaned process group); SIGSTOP would freeze us there for good.
void onStopRequest(int sig) {
    int saved = errno;
    bool armed = restoreArmed;
    emergencyRestore();
    restoreArmed = armed;
    continued = 1;
    struct sigaction stopDefault {
    }, ours{};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    ::sigaction(sig, &stopDefault, &ours);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, sig);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(sig);
    ::sigaction(sig, &ours, nullptr);
    errno = saved;
}

void onHangupSignal(int) {
    hangupSignal = 1;
}
void onContinue(int) {
    continued = 1;
}

void onTerminate() {
    emergencyRestore();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void onExit() {
    emergencyRestore();
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = SA_RESTART;  // poll() still returns early, which is what the flags need
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

// Every signal that would end the program restores the terminal first; one that was ignored
// when the program started stays ignored, as whoever started it asked.
void handleEndingSignals() {
    auto handleUnlessIgnored = [](int sig) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
        handle(sig, onFatalSignal);
    };
    for (int sig : endingSignals) handleUnlessIgnored(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handleUnlessIgnored(sig);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void installHandlers() {
    static bool installed = false;
    handleEndingSignals();
    // Installed after newterm, so that they replace ncurses' own handlers for these signals.
    for (int sig : fatalSignals) handle(sig, onFatalSignal);
    handle(SIGHUP, onHangupSignal);
    handle(SIGTERM, onHangupSignal);
    handle(SIGTSTP, onStopRequest);
    handle(SIGCONT, onContinue);
    if (installed) return;
    installed = true;
    std::atexit(onExit);
    previousTerminate = std::set_terminate(onTerminate);
}

}  // namespace dos::backend
