// threadid as a whole: its arguments read, the tables searched, the candidates ranked and
// listed. The executable and the browser's call both run it.
#pragma once

#include "threadid/sink.h"

// Exit codes as grep's.
enum : int {
    FOUND = 0,   // at least one candidate lies within the tolerance
    NONE = 1,    // none does; the nearest are still listed, marked
    TROUBLE = 2, // a usage error or a table that cannot be read: nothing listed
};

// Runs threadid on argv[1] to argv[argc - 1]: the listing into out, each message as one line
// into err. Returns the exit code; out holds nothing when it is TROUBLE.
int runthreadid(int argc, const char* const* argv, sink& out, sink& err);
