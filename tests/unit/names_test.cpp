// File names on the screen: spelt as the locale spells them, in every place a name is drawn,
// while the bytes stay the file's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/virtual.h"
#include "launcher/catalogue.h"
#include "launcher/entry.h"
#include "launcher/mainscreen.h"
#include "launcher/options.h"
#include "launcher/submenu.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace dos;
using launchertest::writeFile;

namespace {

// ÉTÉ.GB as a UTF-8 system names it: eight bytes, a DOS name.
const std::string ete = "\xC3\x89T\xC3\x89.GB";

}  // namespace

TEST(Names, ShownAsTheLocaleSpellsThem) {
    struct Case {
        const char* what;
        std::string name;
        bool utf8;
        std::string shown;  // CP437 bytes
    };
    const Case cases[] = {
        {"ASCII as it is", "TETRIS.GB", true, "TETRIS.GB"},
        {"UTF-8: each character its CP437 glyph", ete, true, "\x90T\x90.GB"},
        {"a character CP437 lacks", "ŁODZ.GB", true, "?ODZ.GB"},
        {"bytes that are no UTF-8, one ? each", "\x82\xFF.GB", true, "??.GB"},
        {"a character broken off before ASCII", "\xE2\x94.GB", true, "?.GB"},
        {"an overlong form of Esc", "\xC0\x9B.GB", true, "?.GB"},
        {"control characters", "A\x1B\x01\x7F.GB", true, "A???.GB"},
        {"another locale: every byte above 127", ete, false, "??T??.GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437FromName(c.name, c.utf8), c.shown) << c.what;
}

class NamesOnScreen : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        writeFile("zuxl.cfg", "zux-dos.exe\r\n.\\\r\n**\r\n");
        writeFile(ete, "cart");
    }
};

TEST_F(NamesOnScreen, EveryPlaceANameIsDrawn) {
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8 locale" : "another locale");
        const std::string base = utf8 ? "ÉTÉ" : "??T??";
        const int cells = utf8 ? 3 : 5;  // of the base
        virt::reset(false);
        virt::utf8Locale(utf8);
        newSession();
        session.first = new gbfile{};
        session.exeName = "zux-dos.exe";
        session.gamePath = ".\\";

        // The status box of the scan.
        ASSERT_EQ(getgames(session, showreading), 1);
        EXPECT_EQ(virt::text(29, 8, 5 + cells + 4), "Read " + base + ".GB ");
        session.current = session.first->next;
        EXPECT_EQ(session.current->gameName.str(), ete) << "the name keeps its bytes";

        // The list slot.
        filldefault(session, gameOptions);
        mainmenu();
        updateMenu(session, 0, 1, 0, 1);
        EXPECT_EQ(virt::text(39, 5, 8), base + std::string(8 - cells, ' '));

        // The submenu's title and, without a description, the placeholder line; the box that
        // names the saved file, which is the game's own.
        virt::keys("sy");
        EXPECT_THROW(submenu(session), virt::ScriptExhausted);
        EXPECT_EQ(virt::text(54, 4, cells + 4), base + ".GB ");
        EXPECT_EQ(virt::text(9, 6, cells + 4), base + ".GB ");
        EXPECT_EQ(virt::text(26, 9, cells + 5), base + ".DAT ");
        EXPECT_EQ(launchertest::readFile("\xC3\x89T\xC3\x89.dat"), "");
        std::filesystem::remove("\xC3\x89T\xC3\x89.dat");
    }
}
