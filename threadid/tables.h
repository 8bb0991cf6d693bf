// The tables threadid searches: the ones given with --table, or by default the standard and
// everyday tables installed with it and the current directory's BOLTSPEC.DAT; and the loading
// of each, with what the user is told when one cannot be read.
#pragma once

#include "threadid/sink.h"

constexpr int MAXTABLEARGS = 16; // --table options: more than anyone compares at once
constexpr int MAXPLACES = MAXTABLEARGS + 3;

struct place {
    const char* path;  // as given, or found beside the program
    const char* label; // how the text lines name it
    bool given;        // named with --table: it must be read
    bool skip;         // a default table that is absent, or was told of once already
};

extern place places[MAXPLACES];
extern int nplaces;

// The default tables, in their order: standard, everyday, the current directory's.
void defaultplaces();
// Adds a table named with --table; false when there are MAXTABLEARGS already.
bool addplace(const char* path);

// Loads place p into the table reader's table. True when it was loaded; otherwise false, and
// for a table that exists but cannot be read (or holds too many records) one line on err. A
// default table that is absent is skipped without a word; a given table that cannot be read
// sets fatal.
bool loadplace(int p, sink& err, bool& fatal);
