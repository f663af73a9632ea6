// The fuzz targets' entry points, shared with the unit test that replays the inputs kept in
// tests/fuzz-regressions/. Each runs one input through a reader and returns what went wrong,
// or an empty string. The launcher's entries work in the current folder, which must be a
// scratch folder of their own: they write the input there under the launcher's file names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cart/header.h"
#include "cart/launcherfile.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/virtual.h"
#include "inventory/report.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/options.h"
#include "launcher/session.h"
#include "launcher/zuxl.h"
#include "tests/reference_scan.h"

namespace zuxfuzz {

inline void writeBytes(const char* name, std::string_view bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string readBytes(const char* name) {
    std::string bytes;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return "<none>";
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

constexpr const char* gameNames[] = {"A.GB", "GAME.GB"};

// The list the directory scan builds for the cartridges A.GB and GAME.GB, each game loaded
// from the launcher file as getgames loads it. The folder is not scanned: gamePath comes from
// the input and may name any folder of the machine.
inline void loadGames(Session& session) {
    session.first = new gbfile{};
    gbfile* last = session.first;
    cart::CfgScan cfg;
    beginscan(session);
    loadscan(session, cfg);
    keepsections(session, cfg, {std::begin(gameNames), std::end(gameNames)});
    for (const char* name : gameNames) {
        gbfile* game = new gbfile{};
        game->gameName = name;
        game->prev = last == session.first ? nullptr : last;
        last->next = game;
        last = game;
        getdiz(session, game, cfg);
    }
    session.current = session.first->next;
}

// The texts of every section of the launcher file whose cartridge is neither of the games, as
// a launcher with that cartridge would load them.
inline std::vector<cart::GameTexts> absentTexts() {
    cart::CfgScan cfg;
    std::vector<cart::GameTexts> texts;
    if (!loadcfgscan(cfg)) return texts;
    for (const std::string& name : cart::sectionnames(cfg)) {
        if (name == gameNames[0] || name == gameNames[1]) continue;
        cart::GameTexts game{};
        game.gameName = name;
        (void)cart::lookupdiz(cfg, &game);
        texts.push_back(game);
    }
    return texts;
}

inline bool sameTexts(const std::vector<cart::GameTexts>& a,
                      const std::vector<cart::GameTexts>& b) {
    auto same = [](const cart::GameTexts& x, const cart::GameTexts& y) {
        for (int i = 0; i < 4; ++i)
            if (x.gameDiz[i].view() != y.gameDiz[i].view()) return false;
        for (int slot = 0; slot < 10; ++slot)
            if (x.genieCode[slot].view() != y.genieCode[slot].view() ||
                x.genieDiz[slot].view() != y.genieDiz[slot].view())
                return false;
        return x.gameName.view() == y.gameName.view();
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

inline bool sameSection(const gbfile& a, const gbfile& b) {
    for (int i = 0; i < 4; ++i)
        if (a.gameDiz[i].view() != b.gameDiz[i].view()) return false;
    for (int slot = 0; slot < 10; ++slot)
        if (a.genieCode[slot].view() != b.genieCode[slot].view() ||
            a.genieDiz[slot].view() != b.genieDiz[slot].view())
            return false;
    return true;
}

// The start-up scan finds a game's section through an index of the file read once; the scan
// of the file from its first line is the measure it must meet for every game.
inline std::string compareScans() {
    cart::CfgScan cfg;
    if (!loadcfgscan(cfg)) return "the launcher file could not be read for the index";
    for (const char* name : gameNames) {
        gbfile byScan{}, byIndex{};
        byScan.gameName = byIndex.gameName = name;
        bool scanned = reference::scandiz(&byScan);
        bool looked = lookupdiz(cfg, &byIndex);
        if (scanned != looked || !sameSection(byScan, byIndex))
            return std::string("the indexed scan differs from the full scan for ") + name;
    }
    return {};
}

// The limits the launcher's screens and writer rely on, narrower than the fields themselves.
inline std::string checkLimits(const Session& session) {
    if (session.exeName.empty() || session.gamePath.empty()) return "an empty head word";
    for (const gbfile* game = session.first->next; game != nullptr; game = game->next) {
        std::string where = " of " + game->gameName.str();
        for (const auto& line : game->gameDiz)
            if (line.size() > 57) return "a description line over 57 characters" + where;
        for (int slot = 0; slot < 10; ++slot) {
            if (game->genieCode[slot].size() > 11) return "a code over 11 characters" + where;
            if (game->genieDiz[slot].size() > 33) return "a code description over 33" + where;
            if (game->genieActive[slot] != 0) return "a code switched on by reading" + where;
        }
    }
    return {};
}

// gamePath may name another folder, even the scratch folder of another fuzzing process, where
// a description file comes and goes as that process runs; a game imports it whenever it is
// there, so the round trip is only compared when the import looks in this folder.
inline bool importsHere(const Session& session) {
    std::string diz = dos::hostPath(session.gamePath.str() + "A.diz");
    std::size_t slash = diz.find_last_of('/');
    if (slash == std::string::npos) return true;
    std::error_code ec;
    return std::filesystem::equivalent(diz.substr(0, slash + 1), ".", ec);
}

// savediz as at exit; a box it shows (a file it will not rewrite) gets its key.
inline void saveAsAtExit(Session& session) {
    dos::virt::keys(" ");
    savediz(session);
    dos::flushKeys();
}

// The launcher file reader: the input is zuxl.cfg and also A.GB's description file. Both ways
// of finding a section must agree; the head and the two games are read as at start-up,
// written as at exit and read again, and what the first writing keeps, the second must write
// again byte for byte.
inline std::string launcherFile(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    writeBytes("zuxl.cfg", input);
    writeBytes("a.DIZ", input);
    std::string fault;
    std::string written;
    bool rewritten = false;
    std::vector<cart::GameTexts> absent;
    {
        // A start of the launcher, with a session of its own.
        Session session;
        getcfg(session);
        fault = compareScans();
        absent = absentTexts();
        loadGames(session);
        if (fault.empty()) fault = checkLimits(session);
        rewritten = !cfgkeptasis(session);
        saveAsAtExit(session);
        written = readBytes("zuxl.cfg");
    }
    // The sections of cartridges that are not there go back as they were: a launcher that
    // finds one of those cartridges later loads what it would have loaded before.
    if (fault.empty() && rewritten && !sameTexts(absent, absentTexts()))
        fault = "a section without its cartridge reads back otherwise";
    // A description file that was not imported (its game had a section) would be at the next
    // start; that is new text, not a change of what was written.
    std::remove("a.DIZ");

    // The next start, with a new session.
    Session session;
    getcfg(session);
    loadGames(session);
    if (fault.empty()) fault = checkLimits(session);
    saveAsAtExit(session);
    if (fault.empty() && importsHere(session) && readBytes("zuxl.cfg") != written)
        fault = "the launcher file changed when read back and written again";
    return fault;
}

// Splits an option-file input: the emulator option file, then the game option file.
constexpr std::string_view gameFileMark = "\n%%\n";

// The option file reader: getoption over the emulator option file, then filldefault over both
// files. The options read are written with two active codes, read back into the defaults and
// written again, which must give the same bytes: nothing read may be lost on the way.
inline std::string optionFiles(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t mark = input.find(gameFileMark);
    writeBytes("zux-dos.cfg", input.substr(0, mark));
    std::remove("GAME.dat");
    if (mark != std::string_view::npos)
        writeBytes("GAME.dat", input.substr(mark + gameFileMark.size()));

    std::string fault;
    {
        dos::InFile fp;
        if (!fp.open("zux-dos.cfg", true)) return "the emulator option file could not be read";
        // Every token but the last one ends at a whitespace byte that it consumes.
        for (std::size_t i = 0; i <= size && fault.empty(); ++i) {
            Text<80> token = getoption(fp);
            if (token.view().find_first_of(" \t\n\v\f\r") != std::string_view::npos)
                fault = "a token holding whitespace";
        }
        if (fault.empty() && fp.getc() != EOF)
            fault = "getoption stopped before the end of the file";
    }

    Session session;
    session.exeName = "zux-dos.exe";
    session.gamePath = ".\\";
    session.first = new gbfile{};
    gbfile* game = session.current = session.first->next = new gbfile{};
    game->gameName = "GAME.GB";
    game->genieCode[2] = "ABC-DEF-GHI";
    game->genieCode[5] = "01B-C3D";
    game->genieActive[2] = game->genieActive[5] = 1;
    filldefault(session, 0);
    filldefault(session, 1);
    if (!savecfg(session, "zux-dos.cfg", withCodes).ok)
        fault = "the option file could not be written";
    std::string written = readBytes("zux-dos.cfg");
    std::remove("GAME.dat");
    filldefault(session, 1);
    if (!savecfg(session, "zux-dos.cfg", withCodes).ok && fault.empty())
        fault = "the option file could not be written again";
    if (fault.empty() && readBytes("zux-dos.cfg") != written)
        fault = "the options changed when read back and written again";
    return fault;
}

// The report line of zuxinv: the input is the cartridge header (cut or padded with NULs to
// its 336 bytes), then 8 bytes of file size and up to 12 bytes of file name. The line is
// checked against its layout, built here another way.
inline std::string cartridgeHeader(const std::uint8_t* data, std::size_t size) {
    unsigned char hdr[cart::headerSize] = {};
    std::memcpy(hdr, data, size < sizeof hdr ? size : sizeof hdr);
    std::string_view rest;
    if (size > sizeof hdr)
        rest =
            std::string_view(reinterpret_cast<const char*>(data) + sizeof hdr, size - sizeof hdr);
    long long fileSize = static_cast<long long>(size);
    if (rest.size() >= sizeof fileSize) {
        std::memcpy(&fileSize, rest.data(), sizeof fileSize);
        rest.remove_prefix(sizeof fileSize);
    }
    std::string name(rest.substr(0, 12));
    name = name.substr(0, name.find('\0'));
    if (name.empty()) name = "GAME.GB";

    std::string title(reinterpret_cast<const char*>(hdr + cart::titleStart),
                      cart::titleEnd - cart::titleStart);
    title = title.substr(0, title.find('\0'));
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    std::string number = std::to_string(fileSize);
    std::string expected = name + std::string(name.size() < 15 ? 15 - name.size() : 0, ' ') + " " +
                           std::string(number.size() < 7 ? 7 - number.size() : 0, ' ') + number +
                           " " + title +
                           std::string(title.size() < 20 ? 20 - title.size() : 0, ' ') + "\n";

    char line[inventory::lineSize];
    std::size_t n = inventory::reportLine(line, name.c_str(), fileSize, cart::cartridgeTitle(hdr));
    if (std::string_view(line, n) != expected)
        return "the report line is not laid out as " + expected;
    return {};
}

}  // namespace zuxfuzz
