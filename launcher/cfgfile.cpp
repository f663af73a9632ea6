// The launcher file zuxl.cfg: its head (emulator and cartridge folder), one section of
// descriptions and Game Genie codes per game, and the end line "**".
#include <algorithm>
#include <string>
#include <vector>

#include "dos/files.h"
#include "launcher/cfgscan.h"
#include "launcher/zuxl.h"

namespace {

constexpr std::string_view cfgName = "zuxl.cfg";
constexpr std::string_view codesLine = "!GG codes";
constexpr std::string_view endLine = "**";
constexpr std::size_t dizWidth = 57;
constexpr std::size_t codeWidth = 11;
constexpr std::size_t codeDizWidth = 33;

bool isspace6(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool startsSection(std::string_view line) {
    return !line.empty() && line[0] == '*';
}

// One line of at most 79 characters, as an 80-byte line buffer takes it: the rest of a longer
// line arrives as the next line. The line end stays on; callers strip it.
bool readraw(dos::InFile& fp, char (&buf)[80]) {
    return fp.gets(buf, sizeof buf);
}

bool readline(dos::InFile& fp, Text<80>& line) {
    char buf[80];
    if (!readraw(fp, buf)) return false;
    line = stripstring(buf);
    return true;
}

// The launcher file read into memory, taken piece by piece as readline takes it from the file.
struct PieceReader {
    const std::vector<Text<80>>& lines;
    std::size_t next;
};

bool readline(PieceReader& src, Text<80>& line) {
    if (src.next >= src.lines.size()) return false;
    line = src.lines[src.next++];
    return true;
}

// The next whitespace-delimited word, cut to 79 characters; false when the file has none.
bool readword(dos::InFile& fp, Text<80>& word) {
    int c = fp.getc();
    while (c != EOF && isspace6(c)) c = fp.getc();
    if (c == EOF) return false;
    std::string collected;
    for (; c != EOF && !isspace6(c); c = fp.getc())
        if (collected.size() < Text<80>::capacity) collected += static_cast<char>(c);
    word = collected;
    return true;
}

// A missing head word, one that is no text (it begins with a NUL byte), or one that is really
// a section or the end line (a head line lost by hand-editing; the scans read it without its
// 0xFF bytes) takes its default; written back blank or as read it would shift the head onto
// the sections at the next start.
void readheadword(dos::InFile& fp, Text<80>& global, std::string_view fallback) {
    Text<80> word;
    if (readword(fp, word) && !word.empty() && !startsSection(stripstring(word)))
        global = word;
    else
        global = fallback;
}

// A code line: the code is what precedes the first blank, the description what follows it.
void splitcode(std::string_view line, gbfile* game, int slot) {
    std::size_t blank = line.find(' ');
    game->genieCode[slot] = line.substr(0, std::min(blank, codeWidth));
    if (blank == std::string_view::npos)
        game->genieDiz[slot].clear();
    else
        game->genieDiz[slot] = line.substr(blank + 1, codeDizWidth);
}

// Reads up to ten code lines after "!GG codes". Returns false at end of file; otherwise line
// holds the next line not yet looked at (the section or end line that stopped the codes).
template <class Source>
bool readcodes(Source& fp, Text<80>& line, gbfile* game) {
    for (int slot = 0; slot < 10; ++slot) {
        if (!readline(fp, line)) return false;
        if (startsSection(line)) return true;
        splitcode(line, game, slot);
    }
    return readline(fp, line);
}

// A description line of the file, cut to its width. A full-width line that the writer gave a
// leading blank (it began with "*") is one over the width: the blank goes, not the last
// character, so the text reads back as it was.
std::string_view dizfromfile(std::string_view text) {
    if (text.size() > dizWidth && text[0] == ' ' && startsSection(text.substr(1)))
        text.remove_prefix(1);
    return text.substr(0, dizWidth);
}

// line is the first line after the section line and is not "!GG codes".
template <class Source>
void readdescription(Source& fp, Text<80>& line, gbfile* game) {
    for (int slot = 0; slot < 4; ++slot) {
        if (line == codesLine || startsSection(line)) break;
        game->gameDiz[slot] = dizfromfile(line.view());
        if (!readline(fp, line)) return;
    }
    // Lines beyond the fourth are passed over, so codes further down the section still load.
    while (!(line == codesLine) && !startsSection(line))
        if (!readline(fp, line)) return;
    if (line == codesLine) readcodes(fp, line, game);
}

// The bytes the reader would not give back: a line feed would split the line and a Ctrl-Z
// end the file for every later game; vertical tab and 0xFF are dropped on reading anyway.
std::string filetext(std::string_view text) {
    std::string kept;
    for (char c : text)
        if (c != '\n' && c != '\v' && c != '\xFF' && c != '\x1A') kept += c;
    return kept;
}

// A description line that would read back as a section, end or codes line gets a leading
// blank and is read back as an ordinary line.
std::string dizline(std::string_view text) {
    std::string line = filetext(text);
    if (startsSection(line) || line == codesLine) return std::string(" ").append(line);
    return line;
}

// A code beginning with "*" is no Game Genie code and would end the section: it is not stored.
bool storable(const Text<13>& code) {
    return !code.empty() && !startsSection(code);
}

bool writegame(dos::OutFile& fp, const gbfile* game) {
    bool hasDiz = false, hasCodes = false;
    for (const auto& line : game->gameDiz) hasDiz = hasDiz || !filetext(line).empty();
    for (const auto& code : game->genieCode) hasCodes = hasCodes || storable(code);
    bool ok = true;
    if (hasDiz || hasCodes) ok = fp.printf("*%s\n", game->gameName.c_str()) && ok;
    for (const auto& line : game->gameDiz)
        if (!filetext(line).empty()) ok = fp.printf("%s\n", dizline(line).c_str()) && ok;
    if (hasCodes) ok = fp.printf("%s\n", std::string(codesLine).c_str()) && ok;
    for (int slot = 0; slot < 10; ++slot)
        if (storable(game->genieCode[slot]))
            ok = fp.printf("%s %s\n", filetext(game->genieCode[slot]).c_str(),
                           filetext(game->genieDiz[slot]).c_str()) &&
                 ok;
    return ok;
}

bool writecfg(dos::OutFile& fp) {
    bool ok = fp.printf("%s\n%s\n", exeName.c_str(), gamePath.c_str());
    for (const gbfile* game = first->next; game != nullptr; game = game->next)
        ok = writegame(fp, game) && ok;
    return fp.printf("%s\n", std::string(endLine).c_str()) && ok;
}

// The description files imported since the scan began, by their host names. The imported
// text lives only in memory until savediz has put it into the launcher file; a file deleted
// before that would be lost with a run that ends on the way (a crash, a kill, a power cut).
std::vector<std::string> importedDiz;

void importdiz(gbfile* game) {
    Text<120> name(gamePath);
    name += newname(game->gameName, "diz");
    dos::InFile fp;
    if (!fp.open(name, true)) return;
    for (int slot = 0; slot < 4; ++slot) {
        char buf[80];
        if (!readraw(fp, buf)) break;
        game->gameDiz[slot] = stripstring(std::string_view(buf).substr(0, dizWidth));
    }
    fp.close();
    importedDiz.push_back(dos::hostPath(name));
}

// Failures to delete are ignored: the text is safe in the launcher file either way.
void deleteimported() {
    for (const std::string& path : importedDiz) dos::removeFile(path);
    importedDiz.clear();
}

}  // namespace

void getcfg() {
    dos::InFile fp;
    if (fp.open(cfgName, true)) {
        readheadword(fp, exeName, "zux-dos.exe");
        readheadword(fp, gamePath, ".\\");
        return;
    }
    // A file that is there but cannot be read is the user's: it is never replaced by defaults.
    dos::OutFile out;
    bool ok = !dos::exists(cfgName) && out.create(cfgName, true);
    if (ok) ok = out.write("zux-dos.exe\n.\\\n**\n");
    if (!out.commit()) ok = false;
    if (!ok) fatalExit("ZUXL: Error creating ZUXL.CFG file!");
    exeName = "zux-dos.exe";
    gamePath = ".\\";
}

// The game's section line as the reader sees it: the reader drops 0xFF from every line, so a
// name that holds the byte must be compared without it, or its section would never be found
// again and would vanish at the next exit.
static Text<80> sectionline(const gbfile* gbGame) {
    Text<80> section("*");
    section += stripstring(gbGame->gameName);
    return section;
}

bool scandiz(gbfile* gbGame) {
    dos::InFile fp;
    if (!fp.open(cfgName, true)) fatalExit("Error opening ZUXL.CFG file!!");
    Text<80> section = sectionline(gbGame);
    bool dizFound = false;
    Text<80> line;
    bool more = readline(fp, line);
    while (more && !(line == endLine)) {
        if (line.view() != section.view()) {
            more = readline(fp, line);
            continue;
        }
        if (!readline(fp, line)) break;
        if (line == codesLine) {
            // A section that starts with its codes has no description; the scan goes on.
            more = readcodes(fp, line, gbGame);
            continue;
        }
        dizFound = true;
        readdescription(fp, line, gbGame);
        break;
    }
    fp.close();
    return dizFound;
}

bool loadcfgscan(CfgScan& cfg) {
    cfg = CfgScan{};
    dos::InFile fp;
    if (!fp.open(cfgName, true)) return false;
    // No scan looks past the first end line, so no section after it is ever found.
    bool ended = false;
    for (Text<80> line; readline(fp, line);) {
        if (line == endLine) ended = true;
        if (!ended && startsSection(line)) cfg.sections[line.str()].push_back(cfg.lines.size());
        cfg.lines.push_back(line);
    }
    return true;
}

// The scan of scandiz, stepping from one of the game's section lines to the next instead of
// through every line: the lines between are neither the section line nor the end line (the
// first "**" stands after every indexed position), so the full scan would pass them over.
bool lookupdiz(const CfgScan& cfg, gbfile* gbGame) {
    Text<80> section = sectionline(gbGame);
    auto found = cfg.sections.find(section.str());
    if (found == cfg.sections.end()) return false;
    PieceReader src{cfg.lines, 0};
    for (std::size_t at : found->second) {
        src.next = at + 1;
        Text<80> line;
        if (!readline(src, line)) return false;
        if (line == codesLine) {
            // No section line lies among the codes (they end at a line that begins with "*"),
            // so the scan goes on at the next one.
            readcodes(src, line, gbGame);
            continue;
        }
        readdescription(src, line, gbGame);
        return true;
    }
    return false;
}

namespace {

// The launcher file of the directory scan under way; loaded at its first use.
struct ActiveScan {
    bool active = false;
    bool loaded = false;
    CfgScan cfg;
};

ActiveScan scanning;

}  // namespace

void beginscan() {
    scanning = ActiveScan{};
    scanning.active = true;
    importedDiz.clear();
}

void endscan() {
    scanning = ActiveScan{};
}

void getdiz(gbfile* gbGame) {
    for (auto& line : gbGame->gameDiz) line.clear();
    bool dizFound = false;
    if (scanning.active) {
        if (!scanning.loaded && !loadcfgscan(scanning.cfg))
            fatalExit("Error opening ZUXL.CFG file!!");
        scanning.loaded = true;
        dizFound = lookupdiz(scanning.cfg, gbGame);
    } else {
        dizFound = scandiz(gbGame);
    }
    if (!dizFound) importdiz(gbGame);
}

void savediz() {
    if (first == nullptr || first->next == nullptr) return;
    // The file is replaced whole: a failure anywhere leaves the old one as it was.
    dos::OutFile fp;
    bool ok = fp.create(cfgName, true);
    if (ok) ok = writecfg(fp);
    if (!fp.commit()) ok = false;
    if (!ok) fatalExit("Error writing to ZUXL.CFG file!");
    deleteimported();
}
