// The --help of every program, the real binaries: the answer on standard output with status 0,
// and in it how the program ends, the status of a wrong command line among the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/runtool.h"
#include "tests/unit/tempfolder.h"

namespace {

using launchertest::Outcome;
using launchertest::runTool;

TEST(HelpTexts, EveryProgramAnswersHelpAndSaysHowItEnds) {
    struct Row {
        const char* path;
        std::string usage;
        std::vector<std::string> wrong;  // a wrong command line; none for zuxl, whose every
                                         // argument is the emulator's
    } rows[] = {
        {ZUXL_PATH, "Usage: zuxl ", {}},
        {ZUXINV_PATH, "Usage: zuxinv ", {ZUXINV_PATH}},
        {ZUXALIAS_PATH, "Usage: zuxalias ", {ZUXALIAS_PATH, "--bogus"}},
        {ZUXCODES_PATH, "Usage: zuxcodes ", {ZUXCODES_PATH, "list"}},
        {MAKECART_PATH, "Usage: makecart ", {MAKECART_PATH}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.usage);
        TempFolder folder("zux-help");
        Outcome help = runTool({r.path, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.out.starts_with(r.usage)) << help.out;
        const std::size_t said = help.out.find("\nExit status: 0 ");
        ASSERT_NE(said, std::string::npos) << help.out;
        const std::string statuses = help.out.substr(said);
        EXPECT_NE(statuses.find(" 1 "), std::string::npos) << statuses;
        if (!r.wrong.empty()) {
            Outcome wrong = runTool(r.wrong);
            EXPECT_NE(wrong.status, 0);
            EXPECT_NE(statuses.find(" " + std::to_string(wrong.status) + " "), std::string::npos)
                << "status " << wrong.status << " is not named in: " << statuses;
            EXPECT_NE(wrong.err, "");
        }
    }
}

}  // namespace
