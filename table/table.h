// The thread table: the records of screw threads that the loader fills from the data file and
// the search lists. "threads" are screw threads throughout, never threads of execution.
#pragma once

constexpr int MAXTHREADS = 500; // capacity of the table, in records
constexpr int NAMELEN = 12;     // characters of a record's name

// One screw thread of the table: its name and four dimensions.
struct thread_rec {
    char name[NAMELEN + 1];
    double diam_in;
    double diam_mm;
    double pitch_tpi;
    double pitch_mm;
};

// The thread table (records 0 to nthreads - 1 hold the data; the rest are all zero after a
// load) and its count of records.
extern thread_rec threads[MAXTHREADS];
extern int nthreads;

// Counts the fillings of the table: the loader bumps it each time it starts anew, so that what
// is made from the table (the search's orderings) is made again. Code that fills threads
// itself (tests) bumps it too.
extern unsigned tableserial;
