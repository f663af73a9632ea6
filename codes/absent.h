// zuxcodes' command for the sections of zuxl.cfg whose cartridge is not in the cartridge folder:
// zuxl keeps them as they are, for the day the cartridge is back; the user may drop them.
#pragma once

#include <string>
#include <vector>

// Lists the sections without a cartridge (of the names given, or all); with remove, drops
// them from zuxl.cfg, written as the launcher writes it, unless dryRun, which only says what
// would go. The exit status: 0 when done, 1 when something could not be done.
int absentCommand(const std::vector<std::string>& names, bool remove, bool dryRun);
