// A temporary file that no other process can share, for the test helpers that point a standard
// stream at a file or read a table from one. Wine's tmpfile is not safe across processes: test
// programs run side by side were seen to get one file between two of them, or no file at all.
#pragma once

#include <cstdio>

// A new empty file open for update in binary mode, removed once every descriptor of it is
// closed; null when none can be made.
std::FILE* scratchfile();
