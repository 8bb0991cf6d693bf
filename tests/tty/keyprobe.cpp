// Test helper for the real-terminal test: reports each code that readkey returns together with
// the terminal's modes right after it, so key decoding and mode restoring are seen on their own.
#include "platform/console.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

// Keys: s sets the screen, l reads one line through the reply reader, q quits; every key is
// reported.
int main() {
    std::printf("probe ready\n");
    for (;;) {
        int k = readkey();
        termios t{};
        bool ok = tcgetattr(STDIN_FILENO, &t) == 0;
        std::printf("key %d echo %d icanon %d\n", k, ok && (t.c_lflag & ECHO) ? 1 : 0,
                    ok && (t.c_lflag & ICANON) ? 1 : 0);
        if (k == KEY_EOF || k == 'q') return 0;
        if (k == 's') setscreen();
        if (k == 'l') {
            char line[80];
            std::size_t n = 0;
            std::printf("line? ");
            for (int c = replybyte(); c != EOF && c != '\n'; c = replybyte())
                if (n + 1 < sizeof line) line[n++] = static_cast<char>(c);
            line[n] = '\0';
            // Bytes outside printable ASCII as \xNN, so that what the line holds is what shows.
            std::printf("line [");
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned char c = static_cast<unsigned char>(line[i]);
                if (c >= 0x20 && c < 0x7f)
                    std::putchar(c);
                else
                    std::printf("\\x%02x", c);
            }
            std::printf("]\n");
        }
    }
}
