#include "dos/files.h"
#include "launcher/entry.h"

int main(int argc, char** argv) {
    dos::ignoreFileSizeSignal();
    return zuxlMain(argc, argv);
}
