// Codes held against small cartridge images: a code that fits, one for another revision, one
// past the end of a small file, the 6-character form, the RAM kinds, and what mGBA 0.10 makes
// of a code that fits; then the one read of a cartridge file.
#include "cart/codecheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/unit/cartbytes.h"
#include "tests/unit/tempfolder.h"

using namespace cart;

namespace {

// An image of size bytes of FF with the given bytes set.
std::vector<std::uint8_t> image(std::size_t size, const std::map<std::size_t, std::uint8_t>& set) {
    std::vector<std::uint8_t> bytes(size, 0xFF);
    for (const auto& [at, byte] : set) bytes[at] = byte;
    return bytes;
}

// Two banks. 4A5C holds 3A only in bank 1, the last; 4B00 holds 77 in bank 1 and, at its
// offset, in bank 0 as well.
const std::vector<std::uint8_t> twoBanks =
    image(0x8000, {{0x01B9, 0x55}, {0x4A5C, 0x3A}, {0x4B00, 0x77}, {0x0B00, 0x77}});
// Four banks: 4A5C holds 22 in bank 2 and 3A in bank 3, the last.
const std::vector<std::uint8_t> fourBanks =
    image(0x10000, {{0x4A5C, 0x11}, {0x8A5C, 0x22}, {0xCA5C, 0x3A}});
const std::vector<std::uint8_t> oneBank = image(0x4000, {{0x01B9, 0x55}});

std::string gg(std::uint16_t address, std::uint8_t value, std::uint8_t compare) {
    return genieCode(address, value, compare);
}

TEST(CodeCheck, OutcomesAgainstSmallCartridges) {
    struct Case {
        const std::vector<std::uint8_t>* cart;
        std::string text;
        CodeFit fit;
        MgbaLimit mgba;
        std::string instead, message;
    } cases[] = {
        {&twoBanks, gg(0x01B9, 0x99, 0x55), CodeFit::fits, MgbaLimit::none, "", "fits"},
        {&twoBanks, genieCode(0x01B9, 0x99), CodeFit::fits, MgbaLimit::none, "", "fits"},
        {&twoBanks, genieCode(0x4A5C, 0x00), CodeFit::fits, MgbaLimit::none, "", "fits"},
        {&twoBanks, gg(0x01B9, 0x99, 0x56), CodeFit::notFound, MgbaLimit::none, "",
         "compare byte 56 not found at 01B9 (another revision?)"},
        {&twoBanks, gg(0x4A5C, 0x00, 0x3B), CodeFit::notFound, MgbaLimit::none, "",
         "compare byte 3B not found at 4A5C (another revision?)"},
        // mGBA 0.10 looks for the compare byte of 4A5C in bank 0 only here.
        {&twoBanks, gg(0x4A5C, 0x00, 0x3A), CodeFit::fits, MgbaLimit::lastBank, "00A-5CB",
         "fits, but mGBA 0.10 does not apply it; use the 6-character code 00A-5CB"},
        {&twoBanks, gg(0x4B00, 0x00, 0x77), CodeFit::fits, MgbaLimit::bankZero, "00B-00B",
         "fits, but mGBA 0.10 changes 0B00 in bank 0 instead; use the 6-character code "
         "00B-00B"},
        {&twoBanks, "991B9FB3F", CodeFit::fits, MgbaLimit::dashes, "991-B9F-B3F",
         "fits, but mGBA 0.10 reads it only as 991-B9F-B3F"},
        // A switchable bank past the first is searched too; mGBA never searches the last one,
        // and there the 6-character code would change bank 1 in mGBA.
        {&fourBanks, gg(0x4A5C, 0x00, 0x22), CodeFit::fits, MgbaLimit::none, "", "fits"},
        {&fourBanks, gg(0x4A5C, 0x00, 0x3A), CodeFit::fits, MgbaLimit::lastBank, "",
         "fits, but mGBA 0.10 does not apply it (it never looks in the last bank)"},
        {&fourBanks, gg(0x4A5C, 0x00, 0x33), CodeFit::notFound, MgbaLimit::none, "",
         "compare byte 33 not found at 4A5C (another revision?)"},
        {&oneBank, gg(0x01B9, 0x99, 0x55), CodeFit::fits, MgbaLimit::none, "", "fits"},
        {&oneBank, genieCode(0x4A5C, 0x00), CodeFit::outside, MgbaLimit::none, "",
         "address 4A5C outside the cartridge (16384 bytes)"},
        {&oneBank, gg(0x4000, 0x00, 0xFF), CodeFit::outside, MgbaLimit::none, "",
         "address 4000 outside the cartridge (16384 bytes)"},
        {&twoBanks, "0163A5C0", CodeFit::notGenie, MgbaLimit::none, "",
         "not checked against the cartridge"},
        {&twoBanks, "C0A5:63", CodeFit::notGenie, MgbaLimit::colonValue, "0163A5C0",
         "not checked against the cartridge; mGBA 0.10 writes C0 instead of 63: use the "
         "GameShark code 0163A5C0"},
        {&twoBanks, "068-5FF-E6", CodeFit::malformed, MgbaLimit::none, "",
         "9 characters expected, got 8"},
        {&twoBanks, "", CodeFit::malformed, MgbaLimit::none, "", "no code"},
        {&twoBanks, "SXIOPO", CodeFit::unknown, MgbaLimit::none, "",
         "not a code this launcher knows"},
    };
    for (const Case& c : cases) {
        CodeCheck check = checkCode(c.text, *c.cart);
        std::string where = c.text + " in " + std::to_string(c.cart->size()) + " bytes";
        EXPECT_EQ(check.fit, c.fit) << where;
        EXPECT_EQ(check.mgba, c.mgba) << where;
        EXPECT_EQ(check.instead, c.instead) << where;
        EXPECT_EQ(check.message, c.message) << where;
    }
}

// The code offered instead is the same change: a 6-character code for the address and value.
TEST(CodeCheck, TheCodeOfferedForMgbaIsTheSameChange) {
    CodeCheck check = checkCode(gg(0x4A5C, 0x5D, 0x3A), twoBanks);
    Code offered = decodeCode(check.instead);
    ASSERT_TRUE(offered.usable()) << check.instead;
    EXPECT_FALSE(offered.hasCompare);
    EXPECT_EQ(offered.address, 0x4A5C);
    EXPECT_EQ(offered.value, 0x5D);
}

TEST(CodeCheck, EmptyImageHoldsNoAddress) {
    EXPECT_EQ(checkCode(gg(0x0000, 0x00, 0xFF), {}).fit, CodeFit::outside);
    EXPECT_EQ(checkCode("0163A5C0", {}).fit, CodeFit::notGenie);
}

// What stands in a run's way: the same outcomes as the check, but a RAM code is no trouble;
// AAAA:VV reaches no emulator but mGBA, and mGBA gets every code spelt as it applies it, so only
// what it does with the cartridge's banks is left of its limits.
TEST(CodeCheck, TroublesForARun) {
    struct Case {
        std::string text;
        Emulator emulator;
        std::string trouble;
    } cases[] = {
        {gg(0x01B9, 0x99, 0x55), Emulator::mgba, ""},
        {gg(0x01B9, 0x99, 0x56), Emulator::other,
         "compare byte 56 not found at 01B9 (another revision?)"},
        {genieCode(0x4A5C, 0x00), Emulator::mgba, ""},
        {"068-5FF-E6", Emulator::other, "Game Genie: 9 characters expected, got 8"},
        {"SXIOPO", Emulator::other, "not a code this launcher knows"},
        {"0163A5C0", Emulator::mgba, ""},
        {"C0A5:63", Emulator::other,
         "the launcher passes no code with \":\" to an emulator; use the GameShark code 0163A5C0"},
        {"C0A5:63", Emulator::mgba, ""},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::other, ""},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::mgba,
         "fits, but mGBA 0.10 does not apply it; use the 6-character code 00A-5CB"},
        {"991B9FB3F", Emulator::other, ""},
        {"991B9FB3F", Emulator::mgba, ""},
        // mednafen and Gambatte look in every bank and get every usable code as they read it.
        {gg(0x4A5C, 0x00, 0x3A), Emulator::mednafen, ""},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::gambatte, ""},
        {"991B9FB3F", Emulator::mednafen, ""},
        {"C0A5:63", Emulator::mednafen, ""},
        {"C0A5:63", Emulator::gambatte, ""},
        {gg(0x01B9, 0x99, 0x56), Emulator::mednafen,
         "compare byte 56 not found at 01B9 (another revision?)"},
        {"068-5FF-E6", Emulator::gambatte, "Game Genie: 9 characters expected, got 8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runproblem(checkCode(c.text, twoBanks), c.emulator), c.trouble)
            << c.text << " on " << int(c.emulator);

    // Of a cartridge that could not be read only the text counts: no fit is claimed or denied.
    CartImage unread;
    unread.why = "No such file or directory";
    const Case unreadCases[] = {
        {gg(0x01B9, 0x99, 0x56), Emulator::other, ""},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::mgba, ""},
        {"068-5FF-E6", Emulator::other, "Game Genie: 9 characters expected, got 8"},
        {"C0A5:63", Emulator::other,
         "the launcher passes no code with \":\" to an emulator; use the GameShark code 0163A5C0"},
        {"C0A5:63", Emulator::mgba, ""},
        {"991B9FB3F", Emulator::mgba, ""},
    };
    for (const Case& c : unreadCases)
        EXPECT_EQ(runproblem(decodeCode(c.text), unread, c.emulator), c.trouble)
            << c.text << " on " << int(c.emulator) << ", unread";
    CartImage read;
    read.bytes = twoBanks;
    EXPECT_EQ(runproblem(decodeCode(gg(0x01B9, 0x99, 0x56)), read, Emulator::other),
              "compare byte 56 not found at 01B9 (another revision?)");
}

