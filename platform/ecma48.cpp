// The screen set-up and the escape-sequence reader of the ECMA-48 terminals (ecma48.h), written
// once for the POSIX build and the browser build.
#include "platform/ecma48.h"
#include "platform/console.h"
#include "platform/primitives.h"

#include <cstdio>

namespace {

// Bright yellow text, green background, then erase the whole screen and home the cursor. The
// colours come first so the erased cells take the green background. 33 is the ECMA-48 yellow;
// the 93 after it (bright yellow) wins where the terminal knows it and is ignored where not.
constexpr char SCREENSEQ[] = "\033[33;93;42m\033[2J\033[H";

constexpr int ESC = KEY_ESC;

// Most bytes read for one escape sequence after its ESC; the longest keys (modified function
// keys such as ESC [ 1 5 ; 5 ~) take under ten, and the bound keeps a stream of junk finite.
constexpr int MAXSEQ = 32;

} // namespace

int afterescape(int (*next)()) {
    int b = next();
    // Some terminals send Alt with a cursor key as an extra ESC in front of the sequence.
    for (int i = 0; b == ESC && i < MAXSEQ; ++i)
        b = next();
    if (b < 0) return ESC;
    if (b != '[' && b != 'O') return 0;
    // Parameter and intermediate bytes (0x20..0x3F) run up to one final byte (0x40..0x7E).
    for (int i = 0; i < MAXSEQ; ++i) {
        b = next();
        if (b < 0x20 || b > 0x3F) break;
    }
    return 0;
}

void paintscreen() {
    std::fputs(SCREENSEQ, stdout);
    std::fflush(stdout);
}
