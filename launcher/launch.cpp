// The emulator launch's start-up half: putting back an option file left aside by a run that
// never finished.
#include "dos/files.h"
#include "launcher/zuxl.h"

void recoverOptionFile() {
    Text<120> optionFile = newname(exeName, "cfg");
    Text<120> backup = newname(exeName, "gfc");
    if (!fileExists(backup)) return;
    // The option file beside a backup is the generated one of the interrupted run.
    if (fileExists(optionFile)) dos::removeFile(optionFile);
    dos::renameFile(backup, optionFile);
}
