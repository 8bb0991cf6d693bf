// The record parser's reading of one opened data file: the data section between its marker
// lines, each record line's fixed columns, and what the reading found.
#pragma once

#include <cstdio>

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
// Callable on any stream (tests, fuzzing, benchmarks).
loadresult loadfile(std::FILE* f);
