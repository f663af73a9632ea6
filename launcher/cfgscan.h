// Reading the game sections of the launcher file, two ways with one result. scandiz reads
// zuxl.cfg from its first line for the one game, as getdiz once did for every cartridge (and
// still does outside a directory scan); it is the measure of the fast path. A CfgScan reads
// the file once, as the line reader gives it (79-character pieces), and finds each game's
// section through an index; getgames uses one for the whole directory scan, so start-up grows
// with the number of games, not with its square.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "launcher/text.h"
#include "launcher/zuxl.h"

struct CfgScan {
    // The pieces, stripped as the scan reads them, each followed by a line feed (which no
    // piece holds): one byte of memory for a byte of the file, whatever the lines' lengths.
    std::string text;
    // Where every piece that begins with "*" and comes before the first "**" piece starts in
    // text, ordered by the piece, and of equal pieces in file order.
    std::vector<std::size_t> sections;
};

// Reads zuxl.cfg from its first line and loads gbGame's section into its description lines
// and codes (the lines must be cleared before). True when a section with a description was
// found; false tells the caller to import the description file. Ends the program when the
// file cannot be opened.
bool scandiz(gbfile* gbGame);
// Reads zuxl.cfg into cfg; false when it cannot be opened. Throws std::bad_alloc when memory
// runs out.
bool loadcfgscan(CfgScan& cfg);
// What scandiz gives for gbGame, from the file read into cfg.
bool lookupdiz(const CfgScan& cfg, gbfile* gbGame);

// getgames brackets its scan with these: in between, getdiz reads the file once, at its first
// call, and serves every game from memory; afterwards nothing of it is kept, so the next start
// reads the file afresh.
void beginscan();
void endscan();
// Keeps the sections of these cartridges, found in the folder but not listed, as the scan's
// file has them, so that savediz writes them back unchanged. Called between the two above.
void keepsections(const std::vector<std::string>& names);
