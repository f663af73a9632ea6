// Cheat files: libretro .cht and mGBA .cheats as people have them (the database's layout, hand
// edits, mGBA's own output), files of neither kind, the merge into a game's ten slots, and the
// exported files read back.
#include "cart/cheatfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cart/emulatorcodes.h"
#include "tests/unit/tempfolder.h"

using namespace cart;
using namespace std::string_literals;

namespace {

// A cheat as one line, for tables and for failure messages: "Lives|00A-17B-C49 01FF12C3|on".
std::string shown(const Cheat& cheat) {
    std::string text = cheat.description + "|";
    for (std::size_t i = 0; i < cheat.codes.size(); ++i)
        text += (i > 0 ? " " : "") + cheat.codes[i];
    return text + (cheat.enabled ? "|on" : "|off");
}

std::vector<std::string> shown(const std::vector<Cheat>& cheats) {
    std::vector<std::string> lines;
    for (const Cheat& cheat : cheats) lines.push_back(shown(cheat));
    return lines;
}

struct ParseCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> cheats;
    std::vector<std::string> notes;
};

void expectParsed(const ParseCase& c, CheatFormat format) {
    CheatFile file = parseCheatFile(c.bytes);
    ASSERT_TRUE(file.read()) << c.what << ": " << file.why;
    EXPECT_EQ(file.format, format) << c.what;
    EXPECT_EQ(shown(file.cheats), c.cheats) << c.what;
    EXPECT_EQ(file.notes, c.notes) << c.what;
}

TEST(CheatFiles, LibretroVariants) {
    const ParseCase cases[] = {
        {"the database's layout: blanks after values, codes joined with +",
         "cheats = 2 \n\n"
         "cheat0_desc = \"Infinite Lives\"\ncheat0_code = \"006-DDB-E6E\"\ncheat0_enable = false "
         "\n\n"
         "cheat1_desc = \"Hit Anywhere\"\ncheat1_code = \"C9C-A1E-C49+C39-22E-A21\"\n"
         "cheat1_enable = true\n",
         {"Infinite Lives|006-DDB-E6E|off", "Hit Anywhere|C9C-A1E-C49 C39-22E-A21|on"},
         {}},
        {"by hand: BOM, CR LF, comments, any order, unquoted values, unknown keys",
         "\xEF\xBB\xBF# made by hand\r\ncheat1_code = 01FF12C3\r\ncheats = 2\r\n"
         "cheat0_enable = 1\r\ncheat0_memory_search_size = 3\r\n"
         "cheat1_desc = \"Max money # all of it\"\r\ncheat0_code = \"00A-17B-C49\" # lives\r\n"
         "cheat0_desc=\"Lives\"\r\n",
         {"Lives|00A-17B-C49|on", "Max money # all of it|01FF12C3|off"},
         {}},
        {"the first of two keys counts; UTF-8 becomes CP437; an open quote runs to the line end",
         "cheats = 1\ncheat0_desc = \"Pok\xC3\xA9mon \xE2\x99\xA5\"\ncheat0_desc = \"second\"\n"
         "cheat0_code = \"0A1-B9F\n",
         {"Pok\x82mon \x03|0A1-B9F|off"},
         {}},
        {"what RetroArch would not take is left out with a note",
         "cheats = 3\ncheat0_desc = \"Poke\"\ncheat0_handler = 1\ncheat0_address = 49152\n"
         "cheat1_desc = \"Empty\"\ncheat1_code = \"+\"\ncheat2_code = \"01FF12C3\"\n"
         "cheat3_desc = \"Late\"\ncheat3_code = \"01FF13C3\"\ncheat4_handler = 0\n"
         "cheat4_code = \"01FF14C3\"\n",
         {"|01FF12C3|off"},
         {"cheat0 (Poke): a RetroArch memory cheat, not a code: left out",
          "cheat1 (Empty): no code, left out",
          "cheat3 (Late): past the count of 3 cheats, left out",
          "cheat4: past the count of 3 cheats, left out"}},
        {"a count far beyond the cheats; an index no number holds; no count at all",
         "cheats = 4000000000\ncheat99999999999999999999999_code = \"01FF12C3\"\n"
         "cheat7_code = \"0A1-B9F\"\n",
         {"|0A1-B9F|off"},
         {}},
        {"no count",
         "cheat0_code = \"0A1-B9F\"\ncheat1_code = \"01FF12C3\"\n",
         {"|0A1-B9F|off", "|01FF12C3|off"},
         {}},
    };
    for (const ParseCase& c : cases) expectParsed(c, CheatFormat::libretro);
}

