#include "cart/launcherfile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "cart/wholefile.h"
#include "dos/ascii.h"

namespace cart {
namespace {

// One line of at most 79 characters, as an 80-byte line buffer takes it: the rest of a longer
// line arrives as the next line. The line end stays on, as a line feed; callers strip it.
bool readraw(LineReader& in, char (&buf)[80]) {
    std::size_t n = 0;
    while (n < sizeof buf - 1) {
        int c = in.fp.getc();
        bool partOfEnd = in.afterCR && c == '\n';
        in.afterCR = c == '\r';
        if (partOfEnd) continue;
        if (c == EOF) break;
        if (c == '\r') c = '\n';
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return n > 0;
}

// A file's bytes taken apart as readline takes them from the file in text mode: the file ends
// at a Ctrl-Z, CR LF reads as a line feed, and then readraw's pieces, each as stripstring
// leaves it.
class TextPieces {
   public:
    explicit TextPieces(std::string_view bytes)
        : begin_(bytes.data()),
          at_(bytes.data()),
          end_(bytes.data() + bytes.substr(0, bytes.find('\x1A')).size()) {}
    // Where the next piece begins in the bytes: past the line feed that belongs to the end of a
    // line a CR ended, which the next piece passes over.
    std::size_t start() {
        if (afterCR_ && at_ != end_) {
            const bool crlf = *at_ == '\r' && at_ + 1 != end_ && at_[1] == '\n';
            if (*at_ == '\n' || crlf) {
                at_ += crlf ? 2 : 1;
                afterCR_ = false;
            }
        }
        return static_cast<std::size_t>(at_ - begin_);
    }
    // Appends the next piece to out; false at the end of the file.
    bool next(dos::LargeText& out) {
        int n = 0;
        bool cut = false;  // a NUL ends what stripstring keeps of the piece
        while (n < 79) {
            // A run of bytes that neither end the line nor are dropped goes in whole.
            if (!afterCR_ && !cut) {
                const char* from = at_;
                const char* stop = at_ + std::min<std::ptrdiff_t>(79 - n, end_ - at_);
                while (at_ != stop && plain(*at_)) ++at_;
                out.append(from, static_cast<std::size_t>(at_ - from));
                n += static_cast<int>(at_ - from);
                if (n == 79) break;
            }
            int c = getc();
            bool partOfEnd = afterCR_ && c == '\n';
            afterCR_ = c == '\r';
            if (partOfEnd) continue;
            if (c == EOF) break;
            ++n;
            if (c == '\r' || c == '\n') break;
            cut = cut || c == '\0';
            if (!cut && c != '\v' && c != 0xFF) out += static_cast<char>(c);
        }
        return n > 0;
    }

   private:
    static bool plain(char c) {
        static const auto table = [] {
            std::array<bool, 256> t{};
            t.fill(true);
            for (unsigned char b : {'\r', '\n', '\0', '\v', '\xFF'}) t[b] = false;
            return t;
        }();
        return table[static_cast<unsigned char>(c)];
    }
    // The text mode's next byte.
    int getc() {
        if (at_ == end_) return EOF;
        unsigned char c = static_cast<unsigned char>(*at_++);
        if (c == '\r' && at_ != end_ && *at_ == '\n') {
            ++at_;
            return '\n';
        }
        return c;
    }
    const char* begin_;
    const char* at_;
    const char* end_;
    bool afterCR_ = false;
};

// The launcher file read into memory, taken piece by piece as readline takes it from the file.
struct PieceReader {
    const dos::LargeText& text;
    std::size_t next;
};

std::string_view pieceat(const dos::LargeText& text, std::size_t at) {
    std::size_t end = text.find('\n', at);
    return std::string_view(text).substr(at, end - at);
}

// The piece at p (which a line feed ends) against the text of another, as string_view compares
// them (bytes unsigned), without looking for the piece's end first: the pieces of the index are
// short, and are compared thousands of times over.
int comparepiece(const char* p, std::string_view other) {
    for (std::size_t i = 0;; ++i) {
        const bool pieceEnds = p[i] == '\n', otherEnds = i == other.size();
        if (pieceEnds || otherEnds) return otherEnds - pieceEnds;
        const auto a = static_cast<unsigned char>(p[i]), b = static_cast<unsigned char>(other[i]);
        if (a != b) return a < b ? -1 : 1;
    }
}

// Orders piece positions by the pieces there; a piece itself may stand for one.
struct PieceOrder {
    const dos::LargeText& text;
    bool operator()(std::size_t at, std::string_view piece) const {
        return comparepiece(text.data() + at, piece) < 0;
    }
    bool operator()(std::string_view piece, std::size_t at) const {
        return comparepiece(text.data() + at, piece) > 0;
    }
};

// The pieces are at most 79 characters and hold no NUL, so each is the line as an 80-byte line
// buffer would hold it, and is looked at where it stands.
bool readline(PieceReader& src, std::string_view& line) {
    if (src.next >= src.text.size()) return false;
    line = pieceat(src.text, src.next);
    src.next += line.size() + 1;
    return true;
}

// The positions of the pieces that are exactly section, in file order. A scan looks the
// sections up in name order, the index's: where the last lookup ended, the next one mostly
// begins, and is tried first.
auto sectionsof(const CfgScan& cfg, std::string_view section) {
    const PieceOrder before{cfg.text};
    const auto begin = cfg.sections.begin(), end = cfg.sections.end();
    auto from = begin + static_cast<std::ptrdiff_t>(std::min(cfg.cursor, cfg.sections.size()));
    if ((from != begin && !before(*(from - 1), section)) || (from != end && before(*from, section)))
        from = std::lower_bound(begin, end, section, before);
    auto to = from;
    while (to != end && !before(section, *to)) ++to;
    cfg.cursor = static_cast<std::size_t>(to - begin);
    return std::make_pair(from, to);
}

// The next whitespace-delimited word, cut to 79 characters; false when the file has none.
bool readword(dos::InFile& fp, Text<80>& word) {
    int c = fp.getc();
    while (c != EOF && dos::isspace6(c)) c = fp.getc();
    if (c == EOF) return false;
    std::string collected;
    for (; c != EOF && !dos::isspace6(c); c = fp.getc())
        if (collected.size() < Text<80>::capacity) collected += static_cast<char>(c);
    word = collected;
    return true;
}

// Written back blank or as read, a word that is no head word would shift the head onto the
// sections at the next start. The head has ended at such a word, so the words after it (with
// more false) take their defaults too; false from then on. The scans read a section's line
// without its 0xFF bytes, and so it is recognised here.
bool readheadword(dos::InFile& fp, Text<80>& word, bool more) {
    Text<80> read;
    bool got = more && readword(fp, read);
    bool section = got && startsSection(stripstring(read));
    if (got && !read.empty() && !section) word = read;
    return more && !section;
}

// A code line: the code is what precedes the first blank, the description what follows it.
void splitcode(std::string_view line, GameTexts* game, int slot) {
    std::size_t blank = line.find(' ');
    game->genieCode[slot] = line.substr(0, std::min<std::size_t>(blank, slotCodeWidth));
    if (blank == std::string_view::npos)
        game->genieDiz[slot].clear();
    else
        game->genieDiz[slot] = line.substr(blank + 1, slotDescriptionWidth);
}

// Reads up to ten code lines after "!GG codes". Returns false at end of file; otherwise line
// holds the next line not yet looked at (the section or end line that stopped the codes).
template <class Source, class Line>
bool codesfrom(Source& fp, Line& line, GameTexts* game) {
    for (int slot = 0; slot < slotCount; ++slot) {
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
    if (text.size() > static_cast<std::size_t>(descriptionWidth) && text[0] == ' ' &&
        startsSection(text.substr(1)))
        text.remove_prefix(1);
    return text.substr(0, descriptionWidth);
}

// line is the first line after the section line and is not "!GG codes".
template <class Source, class Line>
void descriptionfrom(Source& fp, Line& line, GameTexts* game) {
    for (int slot = 0; slot < descriptionLines; ++slot) {
        if (line == codesLine || startsSection(line)) break;
        game->gameDiz[slot] = dizfromfile(line);
        if (!readline(fp, line)) return;
    }
    // Lines beyond the fourth are passed over, so codes further down the section still load.
    while (!(line == codesLine) && !startsSection(line))
        if (!readline(fp, line)) return;
    if (line == codesLine) codesfrom(fp, line, game);
}

}  // namespace

Text<256> stripstring(std::string_view astring) {
    Text<256> result;
    char kept[256];
    std::size_t n = 0;
    for (char c : astring) {
        if (c == '\0') break;
        if (c == '\n' || c == '\v' || c == '\xFF') continue;
        if (n == sizeof kept - 1) break;
        kept[n++] = c;
    }
    result.assign(std::string_view(kept, n));
    return result;
}

bool readline(LineReader& in, Text<80>& line) {
    char buf[80];
    if (!readraw(in, buf)) return false;
    line = stripstring(buf);
    return true;
}

CfgHead readhead(dos::InFile& fp) {
    CfgHead head;
    bool more = readheadword(fp, head.exeName, true);
    readheadword(fp, head.gamePath, more);
    return head;
}

bool loadcfgscan(CfgScan& cfg, std::string_view name) {
    cfg = CfgScan{};
    dos::InFile in;
    if (!in.open(name, false)) return false;
    // The bytes are read whole and taken apart in memory exactly as the text mode and the line
    // reader take them from the file, byte by byte: a byte at a time through the file services
    // costs more than all the rest of a start-up with thousands of games.
    dos::LargeText bytes;
    const long long size = dos::fileSize(name);
    // At once where the size is known, in pieces for what comes beyond it.
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    bytes.resize(in.read(bytes.data(), bytes.size()));
    char chunk[65536];
    for (std::size_t got; (got = in.read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    in.close();
    // A piece and its line feed take no more than the bytes it came from, but a piece cut at
    // 79 characters gains a line feed; reserved at once, the text never grows by doubling.
    cfg.text.reserve(bytes.size() + bytes.size() / 79 + 1);
    TextPieces pieces(bytes);
    // No scan looks past the first end line, so no section after it is ever found. A section's
    // bytes end where the next line that begins with "*" does, the end line too.
    for (std::size_t from = 0, raw = pieces.start(); !cfg.ended && pieces.next(cfg.text);
         from = cfg.text.size(), raw = pieces.start()) {
        std::string_view line = std::string_view(cfg.text).substr(from);
        const bool section = startsSection(line), end = line == endLine;
        cfg.text += '\n';
        if (!section) continue;
        if (!cfg.spans.empty() && cfg.spans.back().to == 0) cfg.spans.back().to = raw;
        if (end) {
            cfg.ended = true;
        } else {
            cfg.sections.push_back(from);
            cfg.spans.push_back({from, raw, 0});
        }
    }
    // What follows the end line is read all the same, as every reader reads it.
    while (pieces.next(cfg.text)) cfg.text += '\n';
    if (!cfg.spans.empty() && cfg.spans.back().to == 0) cfg.spans.back().to = pieces.start();
    cfg.bytes = std::move(bytes);
    // Of equal pieces the earlier goes first. A file that the launcher wrote has its sections
    // in name order already.
    auto order = [&](std::size_t a, std::size_t b) {
        int c = comparepiece(cfg.text.data() + a, pieceat(cfg.text, b));
        return c < 0 || (c == 0 && a < b);
    };
    if (!std::is_sorted(cfg.sections.begin(), cfg.sections.end(), order))
        std::sort(cfg.sections.begin(), cfg.sections.end(), order);
    return true;
}

// The reader drops 0xFF from every line, so a name that holds the byte must be compared
// without it, or its section would never be found again and would vanish at the next exit.
Text<80> sectionline(std::string_view gameName) {
    // "*" and the name as stripstring leaves it, as much of it as the line holds: made for
    // every game of every scan.
    char line[Text<80>::capacity];
    std::size_t n = 0;
    line[n++] = '*';
    for (char c : gameName) {
        if (c == '\0' || n == sizeof line) break;
        if (c != '\n' && c != '\v' && c != '\xFF') line[n++] = c;
    }
    return Text<80>(std::string_view(line, n));
}

Text<80> sectionline(const GameTexts* game) {
    return sectionline(game->gameName.view());
}

// The scan from the first line, stepping from one of the game's section lines to the next
// instead of through every line: the lines between are neither the section line nor the end
// line (the first "**" stands after every indexed position), so the full scan would pass them
// over.
bool lookupdiz(const CfgScan& cfg, GameTexts* game) {
    const Text<80> sectionLine = sectionline(game);
    const std::string_view section = sectionLine.view();
    auto [from, to] = sectionsof(cfg, section);
    PieceReader src{cfg.text, 0};
    for (auto at = from; at != to; ++at) {
        src.next = *at + section.size() + 1;
        std::string_view line;
        if (!readline(src, line)) return false;
        if (line == codesLine) {
            // No section line lies among the codes (they end at a line that begins with "*"),
            // so the scan goes on at the next one.
            codesfrom(src, line, game);
            continue;
        }
        descriptionfrom(src, line, game);
        return true;
    }
    return false;
}

std::vector<std::string> sectionnames(const CfgScan& cfg) {
    std::vector<std::string> names;
    for (std::size_t at : cfg.sections) {
        std::string_view name = pieceat(cfg.text, at).substr(1);
        if (names.empty() || names.back() != name) names.emplace_back(name);
    }
    return names;
}

namespace {

// Whether the reader reads the name on a section line as it is: short enough, and without a
// byte that stripstring drops or stops at.
bool readasis(const std::string& name) {
    return name.size() < Text<80>::capacity && std::none_of(name.begin(), name.end(), [](char c) {
               return c == '\n' || c == '\v' || c == '\xFF' || c == '\0';
           });
}

}  // namespace

std::vector<SectionBytes> sectionsbut(const CfgScan& cfg, const std::vector<std::string>& names) {
    // The names as the reader reads a section line, in the index's order. A launcher's names
    // are DOS names, sorted already, which the reader reads as they are: thousands of them are
    // taken at every start, and are not copied then.
    std::vector<std::string> stripped;
    const bool asTheyAre = std::is_sorted(names.begin(), names.end()) &&
                           std::all_of(names.begin(), names.end(), readasis);
    if (!asTheyAre) {
        for (const std::string& name : names)
            stripped.emplace_back(sectionline(name).view().substr(1));
        std::sort(stripped.begin(), stripped.end());
    }
    const std::vector<std::string>& lines = asTheyAre ? names : stripped;
    // The index and the names side by side: each section that a name takes is marked by where
    // it stands in the file's order, which is the index's own in a file the launcher wrote.
    std::vector<char> taken(cfg.spans.size());
    auto name = lines.cbegin();
    for (std::size_t k = 0; k < cfg.sections.size(); ++k) {
        const std::size_t at = cfg.sections[k];
        // The section's name, past its "*", against the names, without looking for its end.
        const char* section = cfg.text.data() + at + 1;
        int order = 1;
        while (name != lines.cend() && (order = comparepiece(section, *name)) > 0) ++name;
        if (name == lines.cend()) break;
        if (order != 0) continue;
        std::size_t span = k;
        if (cfg.spans[span].piece != at)
            span = static_cast<std::size_t>(
                std::lower_bound(
                    cfg.spans.begin(), cfg.spans.end(), at,
                    [](const CfgScan::Span& s, std::size_t p) { return s.piece < p; }) -
                cfg.spans.begin());
        taken[span] = 1;
    }
    std::vector<SectionBytes> sections;
    const std::string_view bytes = cfg.bytes;
    for (std::size_t i = 0; i < cfg.spans.size(); ++i) {
        if (taken[i]) continue;
        const CfgScan::Span& span = cfg.spans[i];
        sections.push_back({pieceat(cfg.text, span.piece).substr(1),
                            bytes.substr(span.from, span.to - span.from)});
    }
    return sections;
}

void forgetbytes(CfgScan& cfg) {
    dos::LargeText().swap(cfg.bytes);
    std::vector<CfgScan::Span>().swap(cfg.spans);
}

// Read by bytes, past any Ctrl-Z. Behind an end line the reader has read, sections are no part
// of the file.
bool hasunreadsections(std::string_view name) {
    dos::InFile fp;
    if (!fp.open(name, false)) return false;
    std::string start;  // the first bytes of the current line, up to three
    for (int c = fp.getc();; c = fp.getc()) {
        if (c == EOF || c == '\r' || c == '\n') {
            if (startsSection(start) && start != endLine) return true;
            if (c == EOF) return false;
            start.clear();
        } else if (start.size() < 3) {
            start += static_cast<char>(c);
        }
    }
}

bool keptasis(const CfgScan& cfg, std::string_view name) {
    return cfg.sections.empty() && !cfg.ended && hasunreadsections(name);
}

bool readcodes(LineReader& fp, Text<80>& line, GameTexts* game) {
    return codesfrom(fp, line, game);
}

void readdescription(LineReader& fp, Text<80>& line, GameTexts* game) {
    descriptionfrom(fp, line, game);
}

bool readdescriptionfile(std::string_view dosName, GameTexts* game, dos::FileStamp& stamp) {
    stamp = dos::FileStamp{};
    LineReader in;
    if (!in.fp.open(dosName, true)) return false;
    for (int slot = 0; slot < descriptionLines; ++slot) {
        char buf[80];
        if (!readraw(in, buf)) break;
        game->gameDiz[slot] = stripstring(std::string_view(buf).substr(0, descriptionWidth));
    }
    stamp = in.fp.stamp();
    return true;
}

}  // namespace cart
