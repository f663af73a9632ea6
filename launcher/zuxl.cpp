// The launcher's globals; all start zero and live for the whole run.
#include "launcher/zuxl.h"

settings mainset;
settings cfgdef;
Text<80> exeName;
Text<80> gamePath;
Text<256> exePass;
std::vector<std::string> exeArgs;
gbfile* first;
gbfile* current;