TEST(CheatFiles, MgbaVariants) {
    const ParseCase cases[] = {
        {"as mGBA writes it: !disabled before a set, a code a line",
         "!disabled\n# Infinite lives\n00A-17B-C49\n# Max money\n01FF12C3\n01FF13C3\n",
         {"Infinite lives|00A-17B-C49|off", "Max money|01FF12C3 01FF13C3|on"},
         {}},
        {"by hand: CR LF, blanks, directives, codes before the first set, a name without a blank",
         "  01FF12C3  \r\n!GSAv1\r\n! DISABLED\r\n\r\n#Lives \xE2\x99\xA5\r\n\t00a17bc49\r\n",
         {"|01FF12C3|on", "Lives \x03|00a17bc49|off"},
         {}},
        {"a set without codes is left out with a note",
         "# Empty\n!disabled\n# Full\n0A1-B9F\n",
         {"Full|0A1-B9F|off"},
         {"set \"Empty\": no code, left out"}},
        {"sets only",
         "# One\n# Two\n",
         {},
         {"set \"One\": no code, left out", "set \"Two\": no code, left out"}},
    };
    for (const ParseCase& c : cases) expectParsed(c, CheatFormat::mgba);
}

TEST(CheatFiles, FilesOfNeitherKindAreRefused) {
    const std::string neither = "not a libretro .cht or mGBA .cheats file";
    struct Case {
        std::string bytes, why;
    } cases[] = {
        {"", neither},
        {"\r\n\n  \n", neither},
        {"hello world\n", neither},
        {"# README\n\nSome text of a document.\n- a list\n", neither},
        {"#!/bin/sh\necho 00A\n", neither},
        {"[Infinite lives]\nON=1,2,3;\n", neither},
        {"My favourite codes:\nthe one with the lives\n", neither},
        {"cheats = 1\ncheat0_code = \"0A1-B9F\"\0\n"s, neither},
        {"!disabled\n", neither},
        {"cheats = ten\ncheat0_code = \"0A1-B9F\"\n", "the count \"cheats = ten\" is not a number"},
        {std::string(largestCheatFile + 1, '\n'), "larger than 1 MB: no cheat file"},
    };
    for (const Case& c : cases) {
        CheatFile file = parseCheatFile(c.bytes);
        EXPECT_EQ(file.why, c.why) << c.bytes.substr(0, 40);
        EXPECT_TRUE(file.cheats.empty()) << c.bytes.substr(0, 40);
    }
}

// Bytes of both formats thrown together at random: every file is read or refused, none
// crashes, and nothing read is made up of more than the file holds.
TEST(CheatFiles, RandomBytesAreReadOrRefused) {
    const std::string pieces[] = {
        "cheats = ",   "cheat",    "0",    "12",   "_desc",     "_code", "_enable", "_handler",
        " = ",         "\"",       "+",    "#",    "!disabled", "\n",    "\r\n",    " ",
        "00A-17B-C49", "01FF12C3", "\xC3", "\xA9", "\0"s,       "true",  "=",       "\t"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int n = static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) bytes += pieces[random() % std::size(pieces)];
        CheatFile file = parseCheatFile(bytes);
        if (file.format == CheatFormat::none) {
            EXPECT_FALSE(file.read()) << bytes;
        }
        if (!file.read()) {
            EXPECT_TRUE(file.cheats.empty()) << bytes;
        }
        std::size_t codeBytes = 0;
        for (const Cheat& cheat : file.cheats)
            for (const std::string& code : cheat.codes) codeBytes += code.size();
        EXPECT_LE(codeBytes, bytes.size()) << bytes;
    }
}

class ReadCheatFile : public ::testing::Test {
   protected:
    TempFolder folder{"zuxl-cheatfile"};
};

