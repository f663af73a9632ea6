// The roads' table and the private files of the mednafen and RetroArch roads, byte for byte:
// gb.cht with its MD5 section and decoded codes, the palette bytes, RetroArch's cheats, core
// options, palette and configuration in their order; MD5 itself against its known digests.
#include "launcher/roads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cart/md5.h"
#include "launcher/mednafen.h"
#include "launcher/options.h"
#include "launcher/retroarch.h"
#include "tests/unit/launcher_fixture.h"

namespace {

using Args = std::vector<std::string>;

std::string md5Of(std::string_view text) {
    return cart::md5Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

class Roads : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        session.exeName = "none.exe";
        filldefault(session, 0);
        builtin = session.mainset;
        game = launchertest::addGame(session, "GAME.GB");
    }
    void code(int slot, const char* text, const char* description, bool on = true) {
        game->genieCode[slot] = text;
        game->genieDiz[slot] = description;
        game->genieActive[slot] = on ? 1 : 0;
    }
    settings builtin;
    gbfile* game = nullptr;
};

TEST(Md5, KnownDigestsAcrossTheBlockEdges) {
    struct Case {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(md5Of(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(RoadTable, EachProgramFindsItsRoad) {
    struct Case {
        const char* program;
        const char* road;
    } cases[] = {
        {"/usr/games/mednafen", "mednafen"},
        {"MEDNAFEN", "mednafen"},
        {"retroarch", "RetroArch"},
        {"/usr/bin/RetroArch", "RetroArch"},
        {"mgba-qt", "mGBA"},
        {"zux-dos", "option file"},
        {"mednafen-x", "option file"},
        {"bin/retroarch.sh", "option file"},
    };
    for (const Case& c : cases) EXPECT_STREQ(roadfor(c.program).name, c.road) << c.program;
}

// gb.cht: the run's codes decoded in mednafen's form (hexadecimal bytes), C with the compare
// byte, S without, R for a RAM write, each with its empty conditions line, under the section
// of the cartridge's MD5; the user's cheats of that game after them, their other sections as
// they stand; with no code on, the user's file as it is.
TEST_F(Roads, MednafensCheatsFileHoldsTheDecodedCodesUnderTheCartridgesMd5) {
    const std::string md5 = "b1d3453d73ae0e3b224f1d74fe04dd3a";
    code(0, "1b2-60f-7f9", "Lives");
    code(1, "00A-5CB", "");
    code(2, "0163A5C0", "Ammo\x01 \x82");
    code(3, "C0C1:05", "Off", false);
    code(4, "C0C2:07", "Raw");
    code(5, "XYZ", "Junk");
    const std::string theirs =
        "[0123456789abcdef0123456789abcdef] Other\r\nR A 1 L 0 0000c000 01 Theirs\r\n\r\n"
        "[B1D3453D73AE0E3B224F1D74FE04DD3A] Asterox\nS I 1 L 0 00000100 00 Mine\n\n";
    EXPECT_EQ(mednafenCheats(*game, md5, "ASTEROX", theirs),
              "[b1d3453d73ae0e3b224f1d74fe04dd3a] ASTEROX\n"
              "C A 1 L 0 00000260 1b e4 Lives\n\n"
              "S A 1 L 0 00004a5c 00 Code 1\n\n"
              "R A 1 L 0 0000c0a5 63 Ammo  ?\n\n"
              "R A 1 L 0 0000c0c2 07 Raw\n\n"
              "S I 1 L 0 00000100 00 Mine\n\n"
              "[0123456789abcdef0123456789abcdef] Other\r\nR A 1 L 0 0000c000 01 Theirs\r\n\r\n");
    EXPECT_EQ(mednafenCheats(*game, md5, "ASTEROX", ""),
              "[b1d3453d73ae0e3b224f1d74fe04dd3a] ASTEROX\n"
              "C A 1 L 0 00000260 1b e4 Lives\n\n"
              "S A 1 L 0 00004a5c 00 Code 1\n\n"
              "R A 1 L 0 0000c0a5 63 Ammo  ?\n\n"
              "R A 1 L 0 0000c0c2 07 Raw\n\n");
    for (int slot = 0; slot < 6; ++slot) game->genieActive[slot] = 0;
    EXPECT_EQ(mednafenCheats(*game, md5, "ASTEROX", theirs), theirs);
}

// The palette file: the background's four colours as RGB bytes (the window's where the regular
// one is left), 36 bytes once a sprite colour is set; a colour left to mednafen is the user's
// own palette's, else mednafen's own shade; nothing without a colour.
TEST_F(Roads, MednafensPaletteIsRgbBytes) {
    auto bytes = [](std::initializer_list<std::uint32_t> colours) {
        std::string out;
        for (std::uint32_t c : colours) {
            out += static_cast<char>(c >> 16);
            out += static_cast<char>((c >> 8) & 0xFF);
            out += static_cast<char>(c & 0xFF);
        }
        return out;
    };
    struct Case {
        const char* name;
        void (*set)(settings&);
        std::string user, palette;
    } cases[] = {
        {"no colour", [](settings&) {}, "", ""},
        {"background", [](settings& s) { s.color0 = "#FF0000", s.wcolor3 = "YELLOW"; }, "",
         bytes({0xFF0000, 0x808080, 0x505050, 0xFFFF55})},
        {"the user's own for the rest", [](settings& s) { s.color1 = "WHITE"; },
         bytes({0x010203, 0x040506, 0x070809, 0x0A0B0C}),
         bytes({0x010203, 0xFFFFFF, 0x070809, 0x0A0B0C})},
        {"sprites", [](settings& s) { s.scolor2 = "#102030"; }, "",
         bytes({0xB0B0B0, 0x808080, 0x505050, 0x202020, 0xB0B0B0, 0x808080, 0x102030, 0x202020,
                0xB0B0B0, 0x808080, 0x102030, 0x202020})},
    };
    for (const Case& c : cases) {
        settings s = builtin;
        c.set(s);
        EXPECT_EQ(mednafenPalette(s, c.user), c.palette) << c.name;
    }
}

TEST_F(Roads, MednafensArgumentsAreTheRunsSettingsThenTheCartridge) {
    settings s = builtin;
    EXPECT_EQ(mednafenArgs(s, {"-video.fs", "1"}, "/run/c", false, "", "./GAME.GB"),
              (Args{"-video.fs", "1", "-filesys.path_cheat", "/run/c", "./GAME.GB"}));
    s.sound = "0", s.volume = "15";
    EXPECT_EQ(mednafenArgs(s, {}, "/run/c", true, "/run/p", "-odd.gb"),
              (Args{"-filesys.path_cheat", "/run/c", "-cheats", "1", "-filesys.path_palette",
                    "/run/p", "-sound", "0", "-sound.volume", "150", "./-odd.gb"}));
}

// RetroArch's cheats: the run's codes as Gambatte reads them (a Game Genie code with its
// dashes, a RAM code as GameShark), then the user's own numbered after them.
TEST_F(Roads, RetroarchsCheatsFileHoldsTheCodesAsGambatteReadsThem) {
    code(0, "1b260f7f9", "Lives \"all\"");
    code(2, "C0C2:07", "Raw");
    code(3, "01FFA5C0", "Off", false);
    const std::string theirs =
        "cheats = 2\n\ncheat0_desc = \"Mine\"\ncheat0_code = \"01FFA5C0\"\ncheat0_enable = "
        "false\n\ncheat1_desc = \"Too\"\ncheat1_code = \"00A-5CB\"\ncheat1_enable = true\n";
    EXPECT_EQ(
        retroarchCheats(*game, theirs),
        "cheats = 4\n"
        "\ncheat0_desc = \"Lives 'all'\"\ncheat0_code = \"1B2-60F-7F9\"\ncheat0_enable = true\n"
        "\ncheat1_desc = \"Raw\"\ncheat1_code = \"0107C2C0\"\ncheat1_enable = true\n"
        "\ncheat2_desc = \"Mine\"\ncheat2_code = \"01FFA5C0\"\ncheat2_enable = false\n"
        "\ncheat3_desc = \"Too\"\ncheat3_code = \"00A-5CB\"\ncheat3_enable = true\n");
    game->genieActive[0] = game->genieActive[2] = 0;
    EXPECT_EQ(retroarchCheats(*game, theirs), theirs);
}

TEST_F(Roads, GambattesPaletteAndCoreOptions) {
    settings s = builtin;
    EXPECT_EQ(gambattePalette(s), "");
    s.color0 = "#FF0000", s.color3 = "#0000FF", s.scolor1 = "#00FF00";
    EXPECT_EQ(gambattePalette(s),
              "[General]\nBackground0=16711680\nBackground1=11184810\nBackground2=5592405\n"
              "Background3=255\nSprite%2010=16711680\nSprite%2011=65280\nSprite%2012=5592405\n"
              "Sprite%2013=255\nSprite%2020=16711680\nSprite%2021=65280\nSprite%2022=5592405\n"
              "Sprite%2023=255\n");
    const std::string theirs =
        "gambatte_gb_colorization = \"internal\"\ngambatte_gb_internal_palette = \"GB - DMG\"";
    EXPECT_EQ(retroarchCoreOptions(theirs, false), theirs);
    EXPECT_EQ(retroarchCoreOptions(theirs, true),
              "gambatte_gb_internal_palette = \"GB - DMG\"\n"
              "gambatte_gb_colorization = \"custom\"\ngambatte_gb_hwmode = \"Auto\"\n"
              "gambatte_gbc_color_correction = \"disabled\"\n");
}

// private.cfg: the run's settings first, the user's file by #include last (RetroArch takes a
// setting's first value: with the #include first, the run's settings went unheeded).
TEST_F(Roads, RetroarchsConfigurationPutsTheRunsSettingsBeforeTheUsersFile) {
    settings s = builtin;
    s.sound = "0", s.volume = "5";
    const RetroarchFiles files{"/run/cheats", "/run/core.opt", "/run/system"};
    const std::string text = retroarchConfig(files, s, "/home/u/.config/retroarch/retroarch.cfg");
    EXPECT_EQ(text,
              "config_save_on_exit = \"false\"\n"
              "cheat_database_path = \"/run/cheats\"\n"
              "apply_cheats_after_load = \"true\"\n"
              "global_core_options = \"true\"\n"
              "core_options_path = \"/run/core.opt\"\n"
              "game_specific_options = \"false\"\n"
              "system_directory = \"/run/system\"\n"
              "history_list_enable = \"false\"\n"
              "content_runtime_log = \"false\"\n"
              "content_runtime_log_aggregate = \"false\"\n"
              "log_verbosity = \"true\"\n"
              "log_to_file = \"false\"\n"
              "frontend_log_level = \"3\"\n"
              "libretro_log_level = \"3\"\n"
              "audio_mute_enable = \"true\"\n"
              "audio_volume = \"-6.020600\"\n"
              "#include \"/home/u/.config/retroarch/retroarch.cfg\"\n");
    // No file of the user's: nothing to include; the launcher's default volume is RetroArch's.
    const std::string plain = retroarchConfig(files, builtin, "");
    EXPECT_EQ(plain.find("#include"), std::string::npos);
    EXPECT_EQ(plain.find("audio_"), std::string::npos);
}

TEST_F(Roads, RetroarchsArgumentsAndCore) {
    EXPECT_EQ(retroarchCore({"-L", "/cores/mgba_libretro.so", "-f"}).path,
              "/cores/mgba_libretro.so");
    EXPECT_TRUE(retroarchCore({"--libretro=/c.so"}).given);
    EXPECT_EQ(coreName("/cores/mgba_libretro.so"), "mGBA");
    EXPECT_EQ(coreName("/usr/lib/x86_64-linux-gnu/libretro/gambatte_libretro.so"), "Gambatte");
    EXPECT_EQ(
        retroarchArgs({"-f"}, {"/c/gambatte_libretro.so", false}, "/run/private.cfg", "./GAME.GB"),
        (Args{"-f", "-L", "/c/gambatte_libretro.so", "-c", "/run/private.cfg", "./GAME.GB"}));
    EXPECT_EQ(retroarchArgs({"-L", "x.so"}, {"x.so", true}, "/p.cfg", "-g.gb"),
              (Args{"-L", "x.so", "-c", "/p.cfg", "./-g.gb"}));
}

}  // namespace
