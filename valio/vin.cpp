// The value prompt: label, the default in brackets with its unit, one reply line read and parsed
// into the caller's variable, or the default when the reply yields no value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "valio/chars.h"
#include "valio/decimal.h"
#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// A reply of up to REPLYMAX characters and the NUL; the rest of a longer line is dropped.
constexpr std::size_t REPLYSIZE = REPLYMAX + 1;

// Room for the widest value of any code: a double.
constexpr std::size_t VALUESIZE = sizeof(double);

const char* skipspace(const char* s) {
    while (isws(*s))
        ++s;
    return s;
}

// The default texts of the last prompts, as the printer showed them. A program asks with the
// same few defaults again and again, and a floating default's text costs a search for its
// fewest decimals; the text depends only on the type text and the converted default's bytes.
// What it buys in threadfind, whose every search shows two defaults: 5,300 instructions per
// search of a piped session against 14,000 when each default is printed anew
// (bench/instructions.py).
struct shown {
    char type[TYPEMAX + 1];
    unsigned char bits[VALUESIZE];
    char text[PRINTEDSIZE];
    bool used;
};
constexpr std::size_t SHOWNMAX = 8; // the program's five defaults, with room
shown texts[SHOWNMAX] = {};
std::size_t nexttext = 0; // the entry the next new text replaces, round in turn

// The default's text for the type text (one that parsetype took, so at most TYPEMAX long).
const char* defaulttext(const char* type, std::int8_t code, const convspec& cs,
                        const unsigned char (&bits)[VALUESIZE]) {
    for (const shown& e : texts) {
        if (e.used && std::memcmp(e.bits, bits, sizeof bits) == 0 && std::strcmp(e.type, type) == 0)
            return e.text;
    }
    shown& e = texts[nexttext];
    nexttext = (nexttext + 1) % SHOWNMAX;
    std::snprintf(e.type, sizeof e.type, "%s", type);
    std::memcpy(e.bits, bits, sizeof bits);
    showvalue(e.text, bits, type, code, cs);
    e.used = true;
    return e.text;
}

// The program's reader of reply bytes; null for the kit's own.
vinreader reader = nullptr;

int stdiobyte() {
    return std::getc(stdin);
}

// Reads one line byte by byte, so that a NUL byte in it cannot hide its line end and the next
// read (of a line or of a single key) starts on the next line. End of input or a read error
// before the first character gives the empty reply.
void readreply(char (&reply)[REPLYSIZE]) {
    vinreader next = reader;
    if (next == nullptr) {
        std::fflush(stdout);
        next = stdiobyte;
    }
    std::size_t n = 0;
    for (int c = next(); c != EOF && c != '\n'; c = next()) {
        if (n + 1 < sizeof reply) reply[n++] = static_cast<char>(c);
    }
    reply[n] = '\0';
    // A Ctrl-D at a terminal ends only this reply; without clearing the stream's end-of-file
    // mark every later prompt would take its default at once. On a pipe or file the next read
    // meets the end again.
    if (std::feof(stdin) || std::ferror(stdin)) std::clearerr(stdin);
}

// The integer at the start of s as scanf's decimal conversions match it (white space, a sign,
// digits), kept as its low 64 bits so that no length of number can overflow.
bool parseint(const char* s, std::uint64_t* bits) {
    s = skipspace(s);
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (!isdigit09(*s)) return false;
    std::uint64_t v = 0;
    for (; isdigit09(*s); ++s)
        v = v * 10 + static_cast<std::uint64_t>(*s - '0');
    *bits = negative ? 0 - v : v;
    return true;
}

void storedefault(void* value, const vtype& t, double def) {
    if (t.code == VT_FLOAT) {
        const float x = tofloat(def);
        std::memcpy(value, &x, sizeof x);
    } else if (t.code == VT_DOUBLE) {
        std::memcpy(value, &def, sizeof def);
    } else {
        storebits(value, t.bits, lowbits(def));
    }
}