// What the user is told of a code that works: Gambatte's RAM codes wait for the vertical
// blank interrupt; the mGBA hints of a check are mGBA's alone.
TEST(CodeCheck, NotesAndVerdictsPerEmulator) {
    const std::string note =
        "Gambatte writes it only while the game takes the vertical blank interrupt";
    struct Case {
        std::string text;
        Emulator emulator;
        std::string note, verdict;
    } cases[] = {
        {"0163A5C0", Emulator::gambatte, note, "not checked against the cartridge"},
        {"C0A5:63", Emulator::gambatte, note, "not checked against the cartridge"},
        {"C0A5:63", Emulator::mednafen, "", "not checked against the cartridge"},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::gambatte, "", "fits"},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::mednafen, "", "fits"},
        {gg(0x4A5C, 0x00, 0x3A), Emulator::mgba, "",
         "fits, but mGBA 0.10 does not apply it; use the 6-character code 00A-5CB"},
        {"0163A5C0", Emulator::mgba, "", "not checked against the cartridge"},
        {"SXIOPO", Emulator::gambatte, "", "not a code this launcher knows"},
    };
    for (const Case& c : cases) {
        const CodeCheck check = checkCode(c.text, twoBanks);
        EXPECT_EQ(runnote(check, c.emulator), c.note) << c.text << " on " << int(c.emulator);
        EXPECT_EQ(verdict(check, c.emulator), c.verdict) << c.text << " on " << int(c.emulator);
    }
}

