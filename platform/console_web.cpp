// The terminal primitives of a browser build (Emscripten). On a page, the page's terminal
// adapter (the factory's tfterm; web/termline.js says what it does) is the terminal: it draws
// the ECMA-48 bytes written here, does the line editing of a reply, and hands over keys from
// its queue. The program gives control back to the browser while it waits: a sleeping call
// (Asyncify) returns once the queue holds a key or a whole line, and the bytes are then taken
// from the queue without waiting. Without a page (the program run by Node with piped standard
// streams) nothing is a terminal, and the shared part reads the stdin stream as on POSIX.
#include "platform/console.h"
#include "platform/ecma48.h"
#include "platform/primitives.h"

#include <cstdio>
#include <emscripten.h>

// musl's count of the bytes that a stream holds unread (stdio_ext); Emscripten's C library is
// musl, whose headers leave it undeclared.
extern "C" std::size_t __freadahead(std::FILE* f);

namespace {

constexpr int ESC = KEY_ESC;

// clang-format off
EM_JS(int, pageterm, (), {
    return Module["tfterm"] ? 1 : 0;
});

// Waits until the page's queue holds a key (keymode) or an edited line, then takes its first
// byte; -1 when the adapter has nothing even so, or its wait failed. The wasm stack is unwound
// while the browser runs and rewound when the wait ends (Asyncify; the build lists this call as
// one that sleeps). The program may end before the next wait: the glue's tfwake (pre.js, where
// the program's end is handled) resumes it.
EM_JS(int, waitbyte, (int keymode), {
    return Asyncify.handleSleep(function(wakeup) {
        const term = Module["tfterm"];
        term.wait(keymode !== 0).then(function() {
            const b = term.input();
            Module["tfwake"](wakeup, b === null || b === undefined ? -1 : b);
        }, function() { Module["tfwake"](wakeup, -1); });
    });
});

// The next byte of the page's queue without waiting; -1 when it is empty.
EM_JS(int, queuedbyte, (), {
    const b = Module["tfterm"].input();
    return b === null || b === undefined ? -1 : b;
});
// clang-format on

// The screen set-up and the reader of a key's escape sequence are the ECMA-48 ones that the POSIX
// terminal shares (ecma48.cpp). The bytes of a key's escape sequence after its ESC: the adapter
// queues a cursor or function key's whole sequence at once, so an ESC with nothing behind it is a
// lone Escape.
int escbyte() {
    return queuedbyte();
}

// Asked once: the page's terminal is there for the whole run or not at all.
bool onpage() {
    static const bool answer = pageterm() != 0;
    return answer;
}

// Off a page standard output is a pipe or a file, which the C library buffers fully on POSIX;
// Emscripten's buffers it by lines whatever it is. Set before the first output, so that the
// program's writes, and the failure of one at the fflush that meets it, come as on POSIX.
struct fullbuffer {
    fullbuffer() {
        if (!onpage()) std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    }
} const atstart;

} // namespace

bool isterm(std::FILE* f) {
    return onpage() && (f == stdin || f == stdout || f == stderr);
}

int termkey() {
    const int k = waitbyte(1);
    if (k == ESC) return afterescape(escbyte);
    return k < 0 ? KEY_EOF : k;
}

int termreply() {
    const int b = waitbyte(0);
    return b < 0 ? EOF : b;
}

// On a page every read goes through the adapter's wait, which hands control to the browser:
// what was written must be on the screen before it. Off a page the stdin stream's own buffer
// answers; when it is empty, the glue flushes Node's side before it reads descriptor 0.
bool inputwaits() {
    if (onpage()) return true;
    return __freadahead(stdin) == 0;
}
