// The launcher's session: everything one run of zuxl holds from start to exit, made once by
// zuxlMain and handed to the screens and commands that need it; a test starts from a new one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cart/text.h"
#include "dos/files.h"
#include "launcher/zuxl.h"

// What the directory scan found out for savediz: the sections of no listed game (of a
// cartridge that is not there, on a drive not mounted, renamed, or beyond the list's count),
// byte for byte as the file holds them, whether the file must be kept as it is, and a hash of
// what savediz would have written right after the scan.
struct SavePlan {
    std::string keptSections;
    bool keepFile = false;
    bool scanned = false;
    std::uint64_t written = 0;
};

struct Session {
    // The catalogue: the head of the game list (not a game: empty name) and the selected game
    // (the head when the list is empty). The session owns the records.
    gbfile* first = nullptr;
    gbfile* current = nullptr;
    settings mainset{};  // shown, edited, saved and used for a run
    settings cfgdef{};   // the emulator's defaults
    Text<80> exeName;    // line 1 of the launcher file
    Text<80> gamePath;   // line 2 of the launcher file, a plain prefix
    Text<256> exePass;   // " " or " arg1 arg2 ... " for the emulator
    // The launcher's arguments one by one, as typed: what a native emulator is given, where a
    // DOS program gets the command tail exePass.
    std::vector<std::string> exeArgs;

    // What the exit must do with zuxl.cfg: the plan the scan made, how the file stood when
    // getcfg read it (or made it), and the description files imported since the scan began, by
    // their host names, with how each stood when it was read. The imported text lives only in
    // memory until savediz has put it into the launcher file; a file deleted before that would
    // be lost with a run that ends on the way (a crash, a kill, a power cut).
    SavePlan saveplan;
    dos::FileStamp cfgread;
    std::vector<std::pair<std::string, dos::FileStamp>> importedDiz;
    // What the last scan left out, said once the screen is the shell's again: cartridges whose
    // names are not DOS names, and .gbc cartridges.
    long skippedLongNames = 0;
    long gbcCartridges = 0;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { freegames(); }

    // Frees the game list, head and all; first and current are null after it.
    void freegames() {
        for (gbfile* game = first; game != nullptr;) {
            gbfile* next = game->next;
            delete game;
            game = next;
        }
        first = current = nullptr;
    }
};
