// Where a thread table is loaded from: a data file by its path, or BOLTSPEC.DAT looked for in
// the current directory, then beside the installed program. The loader reports what it found;
// what follows (a message, an exit code, the next table) is the calling program's.
#pragma once

#include <cstddef>

#include "table/records.h"
#include "table/table.h"

constexpr const char* DATAFILE = "BOLTSPEC.DAT";

// The full path of file, a path relative to the installed tables' folder (DATAFILE for the
// standard table), into buf (size bytes): the running program's folder, the install layout's way
// from there to the tables, and file. False, with buf empty (size > 0), when the folder is
// unknown or the path does not fit whole, which counts as no installed table.
bool installedtable(const char* file, char* buf, std::size_t size);

// Loads the table from the file at path, opened in binary mode and closed again: UNREADABLE when
// it does not open.
loadresult loadpath(const char* path);

// Loads the table from DATAFILE: the one in the current directory first, so that a user's own
// table always wins, then the one installed with the program, found from the running
// executable's folder. A file that cannot be opened or read counts as missing and the next
// place is tried. The result of the last place tried.
loadresult loadtable();
