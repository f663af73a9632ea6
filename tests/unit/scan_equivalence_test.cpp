// The launcher file read once and indexed gives every game exactly what the scan from the
// first line gives it: the same description lines, codes and code descriptions, and the same
// answer to whether the description file is to be imported.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cart/launcherfile.h"
#include "launcher/catalogue.h"
#include "launcher/zuxl.h"
#include "tests/reference_scan.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;
using namespace std::string_literals;

namespace {

// What a scan leaves in a record, as text, so that a difference shows in the failure.
std::string loaded(const gbfile& game, bool dizFound) {
    std::string out = dizFound ? "description section\n" : "no description section\n";
    for (const auto& line : game.gameDiz) out += "diz [" + line.str() + "]\n";
    for (int slot = 0; slot < 10; ++slot)
        out += "code [" + game.genieCode[slot].str() + "] [" + game.genieDiz[slot].str() + "]\n";
    return out;
}

// Both readings of zuxl.cfg (already written) for one cartridge name.
void expectSameScan(std::string_view name, const cart::CfgScan& cfg, const std::string& file) {
    gbfile reference{}, fast{};
    reference.gameName = fast.gameName = name;
    bool referenceFound = reference::scandiz(&reference);
    bool fastFound = lookupdiz(cfg, &fast);
    EXPECT_EQ(loaded(fast, fastFound), loaded(reference, referenceFound))
        << "game " << name << " in the launcher file:\n"
        << testing::PrintToString(file);
}

void expectSameScans(const std::string& file, const std::vector<std::string>& names) {
    writeFile("zuxl.cfg", file);
    cart::CfgScan cfg;
    ASSERT_TRUE(loadcfgscan(cfg));
    for (const std::string& name : names) expectSameScan(name, cfg, file);
}

class ScanEquivalence : public LauncherTest {};

const std::vector<std::string> names = {"A.GB", "B.GB", "GAME.GB", "LONG.GB", "Z.GB"};

}  // namespace

TEST_F(ScanEquivalence, TrickyLauncherFiles) {
    const std::string head = "ZUX.EXE\r\n.\\\r\n";
    const std::string pad79(79, 'x');
    std::string tenCodes = "!GG codes\r\n";
    for (char c = '0'; c <= '9'; ++c) tenCodes += "C" + std::string(1, c) + " code\r\n";
    const std::string files[] = {
        // The first section line wins: a duplicate further down is never read.
        head + "*A.GB\r\nfirst\r\n*A.GB\r\nsecond\r\n**\r\n",
        // A codes-first section loads its codes and the scan goes on to a later section.
        head + "*A.GB\r\n!GG codes\r\nAAA-AAA a\r\n*B.GB\r\nb\r\n*A.GB\r\nlater\r\n**\r\n",
        head + "*A.GB\r\n!GG codes\r\nAAA-AAA a\r\n*A.GB\r\n!GG codes\r\nBBB b\r\n**\r\n",
        head + "*A.GB\r\n!GG codes\r\nAAA-AAA a\r\n**\r\n*A.GB\r\nafter the end\r\n",
        // Ten codes, then the next line is looked at by the scan, not by the code reader.
        head + "*A.GB\r\n" + tenCodes + "*A.GB\r\nafter ten\r\n**\r\n",
        head + "*A.GB\r\n" + tenCodes + "C10 eleventh\r\n*A.GB\r\nafter eleven\r\n**\r\n",
        head + "*A.GB\r\none\r\n" + tenCodes + "C10 eleventh\r\n**\r\n",
        // "**" in the middle ends every scan: the sections after it are never found.
        head + "*A.GB\r\na\r\n**\r\n*B.GB\r\nb\r\n**\r\n",
        head + "**\r\n*A.GB\r\na\r\n",
        head + "*A.GB\r\n**\r\nnot a description\r\n",
        // Long lines arrive in 79-character pieces; a piece may be a section or end line.
        head + pad79 + "*A.GB\r\ndescription of A\r\n*B.GB\r\nb\r\n**\r\n",
        head + pad79 + "**\r\n*A.GB\r\na\r\n",
        head + "*B.GB\r\n" + pad79 + "*A.GB\r\na\r\n**\r\n",
        head + "*A.GB\r\n!GG codes\r\n" + pad79 + "*A.GB\r\nfrom a piece\r\n**\r\n",
        head + "*A.GB\r\n" + std::string(200, 'd') + "\r\n!GG codes\r\nAAA a\r\n**\r\n",
        // No end line: the last section reads up to the end of the file, with or without a
        // last line end.
        head + "*A.GB\r\nonly\r\n!GG codes\r\nAAA-AAA a",
        head + "*B.GB\r\nb\r\n*A.GB",
        head + "*A.GB\r\n!GG codes",
        head + "*A.GB\r\n!GG codes\r\n",
        // More than four description lines; codes after them.
        head + "*A.GB\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n!GG codes\r\nAAA a\r\n*B.GB\r\nb\r\n**\r\n",
        head + "*A.GB\r\n1\r\n2\r\n3\r\n4\r\n5\r\n*B.GB\r\n!GG codes\r\nBBB b\r\n**\r\n",
        // Carriage returns without a line feed stay inside the line; empty lines are lines.
        head + "*A.GB\r*B.GB\r\nab\r\n*B.GB\r\nb\r\n**\r\n",
        head + "*A.GB\r\n\r\n\r\nthird\r\n**\r\n",
        head + "*A.GB\r\n\r\n!GG codes\r\n\r\nAAA\r\n**\r\n",
        // Line feeds alone, a Ctrl-Z that ends the file, a NUL inside a line.
        "ZUX.EXE\n.\\\n*A.GB\nlf only\n!GG codes\nAAA a\n**\n",
        head + "*A.GB\r\nbefore\x1A\r\n*B.GB\r\nb\r\n",
        head + "*A.GB\0tail\r\nnul\r\n*B.GB\r\nb\0c\r\n**\r\n"s,
        // Names differ by case, by a prefix, by trailing blanks.
        head + "*a.gb\r\nlower\r\n*A.GB \r\nblank\r\n*A.GBX\r\nlonger\r\n*A.GB\r\nexact\r\n**\r\n",
        head,
        "",
    };
    for (const std::string& file : files) expectSameScans(file, names);
}

