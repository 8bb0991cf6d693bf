// threadid's output buffer: bounded writes, stream hand-over, and the number and text forms
// that must be the same bytes on every platform.
#include "threadid/sink.h"

#include <cstdarg>
#include <cstring>

namespace {

void spill(sink& s) {
    if (s.f == nullptr || s.len == 0) return;
    if (std::fwrite(s.buf, 1, s.len, s.f) != s.len) s.failed = true;
    s.len = 0;
}

// The length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when the byte at p does not
// start one: overlong forms, surrogates and code points past U+10FFFF are not well formed.
int utf8len(const unsigned char* p) {
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    int n = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (p[1] < lo || p[1] > hi) return 0;
    for (int i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
}

} // namespace

void putch(sink& s, char c) {
    if (s.len + 1 >= s.size) {
        spill(s);
        if (s.len + 1 >= s.size) {
            s.overflow = true;
            return;
        }
    }
    s.buf[s.len++] = c;
}

void puttext(sink& s, const char* text) {
    for (; *text != '\0'; ++text)
        putch(s, *text);
}

void putf(sink& s, const char* fmt, ...) {
    char piece[PUTFBUF];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(piece, sizeof piece, fmt, ap);
    va_end(ap);
    puttext(s, piece);
}

void flushsink(sink& s) {
    spill(s);
    if (s.f == nullptr && s.size > 0) s.buf[s.len] = '\0';
}

void putjson(sink& s, const char* text) {
    putch(s, '"');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned c = *p;
        const int n = utf8len(p);
        if (c == '"' || c == '\\') {
            putch(s, '\\');
            putch(s, static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7F || n == 0) {
            putf(s, "\\u%04x", c);
        } else {
            for (int i = 0; i < n; ++i)
                putch(s, static_cast<char>(p[i]));
            p += n;
            continue;
        }
        ++p;
    }
    putch(s, '"');
}

void putplain(sink& s, const char* text) {
    for (; *text != '\0'; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        putch(s, c < 0x20 || c == 0x7F ? '?' : *text);
    }
}

void putfixed(sink& s, double v, int decimals, bool sign, bool trim) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const bool negative = v < 0.0;
    const double m = negative ? -v : v;
    // The figures here stay far below 2^63 / 10^6: diameters and pitches limited by their
    // readers, percents of them.
    const long long q = static_cast<long long>(m * static_cast<double>(scale) + 0.5);
    if (q == 0) {
        puttext(s, sign ? "+0" : "0");
    } else {
        if (negative)
            putch(s, '-');
        else if (sign)
            putch(s, '+');
        putf(s, "%lld", q / scale);
    }
    long long frac = q % scale;
    int shown = decimals;
    if (trim)
        while (shown > 0 && frac % 10 == 0) {
            frac /= 10;
            --shown;
        }
    if (shown > 0) putf(s, ".%0*lld", shown, frac);
}