TEST_F(ReadCheatFile, ReadsByDosNameAndRefusesWhatIsNoCheatFile) {
    std::filesystem::create_directory("Cheats");
    std::ofstream("Cheats/Tetris.cht") << "cheats = 1\ncheat0_code = \"0A1-B9F\"\n";
    CheatFile file = readCheatFile("CHEATS\\TETRIS.CHT");
    ASSERT_TRUE(file.read()) << file.why;
    EXPECT_EQ(shown(file.cheats), std::vector<std::string>{"|0A1-B9F|off"});

    std::filesystem::create_directory("FOLDER.CHT");
    // A sparse file: nothing of it is ever read.
    std::ofstream("HUGE.CHT").close();
    std::filesystem::resize_file("HUGE.CHT", largestCheatFile + 1);
    struct Case {
        const char* name;
        std::string why;
    } cases[] = {
        {"MISSING.CHT", "No such file or directory"},
        {"FOLDER.CHT", "Is a directory"},
        {"HUGE.CHT", "larger than 1 MB: no cheat file"},
    };
    for (const Case& c : cases) EXPECT_EQ(readCheatFile(c.name).why, c.why) << c.name;
}

CodeSlots slotsOf(std::initializer_list<std::pair<int, CodeSlot>> filled) {
    CodeSlots slots;
    for (const auto& [slot, content] : filled) slots[slot] = content;
    return slots;
}

std::vector<std::string> texts(const Merge& merge) {
    std::vector<std::string> lines;
    for (const MergeLine& line : merge.lines) lines.push_back(line.text());
    return lines;
}

TEST(Merge, FillsTheFreeSlotsInOrder) {
    const CodeSlots slots = slotsOf({{0, {"01FF12C3", "Money"}}, {2, {"0A1-B9F", "Jump"}}});
    const Cheat cheats[] = {
        {"Hit anywhere, and a\tlong\x01text that goes on", {"C9C-A1E-C49+c39-22e-a21"}, true},
        {"  Lives  ", {"00a17bc49"}, false},
    };
    Merge merge = mergeCheats(slots, cheats);
    EXPECT_TRUE(merge.changed);
    const std::string cut = "Hit anywhere, and a long text tha";
    ASSERT_EQ(cut.size(), slotDescriptionWidth);
    const CodeSlots expected = slotsOf({{0, {"01FF12C3", "Money"}},
                                        {1, {"C9C-A1E-C49", cut}},
                                        {2, {"0A1-B9F", "Jump"}},
                                        {3, {"C39-22E-A21", cut}},
                                        {4, {"00A-17B-C49", "Lives"}}});
    for (std::size_t s = 0; s < slotCount; ++s) {
        EXPECT_EQ(merge.slots[s].code, expected[s].code) << s;
        EXPECT_EQ(merge.slots[s].description, expected[s].description) << s;
    }
    // The line of a cut description says so.
    const std::string cutLine = cut + " [description cut from 42 characters]";
    EXPECT_EQ(texts(merge), (std::vector<std::string>{"slot 1: C9C-A1E-C49 " + cutLine,
                                                      "slot 3: C39-22E-A21 " + cutLine,
                                                      "slot 4: 00A-17B-C49 Lives"}));
}

TEST(Merge, SkipsWhatCannotGoInWithTheReason) {
    const CodeSlots slots = slotsOf({{0, {"00a17bc49", "typed by hand"}}, {1, {"0A1-B9F", ""}}});
    struct Case {
        std::vector<std::string> codes;
        std::string line;
    } cases[] = {
        {{"00A-17B-C49"}, "skipped 00A-17B-C49 (X): already in slot 0"},
        {{"0a1b9f"}, "skipped 0a1b9f (X): already in slot 1"},
        {{"01FF 12C3"},
         "skipped 01FF 12C3 (X): holds a blank, and zuxl.cfg ends a code at its first blank"},
        {{"0A1\x1A-B9F"}, "skipped 0A1\x1A-B9F (X): holds a control byte"},
        {{"*01FF12C3"},
         "skipped *01FF12C3 (X): begins with *, which zuxl.cfg reads as a section line"},
        {{"0123456789ABC"}, "skipped 0123456789ABC (X): longer than 11 characters"},
        {{"INFINITE"}, "skipped INFINITE (X): not a code this launcher knows"},
        {{"068-5FF-EF6"}, "skipped 068-5FF-EF6 (X): Game Genie: check character wrong"},
        {{}, "skipped (X): no code"},
        {{"", " + "}, "skipped (X): no code"},
    };
    for (const Case& c : cases) {
        const Cheat cheat[] = {{"X", c.codes, false}};
        Merge merge = mergeCheats(slots, cheat);
        EXPECT_FALSE(merge.changed) << c.line;
        EXPECT_EQ(texts(merge), std::vector<std::string>{c.line});
        EXPECT_EQ(merge.slots[2].code, "") << c.line;
    }
}

