// The program's ways out and the check on standard output, through the stream's error state:
// the stream remembers a failed write until it is closed, so one look per menu turn sees every
// failure however the writes were buffered.
#include "app/exits.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// err is the errno of the failure, read before anything else could change it; 0 when the
// system gave none.
[[noreturn]] void outputfailed(int err) {
    if (err != 0)
        std::fprintf(stderr, "threadfind: write error: %s\n", std::strerror(err));
    else
        std::fputs("threadfind: write error\n", stderr);
    // exit, not _Exit: the platform's exit hooks give the terminal its modes back. A stream
    // still open is flushed once more in vain, which changes nothing.
    std::exit(EXIT_OUTPUT);
}

} // namespace

void checkoutput() {
    if (!std::ferror(stdout)) return;
    // errno may have changed since the write failed (the value kit clears it for each number
    // it reads). Bytes written after the failure are still in the buffer, and one more try
    // names the reason afresh; the failure stands whatever that try gives.
    int err = errno;
    std::clearerr(stdout);
    errno = 0;
    if (std::fflush(stdout) != 0 && errno != 0) err = errno;
    outputfailed(err);
}

void finish(int code) {
    checkoutput(); // a failure before the last flush keeps its own errno
    if (std::fflush(stdout) != 0) outputfailed(errno);
    if (std::fclose(stdout) != 0) outputfailed(errno);
    std::exit(code);
}