TEST(CodeCheck, EmulatorsAreKnownByTheirBaseNames) {
    struct Case {
        const char* name;
        Emulator emulator;
    } cases[] = {
        {"/usr/games/mednafen", Emulator::mednafen},
        {"MEDNAFEN", Emulator::mednafen},
        {"retroarch", Emulator::gambatte},
        {"/usr/bin/RetroArch", Emulator::gambatte},
        {"mgba-qt", Emulator::mgba},
        {"mednafen.exe", Emulator::other},
        {"retroarch-x", Emulator::other},
        {"zux-dos.exe", Emulator::other},
    };
    for (const Case& c : cases) EXPECT_EQ(emulatorOf(c.name), c.emulator) << c.name;
}

TEST(CodeCheck, MgbaIsKnownByItsBaseName) {
    for (const char* name : {"mgba", "MGBA", "/usr/games/mgba", "C:\\EMU\\mGBA-Qt", "./mgba-qt"})
        EXPECT_TRUE(isMgbaProgram(name)) << name;
    for (const char* name : {"", "mgba.exe", "zux-dos.exe", "mgba/zux-dos", "mgba-sdl"})
        EXPECT_FALSE(isMgbaProgram(name)) << name;
}

class ReadCartridge : public ::testing::Test {
   protected:
    TempFolder folder_{"codecheck-test"};