bool isalnum09(char c) {
    return isdigit09(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ishexdigit(char c) {
    return isdigit09(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

// Moves *s past the lower-case word w, in any case; false at the first character that differs.
bool skipword(const char** s, const char* w) {
    for (; *w != '\0'; ++w, ++*s) {
        if (lower(**s) != *w) return false;
    }
    return true;
}

// Whether the formatted-input floating conversion finds a number at the start of s. It takes
// the longest text that could begin a number, and finds none when that text holds no number
// even where strtod would read one from a part of it: "0x" alone (strtod: 0), "infin" (an
// infinity), a sign or "." alone. "2.5e" is a number: the digits before the "e" make one.
bool holdsnumber(const char* s) {
    s = skipspace(s);
    if (*s == '+' || *s == '-') ++s;
    if (lower(*s) == 'n') return skipword(&s, "nan");
    if (lower(*s) == 'i') return skipword(&s, "inf") && (lower(*s) != 'i' || skipword(&s, "inity"));
    bool hex = false;
    bool digit = false;
    if (*s == '0') {
        ++s;
        hex = lower(*s) == 'x';
        if (hex) ++s;
        digit = !hex;
    }
    // The digits (hexadecimal ones before a hexadecimal number's exponent), one point, and the
    // exponent's letter after a digit, with a sign right after it and digits.
    const char mark = hex ? 'p' : 'e';
    bool point = false;
    bool exponent = false;
    for (;; ++s) {
        if (isdigit09(*s) || (hex && !exponent && ishexdigit(*s))) {
            digit = true;
        } else if (exponent && lower(s[-1]) == mark && (*s == '+' || *s == '-')) {
            continue;
        } else if (digit && !exponent && lower(*s) == mark) {
            exponent = true;
            point = true;
        } else if (!point && *s == '.') {
            point = true;
        } else {
            break;
        }
    }
    // "0x" and a point read as 0; "0x" alone, or a point without digits, as nothing.
    return digit || (hex && point);
}

// The payload written in a NaN reply, "nan(payload)": the whole of the text in the parentheses
// read as strtoull reads a number of base 0 (decimal, 0x hex, 0 octal). Zero when there is none.
std::uint64_t nanpayload(const char* s) {
    s = skipspace(s);
    if (*s == '+' || *s == '-') ++s;
    s += 3; // "nan", in any case: strtod gave a NaN
    if (*s != '(') return 0;
    const char* seq = s + 1;
    const char* end = seq;
    while (isalnum09(*end) || *end == '_')
        ++end;
    if (*end != ')' || end == seq) return 0;
    char* stop = nullptr;
    const unsigned long long v = std::strtoull(seq, &stop, 0);
    return stop == end ? v : 0;
}

// A NaN reply stored as the same bits whatever the C library makes of its payload: a quiet NaN
// of the reply's sign, the payload's low bits in the payloadbits below the quiet bit (22 for a
// float, 51 for a double).
template <typename Float, typename Bits> Float replynan(const char* reply, int payloadbits) {
    const char* s = skipspace(reply);
    const Bits sign = *s == '-' ? Bits{1} << (sizeof(Bits) * 8 - 1) : 0;
    const Bits quiet = Bits{1} << payloadbits;
    const Bits exponent = (~Bits{0} >> 1) & ~((quiet << 1) - 1); // all ones
    const Bits payload = static_cast<Bits>(nanpayload(reply)) & (quiet - 1);
    const Bits bits = sign | exponent | quiet | payload;
    Float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Parses the reply as the code's scanf conversion would and stores the value; false when the
// reply yields none. Numbers out of range are narrowed rather than left to scanf, for which
// they are undefined: integers keep their low bits, a float beyond its range is an infinity.
bool storereply(void* value, const vtype& t, const char* reply) {
    if (t.code == VT_CHAR) {
        if (reply[0] == '\0') return false;
        storebits(value, t.bits, static_cast<unsigned char>(reply[0]));
        return true;
    }
    if (t.floating) {
        // The value is read as strtod or strtof read it, with an infinity of its sign beyond the
        // range; whether there is one is the formatted input's call, which strtod alone would
        // answer otherwise for "0x" or "infin".
        if (!holdsnumber(reply)) return false;
        if (t.code == VT_FLOAT) {
            float x = readfloat(reply);
            if (std::isnan(x)) x = replynan<float, std::uint32_t>(reply, 22);
            std::memcpy(value, &x, sizeof x);
        } else {
            double x = readdouble(reply);
            if (std::isnan(x)) x = replynan<double, std::uint64_t>(reply, 51);
            std::memcpy(value, &x, sizeof x);
        }
        return true;
    }
    std::uint64_t bits = 0;
    if (!parseint(reply, &bits)) return false;
    storebits(value, t.bits, bits);
    return true;
}

} // namespace

void vin(const char* label, void* value, const char* type, double def, const char* unit) {
    // Plain texts go out through fputs: the same bytes as printf with "%s", without parsing a
    // format on every prompt.
    std::fputs(label, stdout);
    std::fputs(" [", stdout);
    const std::int8_t code = cf(type);
    const vtype* t = vtypeof(code);
    if (t == nullptr) {
        std::puts("VIN ERROR");
        return;
    }
    char reply[REPLYSIZE];
    if (code == VT_STR) {
        // The text itself is the default, and the type text never reaches the formatter here.
        char* text = static_cast<char*>(value);
        std::fputs(text, stdout);
        std::fputs("] ? ", stdout);
        readreply(reply);
        if (reply[0] != '\0') std::memcpy(text, reply, std::strlen(reply) + 1);
        return;
    }
    // A type text that the printer would refuse is refused before anything is read.
    convspec cs;
    if (!parsetype(type, code, &cs)) {
        std::puts("VIN ERROR");
        return;
    }
    // The default as the printer shows it with the empty label; its unused bytes zero, so that
    // the same default always has the same bytes.
    alignas(double) unsigned char bits[VALUESIZE] = {};
    storedefault(bits, *t, def);
    std::fputs(defaulttext(type, code, cs, bits), stdout);
    if (unit[0] != '\0') {
        std::putchar(' ');
        std::fputs(unit, stdout);
    }
    std::fputs("] ? ", stdout);
    readreply(reply);
    if (!storereply(value, *t, reply)) storedefault(value, *t, def);
}

void setvinreader(vinreader r) {
    reader = r;
}
