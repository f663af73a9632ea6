// placeholder
#include "launcher/roads.h"
bool isretroarch(std::string_view) { return false; }
dos::Result retroarchrunnable() { return {}; }
void runretroarch(RunStatus, RunReport&) {}
