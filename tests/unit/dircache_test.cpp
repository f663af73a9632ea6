// Case-insensitive lookups read a directory's names once and keep them: whatever changes in
// the directory afterwards, by another process or by our own file services, the next lookup
// sees it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "dos/files.h"
#include "dos/files/listing.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

class DirCache : public testing::Test {
   protected:
    void SetUp() override { fs::create_directory("CARTS"); }

    static void write(const fs::path& path) { std::ofstream(path) << "x"; }

    // The folder's modification time.
    static timespec stamp() {
        struct stat st {};
        ::stat("CARTS", &st);
        return st.st_mtim;
    }
    // Sets the folder's modification time, as a file system whose clock has not moved on
    // since the last change would leave it.
    static void setStamp(timespec mtime) {
        const timespec times[2] = {{0, UTIME_OMIT}, mtime};
        ASSERT_EQ(::utimensat(AT_FDCWD, "CARTS", times, 0), 0);
    }
    // An hour ago: names read now are kept.
    static timespec anHourAgo() {
        timespec t = stamp();
        t.tv_sec -= 3600;
        return t;
    }

   private:
    TempFolder folder_{"dircache-test"};
};

}  // namespace

TEST_F(DirCache, ChangesByAnotherProcessAreSeenByTheNextLookup) {
    struct Case {
        const char* what;
        bool settledFirst;  // the folder's names are old enough to be kept
        bool stampStays;    // the change came within the tick of the last one
    } cases[] = {
        {"a change to an old folder", true, false},
        {"a change within the tick of a fresh folder's last one", false, true},
    };
    for (const Case& c : cases) {
        fs::remove_all("CARTS");
        fs::create_directory("CARTS");
        write("CARTS/OLD.DIZ");
        if (c.settledFirst) setStamp(anHourAgo());
        EXPECT_EQ(dos::hostPath("CARTS\\old.diz"), "CARTS/OLD.DIZ") << c.what;
        EXPECT_EQ(dos::hostPath("CARTS\\new.diz"), "CARTS/new.diz") << c.what;
        timespec before = stamp();

        write("CARTS/NEW.DIZ");
        fs::remove("CARTS/OLD.DIZ");
        write("CARTS/Old.Diz");
        if (c.stampStays) setStamp(before);

        EXPECT_EQ(dos::hostPath("CARTS\\new.diz"), "CARTS/NEW.DIZ") << c.what;
        EXPECT_EQ(dos::hostPath("CARTS\\OLD.diz"), "CARTS/Old.Diz") << c.what;
        // A name that is there as written is taken as it is, before any case-variant.
        write("CARTS/new.diz");
        EXPECT_EQ(dos::hostPath("CARTS\\new.diz"), "CARTS/new.diz") << c.what;
    }
}

TEST_F(DirCache, OurOwnChangesAreSeenAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* lookup;
        const char* before;
        const char* after;
    } cases[] = {
        {"create",
         [] {
             dos::OutFile out;
             ASSERT_TRUE(out.create("CARTS\\MADE.DAT", false));
             ASSERT_TRUE(out.commit());
         },
         "CARTS\\made.dat", "CARTS/made.dat", "CARTS/MADE.DAT"},
        {"rename", [] { ASSERT_TRUE(dos::renameFile("CARTS\\a.gb", "CARTS\\B.GB")); },
         "CARTS\\b.gb", "CARTS/b.gb", "CARTS/B.GB"},
        {"delete", [] { ASSERT_TRUE(dos::removeFile("CARTS\\a.gb")); }, "CARTS\\a.gb", "CARTS/A.GB",
         "CARTS/a.gb"},
    };
    for (const Case& c : cases) {
        fs::remove_all("CARTS");
        fs::create_directory("CARTS");
        write("CARTS/A.GB");
        timespec old = anHourAgo();
        setStamp(old);
        EXPECT_EQ(dos::hostPath(c.lookup), c.before) << c.what;
        c.change();
        // The time stamp alone would not tell.
        setStamp(old);
        EXPECT_EQ(dos::hostPath(c.lookup), c.after) << c.what;
    }
}

// A listing's own table: every spelling kept, the first one found; a name taken out lets the
// next spelling be found, and the names whose place in the table lay past it still are.
TEST(Listing, NamesTakenOutAndPutBackAreFoundInAnyCase) {
    dos::Listing listing;
    for (int i = 0; i < 3000; ++i) listing.add("G" + std::to_string(i) + ".GB", DT_REG);
    listing.add("Zux-Dos.Cfg", DT_REG);
    listing.add("ZUX-DOS.CFG", DT_REG);
    listing.add(".zuxl.cfg.zuxl-temp-Ab12Cd", DT_REG);
    auto found = [&](std::string_view name) {
        const std::string* at = listing.find(name);
        return at ? *at : std::string("-");
    };
    EXPECT_EQ(found("zux-dos.cfg"), "Zux-Dos.Cfg");
    listing.remove("ZUX-DOS.CFG");  // the second spelling: the first is still found
    EXPECT_EQ(found("zux-dos.cfg"), "Zux-Dos.Cfg");
    listing.add("ZUX-DOS.CFG", DT_REG);
    listing.remove("Zux-Dos.Cfg");
    EXPECT_EQ(found("zux-dos.cfg"), "ZUX-DOS.CFG");
    listing.remove("ZUX-DOS.CFG");
    EXPECT_EQ(found("Zux-Dos.Cfg"), "-");
    listing.add("zux-dos.cfg", DT_REG);
    EXPECT_EQ(found("ZUX-DOS.CFG"), "zux-dos.cfg");
    listing.remove(".zuxl.cfg.zuxl-temp-Ab12Cd");
    EXPECT_TRUE(listing.temps.empty());
    for (int i = 0; i < 3000; i += 2) listing.remove("G" + std::to_string(i) + ".GB");
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(found("g" + std::to_string(i) + ".gb"),
                  i % 2 ? "G" + std::to_string(i) + ".GB" : "-");
    std::size_t listed = 0;
    for (std::size_t i = 0; i < listing.size(); ++i) listed += listing.listed(i);
    EXPECT_EQ(listed, 1500u + 1);
}
