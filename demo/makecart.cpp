// Writes Game Boy cartridge image files that a real emulator starts, for the demo folder and the
// tests: a real header (the logo every cartridge carries, title, cartridge type, sizes, header
// and global checksums) and a small program that shows the four background shades as four
// vertical bands, lightest on the left. Every frame the program reads the band order (a
// palette byte) from bank 0, so that a Game Genie code on that byte visibly takes effect:
//
//   1B2-60F-7F9   0x0260: 0xE4 -> 0x1B, the bands in reverse order
//
// (A code ABC-DEF-GHI: AB the new byte; FCDE the address, F complemented; GI the byte it
// replaces, xor 0xBA and rotated left by two; H is G xor 8, which the Game Genie checks.)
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

// The logo that the boot ROM compares before it starts a cartridge; emulators look for it too.
constexpr unsigned char logo[48] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E,
};

// Where the program's data lies in bank 0; the demo's Game Genie code names shadesAt.
constexpr std::size_t programAt = 0x150, tilesAt = 0x200, mapRowAt = 0x240, shadesAt = 0x260;
constexpr unsigned char shades = 0xE4;  // colour n shows shade n: the bands light to dark

// clang-format off
// The program, from 0x150. The boot ROM (or the emulator that skips it) leaves the screen on.
// It waits for the vertical blank to switch the screen off, copies four tiles (one of each
// colour) and a background map of four bands, switches the screen on, and then sets the
// palette from shadesAt once a frame, forever. Jumps are relative to the next instruction.
constexpr unsigned char program[] = {
    0xF3,              // 0150 di                  no interrupts: the program polls
    0x31, 0xFE, 0xFF,  // 0151 ld sp,$FFFE         the stack at the top of high RAM
    0xF0, 0x40,        // 0154 ldh a,[$FF40]       LCDC
    0xCB, 0x7F,        // 0156 bit 7,a             the screen is on?
    0x28, 0x06,        // 0158 jr z,$0160          off: VRAM is free already
    0xF0, 0x44,        // 015A ldh a,[$FF44]       LY, the line being drawn
    0xFE, 0x90,        // 015C cp 144              the first line of the vertical blank
    0x20, 0xFA,        // 015E jr nz,$015A         the screen goes off only in the blank
    0xAF,              // 0160 xor a
    0xE0, 0x40,        // 0161 ldh [$FF40],a       screen off: VRAM may be written
    0x21, 0x00, 0x80,  // 0163 ld hl,$8000         tile data
    0x11, 0x00, 0x02,  // 0166 ld de,tilesAt
    0x06, 0x40,        // 0169 ld b,64             four tiles of 16 bytes
    0xCD, 0x9A, 0x01,  // 016B call copy
    0x21, 0x00, 0x98,  // 016E ld hl,$9800         the background map, 32 rows of 32
    0x0E, 0x20,        // 0171 ld c,32             rows to go
    0x11, 0x40, 0x02,  // 0173 ld de,mapRowAt      every row alike: vertical bands
    0x06, 0x20,        // 0176 ld b,32
    0xCD, 0x9A, 0x01,  // 0178 call copy
    0x0D,              // 017B dec c
    0x20, 0xF5,        // 017C jr nz,$0173
    0xAF,              // 017E xor a
    0xE0, 0x42,        // 017F ldh [$FF42],a       SCY = 0
    0xE0, 0x43,        // 0181 ldh [$FF43],a       SCX = 0
    0x3E, 0x91,        // 0183 ld a,$91            screen on, background on, tiles at $8000,
    0xE0, 0x40,        // 0185 ldh [$FF40],a       map at $9800
    0xF0, 0x44,        // 0187 ldh a,[$FF44]       frame: wait for the vertical blank
    0xFE, 0x90,        // 0189 cp 144
    0x20, 0xFA,        // 018B jr nz,$0187
    0xFA, 0x60, 0x02,  // 018D ld a,[shadesAt]     read anew every frame: a code may patch it
    0xE0, 0x47,        // 0190 ldh [$FF47],a       BGP, the background palette
    0xF0, 0x44,        // 0192 ldh a,[$FF44]       wait for the blank's first line to pass,
    0xFE, 0x90,        // 0194 cp 144              so that the next frame waits for the next
    0x28, 0xFA,        // 0196 jr z,$0192          blank
    0x18, 0xED,        // 0198 jr $0187            the next frame
    0x1A,              // 019A copy: ld a,[de]     b bytes from de to hl
    0x13,              // 019B inc de
    0x22,              // 019C ld [hl+],a
    0x05,              // 019D dec b
    0x20, 0xFA,        // 019E jr nz,copy
    0xC9,              // 01A0 ret
};
// clang-format on
// The addresses in the comments and the operands that name the data hold only together.
static_assert(programAt + sizeof program == 0x1A1 && 0x1A1 <= tilesAt);
static_assert(program[0x18E - programAt] == (shadesAt & 0xFF) &&
              program[0x18F - programAt] == shadesAt >> 8);

void put(std::vector<unsigned char>& rom, std::size_t at, const unsigned char* bytes,
         std::size_t count) {
    for (std::size_t i = 0; i < count && at + i < rom.size(); ++i) rom[at + i] = bytes[i];
}

// Tile n is filled with colour n: each of its eight rows is a low byte (bit 0 of the colour of
// each pixel) and a high byte (bit 1).
void tiles(std::vector<unsigned char>& rom) {
    unsigned char data[64];
    for (int n = 0; n < 4; ++n)
        for (int row = 0; row < 8; ++row) {
            data[n * 16 + row * 2] = n & 1 ? 0xFF : 0x00;
            data[n * 16 + row * 2 + 1] = n & 2 ? 0xFF : 0x00;
        }
    put(rom, tilesAt, data, sizeof data);
    // The screen shows 20 of the 32 columns: four bands of five tiles, colour 0 to 3.
    unsigned char row[32];
    for (int column = 0; column < 32; ++column)
        row[column] = static_cast<unsigned char>(column < 20 ? column / 5 : 0);
    put(rom, mapRowAt, row, sizeof row);
    put(rom, shadesAt, &shades, 1);
}

std::vector<unsigned char> cartridge(const std::string& title, long kib) {
    std::vector<unsigned char> rom(static_cast<std::size_t>(kib) * 1024, 0xFF);
    const unsigned char entry[] = {0x00, 0xC3, 0x50, 0x01};  // nop; jp $0150
    put(rom, 0x100, entry, sizeof entry);
    put(rom, 0x104, logo, sizeof logo);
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
    put(rom, programAt, program, sizeof program);
    tiles(rom);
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

const char* const usage =
    "Usage: makecart FILE TITLE [KIB]  a cartridge of KIB kibibytes (default 32)\n"
    "       makecart -l LIST DIR       one for each line NAME TITLE of LIST, in DIR\n";

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        std::fputs(
            "Writes Game Boy cartridge images that a real emulator starts: four bands of\n"
            "shades, which the Game Genie code 1B2-60F-7F9 shows in reverse order.\n"
            "\n"
            "Exit status: 0 when every cartridge is written, 1 otherwise.\n",
            stdout);
        return 0;
    }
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
    std::fputs(usage, stderr);
    return 1;
}
