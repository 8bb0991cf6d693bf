// Standard output goes to a temporary file through its descriptor, so that printf, puts and
// putchar are all caught; standard input reads a temporary file holding the input.
#include "capture.h"
#include "scratch.h"

#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string slurp(FILE* f) {
    std::string s;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
    return s;
}

} // namespace

captured capture(const std::function<void()>& run, const std::string& input) {
    captured result;
    FILE* out = scratchfile();
    FILE* in = scratchfile();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(in, nullptr);
    if (out == nullptr || in == nullptr) return result;
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);

    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(fileno(out), fileno(stdout));
    // The stdin stream itself is kept (it is no assignable object everywhere); its descriptor
    // is pointed at the input file, and the seek drops whatever an earlier capture left in the
    // stream's buffer.
    const int savedin = dup(fileno(stdin));
    dup2(fileno(in), fileno(stdin));
    std::fseek(stdin, 0, SEEK_SET);
    std::clearerr(stdin);
    run();
    std::fflush(stdout);
    const long used = std::ftell(stdin);
    // The stream would otherwise keep the bytes it read ahead from this input: a later capture's
    // seek to the start of its own file can land inside that stale buffer (glibc then moves its
    // read pointer instead of reading again), and the next test would read this test's input.
    // Flushing a seekable input stream gives the unread bytes back to the file and empties it.
    std::fflush(stdin);
    dup2(saved, fileno(stdout));
    close(saved);
    dup2(savedin, fileno(stdin));
    close(savedin);
    std::clearerr(stdin);

    std::fseek(in, used < 0 ? 0 : used, SEEK_SET);
    result.rest = slurp(in);
    std::fclose(in);
    std::rewind(out);
    result.out = slurp(out);
    std::fclose(out);
    return result;
}
