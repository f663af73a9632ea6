// zuxl.cfg as the launcher writes it — its head, a game's section, the sections kept byte for
// byte, the end line — and its writers and its lock, shared by zuxl and zuxcodes.
#include <algorithm>
#include <string>

#include "cart/launcherfile.h"
#include "cart/wholefile.h"
#include "dos/files.h"

namespace cart {
namespace {

// The bytes the reader would not give back: a line feed or a carriage return would split the
// line and a Ctrl-Z end the file for every later game; vertical tab and 0xFF are dropped on
// reading anyway.
bool fileholds(char c) {
    return c != '\n' && c != '\r' && c != '\v' && c != '\xFF' && c != '\x1A';
}

// Appends the bytes of text that a line can hold; returns how many.
std::size_t appendfiletext(std::string& out, std::string_view text) {
    const std::size_t before = out.size();
    for (auto at = text.begin(); at != text.end();) {
        auto dropped = std::find_if_not(at, text.end(), fileholds);
        out.append(at, dropped);
        at = dropped == text.end() ? dropped : dropped + 1;
    }
    return out.size() - before;
}

bool holdsany(std::string_view text) {
    return std::any_of(text.begin(), text.end(), fileholds);
}

// A description line that would read back as a section, end or codes line gets a leading
// blank and is read back as an ordinary line.
void appenddizline(std::string& out, std::string_view text) {
    const std::size_t from = out.size();
    std::string_view line(out.data() + from, appendfiletext(out, text));
    if (startsSection(line) || line == codesLine) out.insert(from, 1, ' ');
}

// A code beginning with "*" is no Game Genie code and would end the section: it is not stored.
bool storable(std::string_view code) {
    return !code.empty() && !startsSection(code);
}

}  // namespace

dos::RunLock::Take lockcfg(dos::RunLock& lock) {
    using Take = dos::RunLock::Take;
    Take took = lock.take(cfgLockName);
    // Another user's lock file opens for reading only, which locks it all the same (never
    // through a link: only a lock file itself is one).
    if (took == Take::failed && dos::isRegular(cfgLockName)) took = lock.takeExisting(cfgLockName);
    // Where no lock file can be made (a folder of another user's that holds a zuxl.cfg we may
    // write), the lock is zuxl.cfg's own; so a program that took the lock file still yields to
    // one that holds that.
    if (took == Take::failed) return lock.takeExisting(cfgName);
    dos::RunLock onFile;
    if (took == Take::taken && onFile.takeExisting(cfgName) == Take::held) {
        // Deleted while still held, as every holder deletes it.
        lock.release(true);
        return Take::held;
    }
    return took;
}

bool holdsbytes(std::string_view bytes, std::string_view name) {
    if (dos::fileSize(name) != static_cast<long long>(bytes.size())) return false;
    std::string held, why;
    return readwhole(name, bytes.size(), "", held, why) && held == bytes;
}

std::string headtext(std::string_view exeName, std::string_view gamePath) {
    std::string text(exeName);
    text += '\n';
    text += gamePath;
    text += '\n';
    return text;
}

std::string sectiontext(const GameTexts& game) {
    // Each field measured once: thousands of games are written at every exit.
    std::string_view lines[descriptionLines], codes[slotCount];
    bool hasDiz = false, hasCodes = false;
    for (int i = 0; i < descriptionLines; ++i) {
        lines[i] = game.gameDiz[i].view();
        hasDiz = hasDiz || holdsany(lines[i]);
    }
    for (int slot = 0; slot < slotCount; ++slot) {
        codes[slot] = game.genieCode[slot].view();
        hasCodes = hasCodes || storable(codes[slot]);
    }
    std::string text;
    if (!hasDiz && !hasCodes) return text;
    text.reserve(256);
    text += '*';
    text += game.gameName.view();
    text += '\n';
    for (std::string_view line : lines)
        if (holdsany(line)) {
            appenddizline(text, line);
            text += '\n';
        }
    if (hasCodes) {
        text += codesLine;
        text += '\n';
    }
    for (int slot = 0; slot < slotCount; ++slot)
        if (storable(codes[slot])) {
            appendfiletext(text, codes[slot]);
            text += ' ';
            appendfiletext(text, game.genieDiz[slot].view());
            text += '\n';
        }
    return text;
}

void appendsection(std::string& out, std::string_view bytes) {
    out += bytes;
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') out += "\r\n";
}

std::string cfgbytes(std::string_view text, std::string_view kept) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8 + kept.size() + endtext.size() + 1);
    auto dos = [&bytes](std::string_view lines) {
        for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
            end = std::min(lines.find('\n', at), lines.size());
            bytes.append(lines, at, end - at);
            if (end < lines.size()) bytes += "\r\n";
        }
    };
    dos(text);
    bytes += kept;
    dos(endtext);
    return bytes;
}

bool changedsince(const dos::FileStamp& read, std::string_view name) {
    return read.known && dos::stampOf(name) != read;
}

// Written in binary: the sections kept as they stand hold their own line ends.
dos::Result writecfg(std::string_view bytes) {
    // The file is replaced whole: a failure anywhere leaves the old one as it was, and the
    // commit says why the first step that failed did.
    dos::OutFile fp;
    if (fp.create(cfgName, false)) (void)fp.write(bytes);
    return fp.commit();
}

std::string writecfgcopy(std::string_view bytes, std::string_view folder) {
    for (int n = 1; n <= 999; ++n) {
        std::string name = std::string(folder) + "zuxl-" + std::to_string(n) + ".cfg";
        if (dos::exists(name)) continue;
        dos::OutFile fp;
        if (fp.create(name, false, dos::OutFile::Kind::fresh)) (void)fp.write(bytes);
        if (fp.commit()) return name;
        // Taken in the meantime: the next name. Anything else fails the same way for all.
        if (!dos::exists(name)) break;
    }
    return {};
}

}  // namespace cart
