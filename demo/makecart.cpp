// Writes Game Boy cartridge image files with a real header (title, cartridge type, sizes,
// header checksum) and filler code, for the demo folder and the tests. No game code: the
// images only have to look like cartridges to the launcher and the inventory maker.
//
//   makecart FILE TITLE [KIB]    one cartridge of KIB kibibytes (default 32)
//   makecart -l LIST DIR         one cartridge per line "NAME TITLE..." of LIST, into DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> cartridge(const std::string& title, long kib) {
    std::vector<unsigned char> rom(static_cast<std::size_t>(kib) * 1024, 0xFF);
    rom[0x100] = 0x00;  // nop; jp 0x150
    rom[0x101] = 0xC3;
    rom[0x102] = 0x50;
    rom[0x103] = 0x01;
    for (std::size_t i = 0; i < 16; ++i) rom[0x134 + i] = i < title.size() ? title[i] : 0;
    rom[0x144] = rom[0x145] = rom[0x146] = 0x00;  // no licensee, no Super Game Boy
    rom[0x147] = 0x00;                            // ROM only
    rom[0x148] = 0x00;                            // 32 KiB
    rom[0x149] = 0x00;                            // no RAM
    rom[0x14A] = 0x01;                            // not Japanese
    rom[0x14B] = 0x33;
    rom[0x14C] = 0x00;  // version
    unsigned char sum = 0;
    for (int i = 0x134; i <= 0x14C; ++i) sum = static_cast<unsigned char>(sum - rom[i] - 1);
    rom[0x14D] = sum;
    rom[0x150] = 0x18;  // jr -2: loop forever
    rom[0x151] = 0xFE;
    unsigned global = 0;
    for (std::size_t i = 0; i < rom.size(); ++i)
        if (i != 0x14E && i != 0x14F) global += rom[i];
    rom[0x14E] = static_cast<unsigned char>(global >> 8);
    rom[0x14F] = static_cast<unsigned char>(global);
    return rom;
}

bool write(const std::string& path, const std::string& title, long kib) {
    std::vector<unsigned char> rom = cartridge(title, kib);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    if (!out) std::fprintf(stderr, "makecart: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "-l") == 0) {
        std::ifstream list(argv[2]);
        if (!list) {
            std::fprintf(stderr, "makecart: cannot read %s\n", argv[2]);
            return 1;
        }
        std::string line;
        while (std::getline(list, line)) {
            std::size_t blank = line.find(' ');
            if (line.empty() || line[0] == '#' || blank == std::string::npos) continue;
            if (!write(std::string(argv[3]) + "/" + line.substr(0, blank), line.substr(blank + 1),
                       32))
                return 1;
        }
        return 0;
    }
    if (argc == 3 || argc == 4) {
        long kib = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 32;
        if (kib < 1) kib = 1;
        return write(argv[1], argv[2], kib) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: makecart FILE TITLE [KIB] | makecart -l LIST DIR\n");
    return 1;
}