TEST(Merge, NeverMoreThanTenSlotsNorOneCodeTwice) {
    CodeSlots full;
    for (std::size_t s = 0; s < slotCount; ++s)
        full[s] = {"01" + std::to_string(10 + s) + "12C3", "Slot " + std::to_string(s)};
    const Cheat more[] = {{"More", {"0A1-B9F", "01FF12C3"}, false}, {"Again", {"011112C3"}, false}};
    Merge merge = mergeCheats(full, more);
    EXPECT_FALSE(merge.changed);
    EXPECT_EQ(texts(merge),
              (std::vector<std::string>{"skipped 0A1-B9F (More): all ten slots are taken",
                                        "skipped 01FF12C3 (More): all ten slots are taken",
                                        "skipped 011112C3 (Again): already in slot 1"}));
    for (std::size_t s = 0; s < slotCount; ++s) EXPECT_EQ(merge.slots[s].code, full[s].code);

    // A file that holds one code twice, in two spellings, fills one slot.
    const Cheat twice[] = {{"A", {"0a1b9f"}, false}, {"B", {"0A1-B9F"}, false}};
    Merge once = mergeCheats(CodeSlots{}, twice);
    EXPECT_EQ(texts(once), (std::vector<std::string>{"slot 0: 0A1-B9F A",
                                                     "skipped 0A1-B9F (B): already in slot 0"}));
    EXPECT_EQ(once.slots[1].code, "");
}

