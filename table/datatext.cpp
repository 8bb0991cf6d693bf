// The data file's text reader: CR LF line ends, the Ctrl-Z end mark and the 80-character pieces
// of BOLTSPEC.DAT, read a block at a time; and trim, which the loader applies to each piece.
#include "table/datatext.h"

#include <algorithm>
#include <cstring>

#include "valio/chars.h"

namespace {

constexpr int CTRLZ = 26; // the data file's end mark, wherever it stands

int rawnext(textin& in) {
    if (in.ahead != EOF) {
        int c = in.ahead;
        in.ahead = EOF;
        return c;
    }
    if (in.pos == in.len) {
        // Nothing more to read: the end of the file or a read error. The bytes of a block that
        // a read error cut short still count; the error matters only once the loader asks for
        // bytes past them, so an error beyond the end line or a Ctrl-Z is never met.
        in.len = std::fread(in.block, 1, sizeof in.block, in.f);
        in.pos = 0;
        if (in.len == 0) {
            in.failed = std::ferror(in.f) != 0;
            return EOF;
        }
    }
    return in.block[in.pos++];
}

int nextch(textin& in) {
    if (in.ended) return EOF;
    int c = rawnext(in);
    if (c == '\r') {
        int d = rawnext(in);
        if (d == '\n') {
            c = '\n';
        } else {
            in.ahead = d; // EOF here is kept as "nothing held", which is what it means
        }
    }
    if (c == CTRLZ || c == EOF) {
        // A read error ends the reading as the end of the file does, and as the end mark does.
        in.ended = true;
        return EOF;
    }
    return c;
}

// How many of the first n bytes at p are plain ones, before the first LF, CR or Ctrl-Z: those
// need no rule and are taken as a run. memchr keeps the scan to a few machine words per call.
// A start that loads the shipped table and quits takes 980,000 instructions with the runs,
// 1,500,000 with every byte through nextch (bench/instructions.py).
std::size_t plainrun(const unsigned char* p, std::size_t n) {
    constexpr int SPECIAL[] = {'\n', '\r', CTRLZ};
    for (int special : SPECIAL)
        if (const void* hit = std::memchr(p, special, n))
            n = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    return n;
}

} // namespace

bool nextpiece(textin& in, char (&buf)[PIECELEN + 1]) {
    std::size_t n = 0;
    while (n < PIECELEN) {
        // The bytes of the block up to the next one with a rule, at once; that byte, a held
        // one, and the end of the block go through nextch.
        if (!in.ended && in.ahead == EOF && in.pos < in.len) {
            const std::size_t run =
                plainrun(in.block + in.pos, std::min(in.len - in.pos, PIECELEN - n));
            if (run > 0) {
                std::memcpy(buf + n, in.block + in.pos, run);
                n += run;
                in.pos += run;
                continue;
            }
        }
        int c = nextch(in);
        if (c == EOF) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return n > 0;
}

char* trim(char* s) {
    std::size_t len = std::strlen(s);
    while (len > 0 && isws(s[len - 1]))
        --len;
    s[len] = '\0';
    std::size_t lead = 0;
    while (lead < len && isws(s[lead]))
        ++lead;
    if (lead > 0) std::memmove(s, s + lead, len - lead + 1);
    return s;
}
