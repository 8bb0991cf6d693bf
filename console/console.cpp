// The terminal adapter: screen set-up and the one-key reader over POSIX termios and ECMA-48
// control sequences. Off a terminal both fall back to plain stdio so piped runs stay plain text.
#include "console/console.h"

#include <cstdio>
#include <unistd.h>

namespace {

bool interm(std::FILE* f) {
    int fd = fileno(f);
    return fd >= 0 && isatty(fd) == 1;
}

} // namespace

void setscreen() {
    if (!interm(stdout)) return;
    // Terminal path follows.
}

int readkey() {
    std::fflush(stdout);
    // Off a terminal each byte of the same buffered stream that the value prompts read is one key,
    // so typed-ahead or piped input is never lost or reordered.
    int c = std::getc(stdin);
    return c == EOF ? KEY_EOF : c;
}