// The import's rules over the merge: a cheat of joined codes goes in whole or not at all, in
// slots side by side, and AAAA:VV as the GameShark code for the same write.
TEST(Import, JoinedCheatsWholeOrNotAtAllAndNoColonCodes) {
    CodeSlots eight;
    for (int s = 0; s < 8; ++s) eight[s] = {"01" + std::to_string(10 + s) + "12C3", "Slot"};
    struct Case {
        const char* what;
        CodeSlots slots;
        std::vector<Cheat> cheats;
        std::vector<std::string> lines, notes;
        std::vector<std::string> added;  // the codes in the slots that were free, in order
    } cases[] = {
        {"three joined codes for two free slots: none goes in, the next cheat does",
         eight,
         {{"Three", {"0A1-B9F+0A2-B9F+0A3-B9F"}, false}, {"One", {"0A4-B9F"}, false}},
         {"skipped 0A1-B9F (Three): one of 3 joined codes, and fewer than 3 free slots are left",
          "skipped 0A2-B9F (Three): one of 3 joined codes, and fewer than 3 free slots are left",
          "skipped 0A3-B9F (Three): one of 3 joined codes, and fewer than 3 free slots are left",
          "slot 8: 0A4-B9F One"},
         {},
         {"0A4-B9F", ""}},
        {"a joined cheat goes in whole where one of its codes stands alone in a slot",
         eight,
         {{"Two", {"011012C3+0a1b9f"}, false}},
         {"slot 8: 011012C3 Two (1/2)", "slot 9: 0A1-B9F Two (2/2)"},
         {},
         {"011012C3", "0A1-B9F"}},
        {"a joined code that is no code keeps the rest out",
         CodeSlots{},
         {{"Bad", {"0A1-B9F+INFINITE"}, false}},
         {"skipped 0A1-B9F (Bad): one of 2 joined codes, and not all of them can go in",
          "skipped INFINITE (Bad): not a code this launcher knows"},
         {},
         {"", ""}},
        {"AAAA:VV as its GameShark code, noted; a second spelling of it is a duplicate",
         eight,
         {{"Money", {"c0a5:63"}, false}, {"Again", {"0163A5C0"}, false}},
         {"slot 8: 0163A5C0 Money", "skipped 0163A5C0 (Again): already in slot 8"},
         {"c0a5:63 taken as the GameShark code 0163A5C0: the launcher passes no code with \":\" "
          "to an emulator"},
         {"0163A5C0", ""}},
        {"single cheats whose descriptions read as parts keep them in brackets, joining nothing",
         CodeSlots{},
         {{"Jump (1/2)", {"0a1b9f"}, false}, {"Jump (2/2)", {"0A2-B9F"}, false}},
         {"slot 0: 0A1-B9F Jump [1/2]", "slot 1: 0A2-B9F Jump [2/2]"},
         {},
         {"0A1-B9F", "0A2-B9F"}},
        {"a joined cheat of mGBA's kind, a set of codes, is one too",
         CodeSlots{},
         {{"", {"0a1b9f", "01FF12C3"}, false}},
         {"slot 0: 0A1-B9F (1/2)", "slot 1: 01FF12C3 (2/2)"},
         {},
         {"0A1-B9F", "01FF12C3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import in = importCheats(c.slots, c.cheats);
        EXPECT_EQ(texts(in.merge), c.lines);
        EXPECT_EQ(in.notes, c.notes);
        const std::size_t freeFrom = c.slots[0].code.empty() ? 0 : 8;
        std::vector<std::string> added;
        for (std::size_t s = freeFrom; s < freeFrom + 2; ++s)
            added.push_back(in.merge.slots[s].code);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(in.merge.changed, !c.added[0].empty());
        for (std::size_t s = 0; s < freeFrom; ++s)
            EXPECT_EQ(in.merge.slots[s].code, c.slots[s].code);
    }
}

// The database's own case: two cheats that share a code. Each is a cheat of its own in the
// slots, the joined one marked in its descriptions; imported again, nothing is added.
TEST(Import, CheatsThatShareACodeStayApart) {
    const Cheat one = {"Need only 1 diamond to complete level", {"3EC-9AA-80E"}, false};
    const Cheat five = {"Need 5 diamonds to complete level", {"3EC-9AA-80E+05C-9BA-193"}, false};
    const std::string oneText = "Need only 1 diamond to complete l";
    const std::string cut33 = " [description cut from 33 characters]";
    struct Case {
        const char* what;
        std::vector<Cheat> cheats;
        std::vector<std::string> lines;
        std::vector<std::string> slots;  // "code|description" from slot 0 on
    } cases[] = {
        {"the single code first",
         {one, five},
         {"slot 0: 3EC-9AA-80E " + oneText + " [description cut from 37 characters]",
          "slot 1: 3EC-9AA-80E Need 5 diamonds to complete (1/2)" + cut33,
          "slot 2: 05C-9BA-193 Need 5 diamonds to complete (2/2)" + cut33},
         {"3EC-9AA-80E|" + oneText, "3EC-9AA-80E|Need 5 diamonds to complete (1/2)",
          "05C-9BA-193|Need 5 diamonds to complete (2/2)"}},
        {"the joined cheat first: its code is no single code in a slot",
         {five, one},
         {"slot 0: 3EC-9AA-80E Need 5 diamonds to complete (1/2)" + cut33,
          "slot 1: 05C-9BA-193 Need 5 diamonds to complete (2/2)" + cut33,
          "slot 2: 3EC-9AA-80E " + oneText + " [description cut from 37 characters]"},
         {"3EC-9AA-80E|Need 5 diamonds to complete (1/2)",
          "05C-9BA-193|Need 5 diamonds to complete (2/2)", "3EC-9AA-80E|" + oneText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import in = importCheats(CodeSlots{}, c.cheats);
        EXPECT_EQ(texts(in.merge), c.lines);
        std::vector<std::string> slots;
        for (const CodeSlot& slot : in.merge.slots)
            if (!slot.code.empty()) slots.push_back(slot.code + "|" + slot.description);
        EXPECT_EQ(slots, c.slots);
        const std::vector<JoinedCheat> joined = joinedCheats(in.merge.slots);
        ASSERT_EQ(joined.size(), 1u);
        EXPECT_EQ(joined[0].count, 2);
        EXPECT_EQ(joined[0].description, "Need 5 diamonds to complete");

        Import again = importCheats(in.merge.slots, c.cheats);
        EXPECT_FALSE(again.merge.changed) << texts(again.merge)[0];
        const std::size_t fiveAt = c.cheats[0].description == five.description ? 0 : 1;
        EXPECT_EQ(texts(again.merge)[fiveAt],
                  "skipped 3EC-9AA-80E (Need 5 diamonds to complete level): already in slots " +
                      std::to_string(joined[0].first) + " to " +
                      std::to_string(joined[0].first + 1) + " as one cheat");
    }

    // Free slots apart are no room for a joined cheat; free slots side by side after them are.
    CodeSlots apart;
    for (int s : {1, 3, 4, 5, 6, 7, 8, 9}) apart[s] = {"01" + std::to_string(10 + s) + "12C3", ""};
    Import in = importCheats(apart, std::vector<Cheat>{five});
    EXPECT_EQ(texts(in.merge),
              (std::vector<std::string>{
                  "skipped 3EC-9AA-80E (Need 5 diamonds to complete level): one of 2 joined codes, "
                  "and no 2 free slots lie side by side",
                  "skipped 05C-9BA-193 (Need 5 diamonds to complete level): one of 2 joined codes, "
                  "and no 2 free slots lie side by side"}));
    apart[1] = {};
    EXPECT_EQ(importCheats(apart, std::vector<Cheat>{five}).merge.slots[1].code, "05C-9BA-193");
}

// Which runs of slots are one joined cheat: the marks 1 to n of n, one text, every slot filled.
TEST(JoinedCheats, AreRunsOfMarkedSlots) {
    struct Case {
        const char* what;
        std::vector<std::string> descriptions;  // from slot 0 on, each slot with a code
        std::vector<std::string> found;         // "first+count text"
    } cases[] = {
        {"two and three",
         {"A (1/2)", "A (2/2)", "B (1/3)", "B (2/3)", "B (3/3)"},
         {"0+2 A", "2+3 B"}},
        {"no text", {"x", "(1/2)", "(2/2)"}, {"1+2 "}},
        {"apart, in another order, of two texts",
         {"A (1/2)", "x", "A (2/2)", "B (2/2)", "B (1/2)", "C (1/2)", "D (2/2)"},
         {}},
        {"marks written otherwise, or of one part",
         {"A(1/2)", "A(2/2)", "A (01/2)", "A (2/2)", "A (1/1)", "A  (1/2)", "A  (2/2)"},
         {}},
        {"a run past the last slot", {"", "", "", "", "", "", "", "", "", "A (1/2)"}, {}},
        {"ten parts",
         {"T (1/10)", "T (2/10)", "T (3/10)", "T (4/10)", "T (5/10)", "T (6/10)", "T (7/10)",
          "T (8/10)", "T (9/10)", "T (10/10)"},
         {"0+10 T"}},
    };
    for (const Case& c : cases) {
        CodeSlots slots;
        for (std::size_t s = 0; s < c.descriptions.size(); ++s)
            slots[s] = {"0A1-B9F", c.descriptions[s]};
        std::vector<std::string> found;
        for (const JoinedCheat& j : joinedCheats(slots))
            found.push_back(std::to_string(j.first) + "+" + std::to_string(j.count) + " " +
                            j.description);
        EXPECT_EQ(found, c.found) << c.what;
    }
    // A slot whose code was emptied breaks its cheat.
    CodeSlots broken = slotsOf({{0, {"0A1-B9F", "A (1/2)"}}, {1, {"", "A (2/2)"}}});
    EXPECT_TRUE(joinedCheats(broken).empty());
    // The marks leave a joined cheat's description the same width for every part.
    EXPECT_EQ(joinedDescription(std::string(40, 'a'), 1, 10), std::string(25, 'a') + " (1/10)");
    EXPECT_EQ(joinedDescription(std::string(40, 'a'), 10, 10), std::string(25, 'a') + " (10/10)");
}

// A game's slots as the exporter should give them back: the filled ones, in order, a usable
// code in its best spelling, AAAA:VV as the GameShark code that mGBA applies.
const CodeSlots exported = slotsOf({
    {0, {"00A-17B-C49", "Infinite lives"}},
    {2, {"01FF12C3", "Caf\x82 \x9C: all 33 characters long!!!"}},
    {5, {"0a1b9f", "Jump \"high\""}},
    {7, {"C0A5:63", "#1 and !2 stay in the name"}},
    {9, {"FOO", ""}},
});

std::vector<std::string> readBack(const std::string& text, CheatFormat format) {
    CheatFile file = parseCheatFile(text);
    EXPECT_TRUE(file.read()) << file.why << "\n" << text;
    EXPECT_EQ(file.format, format) << text;
    EXPECT_TRUE(file.notes.empty()) << text;
    return shown(file.cheats);
}

TEST(Export, ReadBackGivesTheSameCodesAndDescriptions) {
    ASSERT_EQ(exported[2].description.size(), slotDescriptionWidth);
    CheatExport cht = exportCht(exported);
    EXPECT_TRUE(cht.notes.empty());
    EXPECT_TRUE(
        cht.text.starts_with("cheats = 5\n\ncheat0_desc = \"Infinite lives\"\n"
                             "cheat0_code = \"00A-17B-C49\"\ncheat0_enable = false\n\n"))
        << cht.text;
    EXPECT_EQ(readBack(cht.text, CheatFormat::libretro),
              (std::vector<std::string>{"Infinite lives|00A-17B-C49|off",
                                        "Caf\x82 \x9C: all 33 characters long!!!|01FF12C3|off",
                                        "Jump 'high'|0A1-B9F|off",
                                        "#1 and !2 stay in the name|0163A5C0|off", "|FOO|off"}));

    CheatExport cheats = exportMgbaCheats(exported);
    EXPECT_TRUE(cheats.notes.empty());
    EXPECT_TRUE(cheats.text.starts_with("!disabled\n# Infinite lives\n00A-17B-C49\n!disabled\n"))
        << cheats.text;
    EXPECT_EQ(
        readBack(cheats.text, CheatFormat::mgba),
        (std::vector<std::string>{"Infinite lives|00A-17B-C49|off",
                                  "Caf\x82 \x9C: all 33 characters long!!!|01FF12C3|off",
                                  "Jump \"high\"|0A1-B9F|off",
                                  "#1 and !2 stay in the name|0163A5C0|off", "Code 9|FOO|off"}));

    // Merged into a game without codes, the usable ones fill the first slots in their order.
    Merge merge = mergeCheats(CodeSlots{}, parseCheatFile(cheats.text).cheats);
    EXPECT_EQ(merge.slots[2].code, "0A1-B9F");
    EXPECT_EQ(merge.slots[2].description, "Jump \"high\"");
    EXPECT_EQ(merge.slots[3].code, "0163A5C0");
    EXPECT_EQ(merge.slots[4].code, "");
}

// Text from zuxl.cfg that the format cannot carry never reaches a line of its own: the file
// still reads back as one cheat a slot, and a code the format cannot hold is left out.
TEST(Export, NothingWrittenStartsALineOfItsOwn) {
    const CodeSlots hostile = slotsOf({
        {0, {"0A1-B9F", "one\r\n# two\n!disabled\ncheat9_code = \"01FF12C3\""}},
        {1, {"A+B", "joined"}},
        {2, {"#1", "a set"}},
        {3, {"!x", "a directive"}},
        {4, {"\"Q\"", "quoted"}},
    });
    CheatExport cht = exportCht(hostile);
    EXPECT_EQ(cht.notes,
              (std::vector<std::string>{"slot 1: A+B cannot stand in a .cht, left out",
                                        "slot 4: \"Q\" cannot stand in a .cht, left out"}));
    EXPECT_EQ(readBack(cht.text, CheatFormat::libretro),
              (std::vector<std::string>{"one  # two !disabled cheat9_code = '01FF12C3'|0A1-B9F|off",
                                        "a set|#1|off", "a directive|!x|off"}));

    // mGBA gets of a text that is no code only what the run gives it: letters, digits and "-".
    CheatExport cheats = exportMgbaCheats(hostile);
    EXPECT_EQ(cheats.notes,
              (std::vector<std::string>{"slot 1: A+B cannot stand in a .cheats, left out",
                                        "slot 2: #1 cannot stand in a .cheats, left out",
                                        "slot 3: !x cannot stand in a .cheats, left out",
                                        "slot 4: \"Q\" cannot stand in a .cheats, left out"}));
    EXPECT_EQ(
        readBack(cheats.text, CheatFormat::mgba),
        (std::vector<std::string>{"one  # two !disabled cheat9_code = \"01FF12C3\"|0A1-B9F|off"}));
}

// A joined cheat goes out as one cheat of its codes again, and reads back as the same slots; one
// whose code the format cannot carry is left out whole.
TEST(Export, AJoinedCheatIsOneCheatAgain) {
    const CodeSlots slots = slotsOf({
        {0, {"3EC-9AA-80E", "Need only 1 diamond"}},
        {1, {"3EC-9AA-80E", "Need 5 diamonds (1/2)"}},
        {2, {"05C-9BA-193", "Need 5 diamonds (2/2)"}},
        {3, {"0A1-B9F", "Stray (2/2)"}},
    });
    const std::vector<std::string> cheats = {"Need only 1 diamond|3EC-9AA-80E|off",
                                             "Need 5 diamonds|3EC-9AA-80E 05C-9BA-193|off",
                                             "Stray (2/2)|0A1-B9F|off"};
    struct Case {
        CheatFormat format;
        CheatExport out;
        std::string joined;
    } cases[] = {
        {CheatFormat::libretro, exportCht(slots),
         "cheat1_desc = \"Need 5 diamonds\"\ncheat1_code = \"3EC-9AA-80E+05C-9BA-193\"\n"},
        {CheatFormat::mgba, exportMgbaCheats(slots),
         "!disabled\n# Need 5 diamonds\n3EC-9AA-80E\n05C-9BA-193\n!disabled\n"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.out.notes.empty());
        EXPECT_NE(c.out.text.find(c.joined), std::string::npos) << c.out.text;
        EXPECT_EQ(readBack(c.out.text, c.format), cheats);
        // A single cheat whose description reads as a part comes back with it in brackets.
        CodeSlots back = slots;
        back[3].description = "Stray [2/2]";
        const Import again = importCheats(CodeSlots{}, parseCheatFile(c.out.text).cheats);
        for (std::size_t s = 0; s < slotCount; ++s) {
            EXPECT_EQ(again.merge.slots[s].code, back[s].code) << s;
            EXPECT_EQ(again.merge.slots[s].description, back[s].description) << s;
        }
    }

    const CodeSlots plus = slotsOf({{0, {"A+B", "J (1/2)"}}, {1, {"0A1-B9F", "J (2/2)"}}});
    CheatExport cht = exportCht(plus);
    EXPECT_EQ(cht.text, "cheats = 0\n\n");
    EXPECT_EQ(cht.notes,
              (std::vector<std::string>{"slot 0: A+B cannot stand in a .cht, left out",
                                        "slots 0 to 1: one joined cheat, left out whole"}));
}

// Line ends of every kind: LF, CR LF, and the lone CR of old Macintosh editors.
TEST(CheatFiles, ReadWithAnyLineEnd) {
    const std::string cht =
        "cheats = 2\n\ncheat0_desc = \"Lives\"\ncheat0_code = \"00A-17B-C49\"\n"
        "cheat1_desc = \"Five\"\ncheat1_code = \"3EC-9AA-80E+05C-9BA-193\"\n";
    const std::string cheats =
        "!disabled\n# Lives\n00A-17B-C49\n\n# Five\n3EC-9AA-80E\n05C-9BA-193\n";
    for (const char* end : {"\n", "\r\n", "\r"}) {
        for (const auto& [text, format, found] :
             {std::tuple{cht, CheatFormat::libretro, "Five|3EC-9AA-80E 05C-9BA-193|off"},
              std::tuple{cheats, CheatFormat::mgba, "Five|3EC-9AA-80E 05C-9BA-193|on"}}) {
            std::string bytes;
            for (char c : text) bytes += c == '\n' ? std::string(end) : std::string(1, c);
            CheatFile file = parseCheatFile(bytes);
            ASSERT_TRUE(file.read()) << file.why;
            EXPECT_EQ(file.format, format);
            EXPECT_EQ(shown(file.cheats),
                      (std::vector<std::string>{"Lives|00A-17B-C49|off", found}))
                << testing::PrintToString(bytes);
        }
    }
}

}  // namespace
