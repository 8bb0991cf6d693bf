// The part of the platform layer that every platform shares: the public calls of console.h and
// exepath.h written once over the primitives of primitives.h, so that a platform adds only those.
#include "platform/console.h"
#include "platform/exepath.h"
#include "platform/primitives.h"

#include <cstdio>

namespace {

// Output is flushed only before a read that would wait: then every prompt is out before the
// wait, and a run whose input is all there writes in whole buffers.
void flushbeforewait() {
    if (inputwaits()) std::fflush(stdout);
}

} // namespace

void setscreen() {
    if (isterm(stdout)) paintscreen();
}

int readkey() {
    flushbeforewait();
    if (isterm(stdin)) return termkey();
    // Off a terminal each byte of the same buffered stream that the value prompts read is one
    // key, so typed-ahead, redirected or piped input is never lost or reordered.
    int c = std::getc(stdin);
    return c == EOF ? KEY_EOF : c;
}

int replybyte() {
    flushbeforewait();
    if (isterm(stdin)) return termreply();
    return std::getc(stdin);
}

bool outterm() {
    return isterm(stdout);
}

bool exedir(char* buf, std::size_t size) {
    if (size == 0) return false;
    if (!exefile(buf, size)) {
        buf[0] = '\0';
        return false;
    }
    char* sep = nullptr;
    for (char* p = buf; *p != '\0'; ++p)
        if (isdirsep(*p)) sep = p;
    if (sep == nullptr) {
        buf[0] = '\0';
        return false;
    }
    sep[1] = '\0';
    return true;
}