    static void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(ReadCartridge, ReadsTheWholeFileByItsDosName) {
    // Not a whole number of banks, so that a read that stops at a bank would show.
    std::vector<std::uint8_t> bytes = image(0x8000 + 5, {{0x4A5C, 0x3A}, {0x8004, 0x42}});
    std::filesystem::create_directory("Carts");
    write("Carts/Game1.gb", bytes);
    CartImage cart = readCartridge("CARTS\\GAME1.GB");
    ASSERT_TRUE(cart.read()) << cart.why;
    EXPECT_EQ(cart.bytes, bytes);
    EXPECT_EQ(checkCode(gg(0x4A5C, 0x00, 0x3A), cart.bytes).fit, CodeFit::fits);
}

TEST_F(ReadCartridge, SaysWhyAFileCannotBeRead) {
    std::filesystem::create_directory("FOLDER.GB");
    // A sparse file: nothing of it is ever read.
    std::ofstream("HUGE.GB").close();
    std::filesystem::resize_file("HUGE.GB", largestCartridge + 1);
    write("EMPTY.GB", {});
    struct Case {
        const char* name;
        std::string why;
    } cases[] = {
        {"MISSING.GB", "No such file or directory"},
        {"FOLDER.GB", "Is a directory"},
        {"HUGE.GB", "larger than 8 MB: no Game Boy cartridge"},
    };
    for (const Case& c : cases) {
        CartImage cart = readCartridge(c.name);
        EXPECT_FALSE(cart.read()) << c.name;
        EXPECT_EQ(cart.why, c.why) << c.name;
        EXPECT_TRUE(cart.bytes.empty()) << c.name;
    }
    CartImage empty = readCartridge("EMPTY.GB");
    EXPECT_TRUE(empty.read()) << empty.why;
    EXPECT_TRUE(empty.bytes.empty());
}

// The header's colour flag, from the bytes and from the file's header alone: only 0xC0 in a
// real header says "for a Game Boy Color only"; a file that is no cartridge says nothing.
TEST_F(ReadCartridge, AGameBoyColorOnlyCartridgeIsToldByItsHeader) {
    auto bytesOf = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    std::string badSum = launchertest::cartridgeBytes("ZELDA", 0xC0);
    badSum[0x14D] = static_cast<char>(badSum[0x14D] + 1);
    std::string noise(0x8000, '\xC0');
    struct Case {
        const char* what;
        std::string bytes;
        bool colourOnly;
    } cases[] = {
        {"for the Game Boy Color only", launchertest::cartridgeBytes("ZELDA", 0xC0), true},
        {"for both", launchertest::cartridgeBytes("ZELDA", 0x80), false},
        {"for the older Game Boy", launchertest::cartridgeBytes("TETRIS"), false},
        {"a wrong header checksum", badSum, false},
        {"bytes that are no header", noise, false},
        {"a file that ends in its header",
         launchertest::cartridgeBytes("ZELDA", 0xC0).substr(0, 0x14D), false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) {
        write("GAME.GB", bytesOf(c.bytes));
        EXPECT_EQ(colourOnly(bytesOf(c.bytes)), c.colourOnly) << c.what;
        EXPECT_EQ(colourOnly(std::string_view("game.gb")), c.colourOnly) << c.what << ", by name";
    }
    EXPECT_FALSE(colourOnly(std::string_view("MISSING.GB")));
}

}  // namespace
