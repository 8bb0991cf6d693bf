// The loader: fills the thread table from BOLTSPEC.DAT, looked for in the current directory,
// then beside the installed program.
#pragma once

#include <cstddef>
#include <cstdio>

#include "app/table.h"

constexpr const char* DATAFILE = "BOLTSPEC.DAT";

// How loading the table from one opened data file ended.
enum loadresult : unsigned char {
    LOADED,     // read to its end line or its end
    UNREADABLE, // not opened, or a read error came before its end: the table is left empty
    OVERFULL,   // a record line arrived with MAXTHREADS records stored
};

// Reads the data file's bytes from f, opened in binary mode, into the table, from an all-zero
// table and nthreads = 0 on. The file's own line rules, the same on every platform: a CR
// directly before a LF is dropped and a Ctrl-Z ends the file, before lines are cut into
// 80-character pieces. A field that the record line does not reach, and a field without a
// leading decimal number, gives 0.0. OVERFULL when a record line arrives while the table
// already holds MAXTHREADS records (that line is not stored and nothing is written). A file that
// gives a read error before its end line or its end is no table at all, since a table cut short
// would list wrong answers: UNREADABLE, and the table is emptied again. Does not close f.
// Every call bumps tableserial, so that what was made from an earlier table is made again.
// readdata's core, callable on any stream (tests, fuzzing, benchmarks).
loadresult loadfile(std::FILE* f);

// The installed table's full path into buf (size bytes): the running program's folder, the
// install layout's way from there to the table, and DATAFILE. False, with buf empty (size > 0),
// when the folder is unknown or the path does not fit whole, which counts as no installed table.
bool installedtable(char* buf, std::size_t size);

// Loads the table from DATAFILE: the one in the current directory first, so that a user's own
// table always wins, then the one installed with the program, found from the running
// executable's folder. A file that cannot be opened or read counts as missing and the next
// place is tried. 0 when loaded, 1 when no place gave a table (message and bell written). More
// than MAXTHREADS records: message, bell, exit code 1 (2 when output failed); does not return.
unsigned char readdata();