// Launcher files put together at random from lines that mean something to the scan.
TEST_F(ScanEquivalence, GeneratedLauncherFiles) {
    const std::vector<std::string> pieces = {
        "*A.GB",
        "*B.GB",
        "*GAME.GB",
        "*LONG.GB",
        "*a.gb",
        "*",
        "**",
        "***",
        "!GG codes",
        "!GG codes ",
        "AAA-AAA-AAA Lives",
        "BBB",
        "CCC-CCC-CCC-CCC too long a code",
        "",
        "a description",
        std::string(60, 'd'),
        std::string(79, 'p'),
        std::string(78, 'q'),
        std::string(79, 'r') + "*A.GB",
        std::string(79, 's') + "**",
        std::string(158, 't') + "*B.GB",
        "*A.GB\r*B.GB",
        "x\x0B\xFFy",
        std::string(1, '\x1A'),
    };
    const std::string ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    std::mt19937 random(20240601);
    for (int round = 0; round < 400; ++round) {
        std::string file = "ZUX.EXE\r\n.\\\r\n";
        int lines = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < lines; ++i) {
            // Section lines of the games come often, so that most files hold several.
            bool section = random() % 4 == 0;
            file += section ? pieces[random() % 4] : pieces[random() % pieces.size()];
            if (i + 1 < lines || random() % 2) file += ends[random() % std::size(ends)];
        }
        expectSameScans(file, names);
        if (HasFailure()) break;
    }
}

TEST_F(ScanEquivalence, EachDirectoryScanReadsTheFileAfresh) {
    writeFile("A.GB", "cart");
    for (std::string text : {"old", "new"}) {
        newSession();
        session.gamePath = ".\\";
        session.first = new gbfile{};
        writeFile("zuxl.cfg", "ZUX.EXE\r\n.\\\r\n*A.GB\r\n" + text + "\r\n**\r\n");
        ASSERT_EQ(getgames(session), 1);
        EXPECT_EQ(session.first->next->gameDiz[0].str(), text);
    }
}

// The index takes the file apart in memory: piece for piece what the line reader gives, the
// end line and the section lines where the reader finds them, whatever bytes the file holds.
TEST_F(ScanEquivalence, TheIndexHoldsThePiecesOfTheLineReader) {
    const std::string alphabet = "a*!\r\n\0\x1A\x0B\xFF "s;
    std::mt19937 random(20261224);
    for (int round = 0; round < 300; ++round) {
        std::string file;
        int size = static_cast<int>(random() % 400);
        for (int i = 0; i < size; ++i) {
            // Runs of letters make lines long enough to be cut into 79-character pieces.
            if (random() % 3 == 0)
                file += alphabet[random() % alphabet.size()];
            else
                file.append(1 + random() % 30, random() % 2 ? 'x' : '*');
        }
        writeFile("zuxl.cfg", file);
        std::string pieces;
        std::vector<std::size_t> sections;
        bool ended = false;
        cart::LineReader in;
        ASSERT_TRUE(in.fp.open("zuxl.cfg", true));
        for (Text<80> line; readline(in, line);) {
            ended = ended || line == cart::endLine;
            if (!ended && line.view().starts_with('*')) sections.push_back(pieces.size());
            pieces += line.view();
            pieces += '\n';
        }
        cart::CfgScan cfg;
        ASSERT_TRUE(loadcfgscan(cfg));
        EXPECT_EQ(std::string_view(cfg.text), pieces) << testing::PrintToString(file);
        EXPECT_EQ(cfg.ended, ended) << testing::PrintToString(file);
        std::sort(cfg.sections.begin(), cfg.sections.end());
        EXPECT_EQ(cfg.sections, sections) << testing::PrintToString(file);
        if (HasFailure()) break;
    }
}
