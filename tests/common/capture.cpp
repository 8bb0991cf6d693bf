// Standard output goes to a temporary file through its descriptor, so that printf, puts and
// putchar are all caught; standard input is swapped for a temporary file holding the input.
#include "capture.h"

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
    FILE* out = std::tmpfile();
    FILE* in = std::tmpfile();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(in, nullptr);
    if (out == nullptr || in == nullptr) return result;
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);

    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(out), STDOUT_FILENO);
    FILE* savedin = stdin;
    stdin = in;
    run();
    std::fflush(stdout);
    stdin = savedin;
    dup2(saved, STDOUT_FILENO);
    close(saved);

    result.rest = slurp(in);
    std::fclose(in);
    std::rewind(out);
    result.out = slurp(out);
    std::fclose(out);
    return result;
}
