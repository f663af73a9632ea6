// Replays every input kept in tests/fuzz-regressions/<target>/ through the fuzz target's own
// entry point, so that what the fuzzers once found stays mended without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries.h"
#include "fuzz/textentries.h"
#include "tests/unit/launcher_fixture.h"

using namespace launchertest;

namespace {

using Entry = std::string (*)(const std::uint8_t*, std::size_t);

// Each kept input of a target, sorted so that a failure names the same file every time.
std::vector<fs::path> keptInputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const auto& e :
         fs::directory_iterator(fs::path(SOURCE_DIR) / "tests/fuzz-regressions" / target))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzRegression : public LauncherTest {
   protected:
    void replay(const std::string& target, Entry entry) {
        std::vector<fs::path> files = keptInputs(target);
        EXPECT_FALSE(files.empty()) << "no kept inputs for " << target;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
                << file.filename();
        }
    }
};

}  // namespace

TEST_F(FuzzRegression, LauncherFile) {
    replay("launcherfile", zuxfuzz::launcherFile);
}

TEST_F(FuzzRegression, OptionFiles) {
    replay("optionfiles", zuxfuzz::optionFiles);
}

TEST_F(FuzzRegression, CartridgeHeader) {
    replay("cartridge", zuxfuzz::cartridgeHeader);
}

TEST_F(FuzzRegression, CheatFile) {
    replay("cheatfile", zuxfuzz::cheatFile);
}

TEST_F(FuzzRegression, CodeText) {
    replay("codes", zuxfuzz::codeText);
}

TEST_F(FuzzRegression, ShortName) {
    replay("shortname", zuxfuzz::shortName);
}
