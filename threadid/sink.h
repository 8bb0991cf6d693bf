// Where threadid's output goes: a buffer that is handed to a stream as it fills (standard
// output or error) or, for the browser's call, kept whole in memory. Every write is bounded by
// the buffer; a stream's write error is remembered for the end.
#pragma once

#include <cstddef>
#include <cstdio>

struct sink {
    std::FILE* f; // the stream the bytes go to; null to keep them in buf
    char* buf;    // size bytes, the last kept for a terminator
    std::size_t size;
    std::size_t len;
    bool overflow; // a memory sink ran out of room: its text is cut short
    bool failed;   // a stream write failed
};

void putch(sink& s, char c);
void puttext(sink& s, const char* text);
// printf into the sink; one call writes at most PUTFBUF - 1 bytes.
void putf(sink& s, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
constexpr std::size_t PUTFBUF = 512; // the longest formatted piece: a line's figures, no texts

// Hands a stream sink's bytes to its stream; a memory sink's text is terminated.
void flushsink(sink& s);

// text as a JSON string, quotes included: control bytes as \u00XX, and each byte that is not
// part of a well-formed UTF-8 sequence as the code point of its value (\u0080 to \u00ff), so
// that no byte is lost and the result is always valid UTF-8.
void putjson(sink& s, const char* text);

// text for a terminal: control bytes shown as "?", so that no name or path moves the cursor.
void putplain(sink& s, const char* text);

// v with the given number of decimals, rounded half away from zero, by integer arithmetic so
// that every C library prints the same; with "+" before a positive value when sign is set, and
// never "-0". With trim, trailing zeros of the decimals are left out (JSON numbers).
void putfixed(sink& s, double v, int decimals, bool sign, bool trim);
