#include "codes/cfgchange.h"

#include "cart/launcherfile.h"
#include "codes/say.h"

CfgChange::~CfgChange() {
    if (lock_.isTaken()) lock_.release(true);
}

bool CfgChange::begin(bool dryRun, const std::string& after) {
    if (!dryRun && cart::lockcfg(lock_) == dos::RunLock::Take::held) {
        problem("ZUX Launcher is running in this folder: zuxl.cfg is left as it is (leave zuxl, " +
                after + ")");
        return false;
    }
    if (dos::Result read = readfolder(folder); !read) {
        problem(read.reason);
        return false;
    }
    if (keptasis(folder)) {
        problem("zuxl.cfg has game sections that cannot be read; it is left as it is");
        return false;
    }
    return true;
}

bool CfgChange::write(const std::string& text) {
    if (cart::changedsince(folder.stamp)) {
        problem("zuxl.cfg changed while zuxcodes read it: nothing is written (run it again)");
        return false;
    }
    if (dos::Result written = cart::writecfg(text); !written) {
        problem("zuxl.cfg cannot be written (" + written.reason + "); it is left as it was");
        return false;
    }
    return true;
}
