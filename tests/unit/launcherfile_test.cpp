// The cartridge layer's reader and writer of zuxl.cfg as a second program uses them: one that
// rewrites the file without the launcher (the codes tool) must write what the launcher writes,
// byte for byte, and notice a file changed since it read it.
#include "cart/launcherfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/files.h"
#include "launcher/catalogue.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/zuxl.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

// Sections of every shape the launcher reads: codes only, then a description further down;
// a duplicate; more than four lines and ten codes; a description line that the writer gave a
// blank; lines cut at 79 characters; lone CRs; the end line, and a section after it.
const std::string tricky =
    "ZUX.EXE  GAMES\\\r\n"
    "*B.GB\r\n!GG codes\r\nBBB-BBB-BBB first\r\n"
    "*A.GB\r\nfirst line\r\n\r\nthird line\r\n!GG codes\r\n"
    "00A-17B-C49 Infinite lives\r\nABC-DEF\r\n"
    "*B.GB\rdescribed later\rl2\rl3\rl4\rl5\r!GG codes\rCCC-CCC-CCC late\r"
    "*A.GB\r\nthe duplicate, never read\r\n"
    "*C.GB\r\n " +
    std::string(57, '*') + "\r\n" + std::string(100, 'c') +
    "\r\n!GG codes\r\n"
    "C0 a\r\nC1 b\r\nC2 c\r\nC3 d\r\nC4 e\r\nC5 f\r\nC6 g\r\nC7 h\r\n"
    "C8 i\r\nC9 j\r\nC10 k\r\n"
    "**\r\n*D.GB\r\nafter the end\r\n";

// zuxl.cfg rewritten from the cartridge layer alone: the head, every section as a record, in
// the order of their names, and the end line.
void rewriteWithTheCartLayer() {
    dos::InFile fp;
    ASSERT_TRUE(fp.open(cart::cfgName, true));
    const cart::CfgHead head = cart::readhead(fp);
    fp.close();
    cart::CfgScan cfg;
    ASSERT_TRUE(cart::loadcfgscan(cfg));
    std::string text = cart::headtext(head.exeName, head.gamePath);
    for (const std::string& name : cart::sectionnames(cfg)) {
        cart::GameTexts game{};
        game.gameName = name;
        (void)cart::lookupdiz(cfg, &game);  // a game without a description is written as well
        text += cart::sectiontext(game);
    }
    ASSERT_TRUE(cart::writecfg(cart::cfgbytes(text, "")));
}

class CartLauncherFile : public LauncherTest {};

}  // namespace

TEST_F(CartLauncherFile, AnotherProgramWritesZuxlCfgAsTheLauncherDoes) {
    // The launcher's rewrite, with a cartridge for every section.
    for (const char* name : {"A.GB", "B.GB", "C.GB", "D.GB"})
        writeFile(std::string("GAMES/") + name, "");
    writeFile("zuxl.cfg", tricky);
    getcfg(session);
    session.first = new gbfile{};
    getgames(session);
    savediz(session);
    const std::string byLauncher = readFile("zuxl.cfg");
    ASSERT_NE(byLauncher, tricky);

    writeFile("zuxl.cfg", tricky);
    rewriteWithTheCartLayer();
    EXPECT_EQ(readFile("zuxl.cfg"), byLauncher);
    // And what either wrote reads back to itself.
    rewriteWithTheCartLayer();
    EXPECT_EQ(readFile("zuxl.cfg"), byLauncher);
}

TEST_F(CartLauncherFile, AFileChangedSinceItWasReadIsNoticed) {
    writeFile("zuxl.cfg", tricky);
    dos::InFile fp;
    ASSERT_TRUE(fp.open(cart::cfgName, true));
    const dos::FileStamp read = fp.stamp();
    fp.close();
    EXPECT_FALSE(cart::changedsince(read));
    EXPECT_FALSE(cart::changedsince(dos::FileStamp{}));  // nothing read: nothing to compare
    writeFile("zuxl.cfg", tricky + "\r\n");
    EXPECT_TRUE(cart::changedsince(read));
    std::filesystem::remove("zuxl.cfg");
    EXPECT_TRUE(cart::changedsince(read));
}
