// The DOS road's pure parts: which programs are DOS programs, the drive mapping and the
// arguments that make DOSBox run one command line and close.
#include "dos/dosbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "dos/files.h"

namespace {

TEST(DosProgram, IsKnownByItsFirstBytesOrItsExtension) {
    struct Case {
        const char* name;
        std::string head;
        bool dos;
    };
    const std::vector<Case> cases = {
        {"ZUX-DOS.EXE", "MZ\x90\x00", true},
        {"zux-dos.exe", "ZM\x90\x00", true},
        {"GAME", "MZ", true},  // the bytes count, not the name
        {"ZUX.COM", "\xB4\x09", true},
        {"zux.com", "", true},
        {"EMU\\Start.Bat", "@echo off", true},
        {"zux-dos.exe", "\x7F\x45LF\x02\x01", false},  // \x45 is E
        {"zux-dos.exe", "#!/bin/sh\n", false},
        {"ZUX.EXE", "M", false},
        {"ZUX.COMX", "", false},
        {"COM", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::isDosProgram(c.name, c.head), c.dos) << c.name << " \"" << c.head << '"';
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
   public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = ::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

   private:
    std::string name_, old_;
    bool had_ = false;
};

TEST(DriveMapping, CIsTheLaunchersFolderUnlessNamedOtherDrivesOnlyWhenNamed) {
    EnvVar c("ZUXL_DRIVE_C", nullptr), d("ZUXL_DRIVE_D", "/srv/dos d"), e("ZUXL_DRIVE_E", "");
    EXPECT_EQ(dos::driveFolder('C'), ".");
    EXPECT_EQ(dos::driveFolder('c'), ".");
    EXPECT_EQ(dos::driveFolder('D'), "/srv/dos d");
    EXPECT_EQ(dos::driveFolder('E'), "");  // empty is not a folder
    EXPECT_EQ(dos::driveFolder('F'), "");
    EXPECT_EQ(dos::driveFolder(0), "");
    // Only the part after the drive is a DOS name; the folder is taken as it stands.
    EXPECT_EQ(dos::hostPath("C:\\NO\\SUCH.EXE"), "./NO/SUCH.EXE");
    EXPECT_EQ(dos::hostPath("c:NOSUCH.EXE"), "./NOSUCH.EXE");
    EXPECT_EQ(dos::hostPath("D:\\NO\\SUCH.EXE"), "/srv/dos d/NO/SUCH.EXE");
    EXPECT_EQ(dos::hostPath("F:\\X.EXE"), "F:/X.EXE");  // unmapped: nothing is found there
    EnvVar other("ZUXL_DRIVE_C", "/home/u/dos\\c");
    EXPECT_EQ(dos::hostPath("C:\\ZUX\\ZUX-DOS.EXE"), "/home/u/dos\\c/ZUX/ZUX-DOS.EXE");
    EXPECT_EQ(dos::driveOf("1:\\X"), 0);
    EXPECT_EQ(dos::driveOf("EMU\\X"), 0);
}

// DOS text: the lines, each ended by CR LF.
std::string dosText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(DosboxBatch, MountsTheDrivesQuotedRunsTheLineAndCloses) {
    struct Case {
        const char* what;
        std::vector<dos::DosDrive> drives;
        const char* currentDir;
        const char* program;
        const char* tail;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the launcher's folder as C:, with a blank in a folder name",
         {{'C', "/home/u/my games"}, {'Y', "/tmp/zuxl-run.ab12"}},
         "C:\\",
         "EMU\\ZUX-DOS.EXE",
         " A B CARTS\\TETRIS.GB",
         {"@echo off", "mount -u C", "mount C \"/home/u/my games\"", "mount -u Y",
          "mount Y \"/tmp/zuxl-run.ab12\"", "C:", "if not exist .\\EMU\\ZUX-DOS.EXE goto noprog",
          ".\\EMU\\ZUX-DOS.EXE A B CARTS\\TETRIS.GB <Y:\\Y.TXT >NUL", "echo done>Y:\\DONE.TXT",
          "exit", ":noprog", "echo none>Y:\\NOPROG.TXT", "exit"}},
        {"a mapped C: above the launcher's folder, and a second drive",
         {{'C', "/home/u/dos"}, {'D', "/mnt/cd rom"}, {'Y', "/tmp/t"}},
         "C:\\ZUX",
         "C:/ZUX/EMU/ZUX-DOS.EXE",
         " A B C:\\ZUX\\CARTS\\TETRIS.GB",
         {"@echo off", "mount -u C", "mount C \"/home/u/dos\"", "mount -u D",
          "mount D \"/mnt/cd rom\"", "mount -u Y", "mount Y \"/tmp/t\"", "C:", "cd \\ZUX",
          "if not exist C:\\ZUX\\EMU\\ZUX-DOS.EXE goto noprog",
          "C:\\ZUX\\EMU\\ZUX-DOS.EXE A B C:\\ZUX\\CARTS\\TETRIS.GB <Y:\\Y.TXT >NUL",
          "echo done>Y:\\DONE.TXT", "exit", ":noprog", "echo none>Y:\\NOPROG.TXT", "exit"}},
        // DOSBox expands %1 and %NAME% in every line and takes %% for one %.
        {"% in a folder, the current folder, the arguments and the cartridge",
         {{'C', "/home/u/pp%1"}, {'Y', "/tmp/%TMP%"}},
         "C:\\GB%20",
         "\\EMU%\\ZUX.EXE",
         " X%Y Z% CARTS\\A%1.GB%",
         {"@echo off", "mount -u C", "mount C \"/home/u/pp%%1\"", "mount -u Y",
          "mount Y \"/tmp/%%TMP%%\"", "C:", "cd \\GB%%20",
          "if not exist \\EMU%%\\ZUX.EXE goto noprog",
          "\\EMU%%\\ZUX.EXE X%%Y Z%% CARTS\\A%%1.GB%% <Y:\\Y.TXT >NUL", "echo done>Y:\\DONE.TXT",
          "exit", ":noprog", "echo none>Y:\\NOPROG.TXT", "exit"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::dosboxBatch(c.drives, c.currentDir, c.program, c.tail, "Y:\\"),
                  dosText(c.expected))
            << c.what;
}

// DOSBox's shell ends a program's name at "/" and takes its first part for one of its own
// commands (DIR, ECHO, EXIT ...) or drops a leading @: the name reaches it with "\" and from
// the current folder.
TEST(DosCommandLine, TheProgramIsSaidSoThatTheShellRunsTheFileMeant) {
    struct Case {
        const char* name;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"EMU/RECORDER.EXE", ".\\EMU\\RECORDER.EXE"},
        {"EMU\\ZUX.EXE", ".\\EMU\\ZUX.EXE"},
        {"DIR\\ZUX.EXE", ".\\DIR\\ZUX.EXE"},
        {"ECHO.EXE", ".\\ECHO.EXE"},
        {"@EMU\\ZUX.EXE", ".\\@EMU\\ZUX.EXE"},
        {".\\EMU/ZUX.EXE", ".\\EMU\\ZUX.EXE"},
        {"../EMU/ZUX.EXE", "..\\EMU\\ZUX.EXE"},
        {"/EMU/ZUX.EXE", "\\EMU\\ZUX.EXE"},
        {"C:/EMU/ZUX.EXE", "C:\\EMU\\ZUX.EXE"},
        {"c:DIR\\ZUX.EXE", "c:DIR\\ZUX.EXE"},  // measured: the drive keeps it a path
    };
    for (const Case& c : cases) EXPECT_EQ(dos::shellProgram(c.name), c.said) << c.name;
    EXPECT_EQ(dos::backslashed("CARTS/A/B.GB"), "CARTS\\A\\B.GB");
}

TEST(DosCommandLine, WhatTheShellTakesAsSyntaxIsFound) {
    struct Case {
        const char* text;
        bool plain;
        char nameBreak;
    };
    const std::vector<Case> cases = {
        {"EMU\\ZUX-DOS.EXE", true, 0},
        {"A+B\\X~1.EXE", true, 0},  // + and ~ are DOS name characters
        {"A\"B", false, 0},
        {"A<B", false, 0},
        {"A>B", false, 0},
        {"A|B", false, 0},
        {"A\tB", false, 0},
        {"A\x7F", false, 0},
        {"MY GAMES\\", true, ' '},
        {"A=B\\X.EXE", true, '='},
        {"A,B", true, ','},
        {"A;B", true, ';'},
        {"A[B]", true, '['},
        {"EMU\\ZUX*.EXE", true, '*'},
        {"EMU\\ZU?.EXE", true, '?'},
        {"%PATH%^&/", true, 0},  // the % are doubled; ^ & / reach the tail as they are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::shellPlain(c.text), c.plain) << c.text;
        EXPECT_EQ(dos::nameBreak(c.text), c.nameBreak) << c.text;
    }
}

TEST(DosboxArgs, MountThePrivateDriveAndStartTheBatchOnIt) {
    // DOSBox runs no more than 11 -c lines: the run's own lines are in the batch file.
    EXPECT_EQ(dos::dosboxArgs({'Y', "/tmp/a%b c"}, "Y:\\RUN.BAT"),
              (std::vector<std::string>{"-c", "mount -u Y", "-c", "mount Y \"/tmp/a%%b c\"", "-c",
                                        "Y:\\RUN.BAT"}));
    EXPECT_TRUE(dos::mountable("/home/u/my games"));
    EXPECT_FALSE(dos::mountable("/home/u/say \"hi\""));
    EXPECT_FALSE(dos::mountable("/home/u/line\nend"));
    EXPECT_FALSE(dos::mountable(""));
}

TEST(DosPath, DotDotClimbsAboveTheRootCountedFromWhereTheNameStarts) {
    struct Case {
        const char* name;
        std::size_t depth;  // of the launcher's folder, which lies on C:
        bool climbs;
    };
    const std::vector<Case> cases = {
        {"..\\OUT\\A.GB", 0, true},
        {"..\\OUT\\A.GB", 1, false},
        {"../../A.GB", 1, true},  // "/" as DOS takes it
        {"A\\.\\..\\..\\B", 1, false},
        {"A\\\\..\\..\\B", 0, true},  // an empty component is no folder
        {"\\..\\A.GB", 3, true},      // from the root, wherever the launcher is
        {"C:\\ZUX\\..\\A.GB", 0, false},
        {"C:\\..\\A.GB", 2, true},
        {"C:..\\A.GB", 2, false},  // from the current folder of C:, the launcher's
        {"C:..\\..\\..\\A.GB", 2, true},
        {"D:..\\A.GB", 2, true},  // D:'s current folder is its root
        {"D:\\..", 0, true},
        {"...\\A.GB", 1, true},  // two folders up to DOSBox
        {"CARTS\\...\\A.GB", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::climbsAboveRoot(c.name, {'C', c.depth}), c.climbs)
            << c.name << " from " << c.depth;
}

}  // namespace
