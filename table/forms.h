// The forms of the table's records (thread angle, parallel or taper, pipe, series) as the form
// comment lines of the data file give them: the loader fills them beside the records, and a
// program that names a thread by its shape reads them. threadfind never looks at them.
#pragma once

#include "table/table.h"

// The series text of a form line: the line is one piece of at most 80 characters, of which
// "; form: N degrees, parallel, series " takes at least 30, so 64 holds every series whole.
constexpr int SERIESLEN = 64;

// One form line's reading. known is false for "; form: unknown", for a form line that does not
// read, and for records before any form line.
struct thread_form {
    bool known;
    int angle10;                // included thread angle in tenths of a degree (600, 550, 475)
    int taper;                  // N of a taper 1:N on the diameter; 0 for a parallel thread
    bool pipe;                  // a pipe thread: the diameter is the pipe's outside diameter
    char series[SERIESLEN + 1]; // the series' name, empty when the line gives none
};

// The forms of the table: forms[0] is the unknown form; every later one but the newest was read
// from a form line that at least one record follows (a form line that none follows gives way to
// the next), so there are at most two more than there are records.
constexpr int MAXFORMS = MAXTHREADS + 2;
extern thread_form forms[MAXFORMS];
extern int nforms;

// The form of record i: forms[recform[i]]; 0 (unknown) past nthreads after a load.
extern unsigned short recform[MAXTHREADS];
static_assert(MAXFORMS <= 65535, "a form's number fits recform");

// True when the trimmed comment line is a form line (";", blanks, "form:"); then f holds its
// reading (known false for "unknown" or for fields that do not read).
bool readformline(const char* line, thread_form& f);
