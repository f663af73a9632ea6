// The game catalogue: the sorted, doubly linked list of the cartridges behind the session's head
// record `first`, and the selection `current` moving along it.
#pragma once

#include <cstdint>
#include <vector>

#include "launcher/session.h"

// A new zeroed game record; ends the program when memory runs out.
gbfile* newgbfile();
// What the scan says of a game it has just read, for a status box: of the first and the last,
// and in between of as many as a screen can show.
using Reading = void (*)(const gbfile& game);
// Builds the list behind the head `first` from the cartridges (*.gb) under gamePath, each
// loaded from the launcher file, which is read once for the whole scan, as is the folder (where
// temporary files of ours that are provably dead go); returns how many.
int16_t getgames(Session& session, Reading reading = nullptr);
// getgames but for its end (endscan), which the start leaves until the main screen is up: the
// hash of what the exit would write, thousands of sections, is made while the screen is read.
// Nothing may change a game between the two.
int16_t scangames(Session& session, Reading reading = nullptr);
// How many cartridges the last getgames left out for names that are not DOS names.
long longnames(const Session& session);
// How many .gbc cartridges the last getgames found beside the listed ones (never listed).
long gbcnames(const Session& session);
// Links the records, given in the order the directory search found them, behind the head in
// name order (bytes compared unsigned; of equal names the one found later goes first).
void linkgames(Session& session, std::vector<gbfile*>& games);
// Moves `current` n steps forward or back along the list, changing curgame by the steps taken.
void stepForward(Session& session, int n, int16_t& curgame);
void stepBack(Session& session, int n, int16_t& curgame);
