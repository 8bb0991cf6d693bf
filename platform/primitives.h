// What each platform's sources give the shared part of the platform layer (platform.cpp): a
// handful of primitives, one set per platform: console_posix.cpp and exepath_posix.cpp over
// termios and /proc or sysctl; console_win.cpp and exepath_win.cpp over the Console API and
// GetModuleFileName; console_web.cpp and exepath_web.cpp in a browser build, over the page's
// terminal and the instance's own file system. The two ECMA-48 terminals, POSIX and the page,
// take paintscreen from ecma48.cpp. Only the platform layer includes this header.
#pragma once

#include <cstddef>
#include <cstdio>

// Whether a stream is a terminal (a tty, the Windows console); a stream without a system
// descriptor is none.
bool isterm(std::FILE* f);

// One key from standard input, which is a terminal, as readkey describes it: the terminal's
// modes are as before when it returns. Flushes nothing: the caller has asked inputwaits.
int termkey();

// The next byte of a reply line from standard input, which is a terminal, from the same queue
// as termkey; EOF at end of input. Flushes nothing, except before a wait that the caller's
// inputwaits could not foresee: where the terminal itself echoes the line as it is typed (the
// Windows console), and where the typed-ahead bytes that it saw are erased to nothing (POSIX).
int termreply();

// Whether the next read of standard input would wait, so that output must be out before it:
// false when a byte is buffered already or the input is at its end.
bool inputwaits();

// The colours and the cleared screen of setscreen, standard output being a terminal.
void paintscreen();

// The running executable's full path into buf; false when the system gives none or it does
// not fit in size bytes with its terminator (size is at least 1).
bool exefile(char* buf, std::size_t size);

// Whether c ends a folder's name in a path of this system.
bool isdirsep(char c);
