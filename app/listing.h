// The listing of a search, for the search alone: the heading, then the line of each matching
// record, gathered into blocks of output. masknames (app/search.h) sets how names are shown.
#pragma once

#include <cstddef>

// The listing's output, handed to standard output a block at a time (app/listing.cpp says what
// that buys).
constexpr std::size_t OUTBLOCK = 4096; // a few dozen lines; the longest line fits after a flush

struct listing {
    std::size_t len;
    char text[OUTBLOCK];
};

// Starts a listing with its heading; the first listing of the run settles how names are shown.
void startlisting(listing& l);

// Adds the line of record i of the thread table.
void listrecord(listing& l, int i);

// Writes what is gathered.
void endlisting(listing& l);
