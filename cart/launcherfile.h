// The launcher file zuxl.cfg as every program that reads or writes it sees it: its head (the
// emulator and the cartridge folder prefix, a word each), one section a game ("*" and the
// cartridge name, up to four description lines, "!GG codes" and up to ten code lines) and the
// end line "**", with DOS line ends. One reader and one writer, so that the launcher, zuxalias
// and any other tool agree on what the file holds and write it back alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cart/game.h"
#include "cart/text.h"
#include "dos/files.h"
#include "dos/lock.h"
#include "dos/memory.h"

namespace cart {

inline constexpr std::string_view cfgName = "zuxl.cfg";
inline constexpr std::string_view codesLine = "!GG codes";
inline constexpr std::string_view endLine = "**";
// True when a line of zuxl.cfg begins a section, or is its end line: it begins with "*".
inline bool startsSection(std::string_view line) {
    return !line.empty() && line[0] == '*';
}

// The lock on the folder of zuxl.cfg, held by a program for as long as it may write the file:
// one launcher a folder, and any other program that writes the file takes it too, before it
// reads what it will write back.
inline constexpr std::string_view cfgLockName = "zuxl.lck";
// Takes that lock without waiting. Held: another program has it, and nothing may be written.
// Where no lock file can be made (a folder that takes no new file), the lock is taken on
// zuxl.cfg itself. Failed: neither can be locked; a program goes on without it.
dos::RunLock::Take lockcfg(dos::RunLock& lock);

// A text as the file's reader gives it back: up to its first NUL, without the bytes 0x0A, 0x0B
// and 0xFF.
Text<256> stripstring(std::string_view astring);

// ---- reading ----

// A text file read line by line. Besides CR LF, which the text mode reads as a line feed, a
// lone CR and CR CR LF (what a second conversion of the line ends gives) end a line: a file
// that went through either keeps its sections.
struct LineReader {
    dos::InFile fp;
    bool afterCR = false;  // the last line ended at a CR, so a line feed next is part of its end
};
// The next line, cut at 79 characters as an 80-byte line buffer takes it (the rest arrives as
// the next line), stripped of its line end and as stripstring leaves it; false at end of file.
bool readline(LineReader& in, Text<80>& line);

// The head: the first two whitespace-delimited words, each cut to 79 characters.
struct CfgHead {
    Text<80> exeName = "zux-dos.exe";  // the emulator
    Text<80> gamePath = ".\\";         // the cartridge folder, a plain prefix
};
// Reads the head from the start of fp. A missing word, one that is no text (it begins with a
// NUL byte), or one that is really a section or the end line (a head line lost by hand-editing)
// takes its default, and so does every word after it.
CfgHead readhead(dos::InFile& fp);

// The file read once for a whole scan, as the line reader gives it (79-character pieces), with
// an index of its sections, so that finding every game's section grows with the number of
// games, not with its square.
struct CfgScan {
    // The pieces, stripped as the scan reads them, each followed by a line feed (which no
    // piece holds): one byte of memory for a byte of the file, whatever the lines' lengths.
    dos::LargeText text;
    // Where every piece that begins with "*" and comes before the first "**" piece starts in
    // text, ordered by the piece, and of equal pieces in file order.
    std::vector<std::size_t> sections;
    // Whether the reading met the end line: what stands after it is no part of the file.
    bool ended = false;
    // Where in sections the last lookup ended: lookups in name order go on from there.
    mutable std::size_t cursor = 0;
    // The file's bytes as read, and where each section of sections lies in them, in file
    // order: from its line up to the next line that begins with "*" (the end line too), or to
    // the end of the file. A section no program rewrites goes back byte for byte.
    dos::LargeText bytes;
    struct Span {
        std::size_t piece;     // where its line stands in text
        std::size_t from, to;  // its bytes
    };
    std::vector<Span> spans;
};
// Reads the launcher file of that DOS name into cfg; false when it cannot be opened. Throws
// std::bad_alloc when memory runs out.
bool loadcfgscan(CfgScan& cfg, std::string_view name = cfgName);
// The game's section line as the reader sees it ("*" and the name as stripstring leaves it).
Text<80> sectionline(std::string_view gameName);
Text<80> sectionline(const GameTexts* game);
// Loads the game's section from the file read into cfg into its description lines and codes
// (the lines must be cleared before). The first section of its name that has a description
// counts; the codes of sections before it that have only codes load too. True when a section
// with a description was found; false tells a launcher to import the description file.
bool lookupdiz(const CfgScan& cfg, GameTexts* game);
// The cartridge names that have a section line in the file read into cfg, each once, in order.
std::vector<std::string> sectionnames(const CfgScan& cfg);
// A section as the file holds it: the cartridge name of its section line, as the reader reads
// it, and its bytes as they stand in the file (its line, the lines after it, their line ends).
struct SectionBytes {
    std::string_view name, bytes;
};
// The sections of the file read into cfg that none of the cartridge names takes (their section
// lines as the reader reads them), in the file's order. Throws std::bad_alloc when memory runs
// out.
std::vector<SectionBytes> sectionsbut(const CfgScan& cfg, const std::vector<std::string>& names);
// Lets the bytes of the file read into cfg go, and with them what sectionsbut can give; the
// index stays for the lookups.
void forgetbytes(CfgScan& cfg);
// True when lines of the file begin with "*" (the end line aside) although the reader finds no
// section in it, nor its end line: bytes the reader does not know (a Ctrl-Z ahead of them)
// would all be lost if it were written back from what was read.
bool hasunreadsections(std::string_view name = cfgName);
// True when the launcher file read into cfg must be left as it is: the reader found neither a
// section nor the end line, yet lines of it begin with "*" (hasunreadsections).
bool keptasis(const CfgScan& cfg, std::string_view name = cfgName);

// The readings of a section from the file itself, as a scan from the first line makes them.
// readcodes reads up to ten code lines after "!GG codes": false at end of file; otherwise line
// holds the next line not yet looked at (the section or end line that stopped the codes).
bool readcodes(LineReader& fp, Text<80>& line, GameTexts* game);
// line is the first line after the section line and is not "!GG codes": reads the
// description lines and the codes that follow them.
void readdescription(LineReader& fp, Text<80>& line, GameTexts* game);

// A description file (the cartridge's name with the extension "diz"): its first four lines,
// each cut to a description line's width, into the game's description lines. False when it
// cannot be opened; stamp then is not known.
bool readdescriptionfile(std::string_view dosName, GameTexts* game, dos::FileStamp& stamp);

// ---- writing ----

// The file's text, with line feeds for its line ends (the text mode writes them as CR LF): the
// head, the sections in the order the games are given (sectiontext), and the end line.
std::string headtext(std::string_view exeName, std::string_view gamePath);
// A game's section as every reader reads it back: nothing for a game with neither description
// nor code; empty lines and empty code slots left out; bytes no line can hold dropped; a
// description line that would read as a section, end or codes line with a leading blank.
std::string sectiontext(const GameTexts& game);
inline constexpr std::string_view endtext = "**\n";
// Appends a section's bytes as they stand, and a line end where they end without one (the
// file's last line, or a long line that the reader read as two).
void appendsection(std::string& out, std::string_view bytes);
// The launcher file's bytes: text (the head and the sections written anew, with line feeds for
// line ends) in DOS line ends, then kept (sections kept as they stand, appendsection), then the
// end line.
std::string cfgbytes(std::string_view text, std::string_view kept);

// True when the file of that DOS name is no longer the one stamped when it was read (written
// in place, replaced, removed); false when no stamp was taken.
bool changedsince(const dos::FileStamp& read, std::string_view name = cfgName);
// True when the launcher file of that DOS name holds exactly these bytes, so that writing them
// would change nothing.
bool holdsbytes(std::string_view bytes, std::string_view name = cfgName);
// Writes bytes (cfgbytes) as the launcher file, replacing it whole: on failure the old one
// stays as it was.
[[nodiscard]] dos::Result writecfg(std::string_view bytes);
// Writes bytes as a new file zuxl-N.cfg under the first N that is free (never over a file), in
// the folder of that DOS prefix (beside the launcher file by default), for when the launcher
// file cannot take them. Its DOS name, or empty when none could be written.
std::string writecfgcopy(std::string_view bytes, std::string_view folder = {});

}  // namespace cart
