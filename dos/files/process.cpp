// What the file services settle for the program as a whole: whether its output goes to a
// terminal, and what a write past the file-size limit does.
#include <signal.h>
#include <unistd.h>

#include "dos/files.h"

namespace dos {

bool stdoutIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace dos
