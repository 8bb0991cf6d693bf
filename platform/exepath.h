// The folder of the running executable, asked of the system. Written once in platform.cpp, over
// the executable's full path that each platform's own source gives (exefile in primitives.h:
// exepath_posix.cpp, exepath_win.cpp, exepath_web.cpp); the build picks the source.
#pragma once

#include <cstddef>

// Writes the folder that holds the running executable into buf, ending with its separator, so
// that a file name can follow it directly. False, with buf holding an empty text, when the
// system cannot give the path or when it does not fit in size bytes with its terminator: a
// path is never cut short.
bool exedir(char* buf, std::size_t size);
