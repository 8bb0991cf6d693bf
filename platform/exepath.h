// The folder of the running executable, asked of the system. One interface, one source per
// platform (exepath_posix.cpp, exepath_win.cpp); the build picks the source.
#pragma once

#include <cstddef>

// Writes the folder that holds the running executable into buf, ending with its separator, so
// that a file name can follow it directly. False, with buf holding an empty text, when the
// system cannot give the path or when it does not fit in size bytes with its terminator: a
// path is never cut short.
bool exedir(char* buf, std::size_t size);
