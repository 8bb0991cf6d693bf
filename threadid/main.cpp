// threadid's entry point: names the screw thread in the user's hand from its measurements,
// through runthreadid, and reports a standard output that could not be written.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "threadid/run.h"
#include "threadid/sink.h"

namespace {

// The stream buffers of the two sinks: one stream write per 16 KiB of the listing.
constexpr std::size_t OUTBUF = 16384;
constexpr std::size_t ERRBUF = 1024; // messages are one line each
char outbuf[OUTBUF];
char errbuf[ERRBUF];

} // namespace

int main(int argc, char** argv) {
    sink out{stdout, outbuf, sizeof outbuf, 0, false, false};
    sink err{stderr, errbuf, sizeof errbuf, 0, false, false};
    const int code = runthreadid(argc, argv, out, err);
    flushsink(err);
    errno = 0;
    flushsink(out);
    int e = errno;
    bool failed = out.failed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (failed && e == 0) e = errno;
    if (std::fclose(stdout) != 0) {
        if (!failed) e = errno;
        failed = true;
    }
    if (failed) {
        if (e != 0)
            std::fprintf(stderr, "threadid: write error: %s\n", std::strerror(e));
        else
            std::fputs("threadid: write error\n", stderr);
        return TROUBLE;
    }
    return code;
}
