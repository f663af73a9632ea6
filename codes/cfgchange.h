// A change of zuxl.cfg made as the import makes one: the folder's lock taken before the file
// is read (not for a dry run, which writes nothing), a file that the launcher would leave as it
// is refused, and the new text written with the launcher's writer only when the file is still
// the one that was read. Each step says on standard error why it refused.
#pragma once

#include <string>

#include "codes/cfgfolder.h"
#include "dos/lock.h"

class CfgChange {
   public:
    CfgChange() = default;
    CfgChange(const CfgChange&) = delete;
    CfgChange& operator=(const CfgChange&) = delete;
    // Releases the lock and deletes its file, as the launcher does.
    ~CfgChange();

    // Takes the lock (unless dryRun), reads the folder and refuses a zuxl.cfg with sections
    // that cannot be read; false when the change cannot be made. after: what the user should do
    // once zuxl has ended ("then import").
    bool begin(bool dryRun, const std::string& after);
    // Writes text as zuxl.cfg; false, with nothing written, when it changed since it was read
    // or cannot be written.
    bool write(const std::string& text);

    CfgFolder folder;

   private:
    dos::RunLock lock_;
};
