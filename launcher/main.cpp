#include "launcher/zuxl.h"

int main(int argc, char** argv) {
    return zuxlMain(argc, argv);
}
