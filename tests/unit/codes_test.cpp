// The cheat-code decoder and the Game Genie encoder: published codes both ways, the spellings a
// user types, malformed codes with their reasons, the RAM kinds, and the texts shown for them.
#include "cart/codes.h"

#include <gtest/gtest.h>

#include <string>

using namespace cart;

namespace {

constexpr int none = -1;

// Game Boy Game Genie codes as published, with what they are published to do.
struct Published {
    const char* code;
    std::uint16_t address;
    std::uint8_t value;
    int compare;
} const published[] = {
    {"0A1-B9F", 0x01B9, 0x0A, none},     {"068-5FF-E66", 0x085F, 0x06, 0x03},
    {"05D-49C-E62", 0x3D49, 0x05, 0x02}, {"418-50B-91B", 0x4850, 0x41, 0x5C},
    {"508-4FB-800", 0x484F, 0x50, 0x9A}, {"048-4EB-F76", 0x484E, 0x04, 0x07},
    {"BE0-37B-08C", 0x4037, 0xBE, 0xB9},
};

std::string encode(std::uint16_t address, std::uint8_t value, int compare) {
    return compare == none ? genieCode(address, value)
                           : genieCode(address, value, static_cast<std::uint8_t>(compare));
}

TEST(GenieCodes, PublishedCodesDecodeAndEncodeBothWays) {
    for (const Published& p : published) {
        Code code = decodeCode(p.code);
        ASSERT_TRUE(code.usable()) << p.code << ": " << code.why;
        EXPECT_EQ(code.kind, CodeKind::gameGenie) << p.code;
        EXPECT_EQ(code.address, p.address) << p.code;
        EXPECT_EQ(code.value, p.value) << p.code;
        EXPECT_EQ(code.hasCompare, p.compare != none) << p.code;
        if (p.compare != none) {
            EXPECT_EQ(code.compare, p.compare) << p.code;
        }
        EXPECT_EQ(encode(p.address, p.value, p.compare), p.code);
    }
}

// Every compare byte and a spread of addresses and values survive the encoder and the decoder,
// and every code the encoder makes passes the device's check.
TEST(GenieCodes, EncoderAndDecoderAgreeOnEveryCompareByte) {
    for (unsigned address : {0x0000u, 0x0100u, 0x3FFFu, 0x4000u, 0x4A5Cu, 0x7FFFu}) {
        for (unsigned compare = 0; compare < 256; ++compare) {
            const auto value = static_cast<std::uint8_t>(compare * 7 + 3);
            std::string text = genieCode(static_cast<std::uint16_t>(address), value,
                                         static_cast<std::uint8_t>(compare));
            Code code = decodeCode(text);
            ASSERT_TRUE(code.usable()) << text << ": " << code.why;
            EXPECT_EQ(code.address, address) << text;
            EXPECT_EQ(code.value, value) << text;
            EXPECT_EQ(code.compare, compare) << text;
            EXPECT_EQ(spelling(code), text);
        }
    }
    EXPECT_EQ(genieCode(0x8000, 0x00), "");
    EXPECT_EQ(genieCode(0xFFFF, 0x00, 0x00), "");
}

// How users type a code: any case, blanks around it, dashes left out. The spelling puts the
// dashes back and keeps a check digit that is not the usual one but one the device takes.
TEST(GenieCodes, AnyCaseWithOrWithoutDashes) {
    struct Case {
        const char* text;
        bool dashed;
        const char* spelt;
        std::uint16_t address;
    } cases[] = {
        {"068-5ff-e66", true, "068-5FF-E66", 0x085F},
        {"  068-5FF-E66\t", true, "068-5FF-E66", 0x085F},
        {"0685FFE66", false, "068-5FF-E66", 0x085F},
        {"068-5FFE66", false, "068-5FF-E66", 0x085F},
        {"0685FF-E66", false, "068-5FF-E66", 0x085F},
        {"068-5FF-E06", true, "068-5FF-E06", 0x085F},  // E XOR 0 is E: the device takes it
        {"0a1b9f", false, "0A1-B9F", 0x01B9},
    };
    for (const Case& c : cases) {
        Code code = decodeCode(c.text);
        ASSERT_TRUE(code.usable()) << c.text << ": " << code.why;
        EXPECT_EQ(code.address, c.address) << c.text;
        EXPECT_EQ(code.dashed, c.dashed) << c.text;
        EXPECT_EQ(spelling(code), c.spelt) << c.text;
        EXPECT_EQ(mgbaLimit(code), c.dashed ? MgbaLimit::none : MgbaLimit::dashes) << c.text;
    }
}

TEST(Codes, MalformedAndUnknownCodesSayWhy) {
    struct Case {
        const char* text;
        CodeKind kind;
        const char* why;
    } cases[] = {
        {"068-5FF-E6", CodeKind::gameGenie, "9 characters expected, got 8"},
        {"068-5FF-E669", CodeKind::gameGenie, "9 characters expected, got 10"},
        {"068-5FF-", CodeKind::gameGenie, "9 characters expected, got 6"},
        {"068-5F", CodeKind::gameGenie, "6 characters expected, got 5"},
        {"0685F", CodeKind::gameGenie, "6 characters expected, got 5"},
        {"068-5FY-E66", CodeKind::gameGenie, "Y is no hex digit"},
        {"068-5F\x82", CodeKind::gameGenie, "byte 82 is no hex digit"},
        {"068-5FF-EF6", CodeKind::gameGenie, "check character wrong"},  // E XOR F is 1
        {"068-5F7", CodeKind::gameGenie, "address 885F is not in 0000-7FFF"},
        {"068-5F0-E66", CodeKind::gameGenie, "address F85F is not in 0000-7FFF"},
        {"0163A5CO", CodeKind::gameShark, "O is no hex digit"},
        {"01C0A5-6Z", CodeKind::codebreaker, "Z is no hex digit"},
        {"C0A5:6", CodeKind::addressValue, "AAAA:VV expected"},
        {"C0A5:6Z", CodeKind::addressValue, "Z is no hex digit"},
        {"", CodeKind::empty, "no code"},
        {"   ", CodeKind::empty, "no code"},
        {"SXIOPO", CodeKind::unknown, "not a code this launcher knows"},  // another console's
        {"ABCD-EFGH", CodeKind::unknown, "not a code this launcher knows"},
        {"INFINITE", CodeKind::unknown, "not a code this launcher knows"},
        {"068--5FF", CodeKind::unknown, "not a code this launcher knows"},
        {"99 LIVES", CodeKind::unknown, "not a code this launcher knows"},
        // What the cheat databases hold besides codes: an Xploder's, and placeholders.
        {"$0d2a106e", CodeKind::unknown, "an Xploder code: no emulator here reads it"},
        {"$0D2A10", CodeKind::gameGenie, "$ is no hex digit"},
        {"XX1-0D8-E6A", CodeKind::gameGenie, "a placeholder: fill in XX"},
        {"0X1-0D8-E6A", CodeKind::gameGenie, "a placeholder: fill in X"},
        {"01XXF8D4", CodeKind::gameShark, "a placeholder: fill in XX"},
        {"01c0a5-xx", CodeKind::codebreaker, "a placeholder: fill in XX"},
        {"C0A5:XX", CodeKind::addressValue, "a placeholder: fill in XX"},
        {"MAX", CodeKind::unknown, "not a code this launcher knows"},
        {"XX1-0D8-E6Y", CodeKind::gameGenie, "X is no hex digit"},
    };
    for (const Case& c : cases) {
        Code code = decodeCode(c.text);
        EXPECT_FALSE(code.usable()) << c.text;
        EXPECT_EQ(code.kind, c.kind) << c.text;
        EXPECT_EQ(code.why, c.why) << c.text;
        EXPECT_EQ(spelling(code), "") << c.text;
        EXPECT_EQ(mgbaLimit(code), MgbaLimit::none) << c.text;
    }
}

TEST(Codes, RamCodesGiveBankValueAndAddress) {
    struct Case {
        const char* text;
        CodeKind kind;
        std::uint8_t bank;
        MgbaLimit mgba;
        const char* spelt;
    } cases[] = {
        {"0163A5C0", CodeKind::gameShark, 0x01, MgbaLimit::none, "0163A5C0"},
        {"9163a5c0", CodeKind::gameShark, 0x91, MgbaLimit::none, "9163A5C0"},
        {"01C0A5-63", CodeKind::codebreaker, 0x01, MgbaLimit::none, "01C0A5-63"},
        {"c0a5:63", CodeKind::addressValue, 0x00, MgbaLimit::colonValue, "C0A5:63"},
    };
    for (const Case& c : cases) {
        Code code = decodeCode(c.text);
        ASSERT_TRUE(code.usable()) << c.text << ": " << code.why;
        EXPECT_EQ(code.kind, c.kind) << c.text;
        EXPECT_EQ(code.address, 0xC0A5) << c.text;
        EXPECT_EQ(code.value, 0x63) << c.text;
        EXPECT_EQ(code.bank, c.bank) << c.text;
        EXPECT_EQ(mgbaLimit(code), c.mgba) << c.text;
        EXPECT_EQ(spelling(code), c.spelt) << c.text;
    }
    EXPECT_EQ(gameSharkCode(0xC0A5, 0x63), "0163A5C0");
}

// The sentence for the user and the summary beside the code in the menu, which must fit the
// 33 cells of a code description.
TEST(Codes, DescriptionsAndSummaries) {
    struct Case {
        const char* text;
        const char* description;
        const char* summary;
    } cases[] = {
        {"068-5FF-E66", "Game Genie: 03 at ROM 085F becomes 06", "ROM 085F: 03 -> 06"},
        {"0A1-B9F", "Game Genie: ROM 01B9 becomes 0A in every bank", "ROM 01B9: any -> 0A"},
        {"0163A5C0", "GameShark: write 63 to C0A5 (RAM bank 1)", "RAM C0A5 = 63 (bank 1)"},
        {"FF63A5C0", "GameShark: write 63 to C0A5 (RAM bank FF)", "RAM C0A5 = 63 (bank FF)"},
        {"01C0A5-63", "Codebreaker: write 63 to C0A5", "RAM C0A5 = 63"},
        {"C0A5:63", "VBA: write 63 to C0A5", "RAM C0A5 = 63"},
        {"068-5FF-EF6", "Game Genie: check character wrong", "check character wrong"},
        {"068-5F0-E66", "Game Genie: address F85F is not in 0000-7FFF",
         "address F85F is not in 0000-7FFF"},
        {"01C0A5-6Z", "Codebreaker: Z is no hex digit", "Z is no hex digit"},
        {"LIVES", "not a code this launcher knows", "not a code this launcher knows"},
        {"", "no code", "no code"},
        {"$0D2A106E", "an Xploder code: no emulator here reads it",
         "an Xploder code: no emulator here"},
        {"01XXF8D4", "GameShark: a placeholder: fill in XX", "a placeholder: fill in XX"},
    };
    for (const Case& c : cases) {
        Code code = decodeCode(c.text);
        EXPECT_EQ(describeCode(code), c.description) << c.text;
        EXPECT_EQ(codeSummary(code), c.summary) << c.text;
        EXPECT_LE(codeSummary(code).size(), codeSummaryWidth) << c.text;
    }
}

}  // namespace
