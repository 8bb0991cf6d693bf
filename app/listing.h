// The listing of a search, for the search alone: the heading, then the line of each matching
// record, gathered into blocks of output, and how the names in it are shown.
#pragma once

#include <cstddef>

// The listing's output, handed to standard output a block at a time (app/listing.cpp says what
// that buys).
constexpr std::size_t OUTBLOCK = 4096; // a few dozen lines; the longest line fits after a flush

struct listing {
    std::size_t len;
    char text[OUTBLOCK];
};

// Whether the listing writes each control character of a name (codes 0 to 31 and 127) as "?",
// as for a terminal, which would act on them, or the name's bytes as they are, as for a pipe
// or a file. Until this is called, the first listing asks outterm(), once.
void masknames(bool on);

// Starts a listing with its heading; the first listing of the run settles how names are shown.
void startlisting(listing& l);

// Adds the line of record i of the thread table.
void listrecord(listing& l, int i);

// Writes what is gathered.
void endlisting(listing& l);
