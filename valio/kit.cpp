// Checking a type text's conversion before the C formatter sees it, the narrowing of doubles to
// the kit's value widths, and integers read and stored at those widths. The formatter only ever
// gets a format rebuilt here from checked pieces, with the length modifier of the argument that
// the kit actually passes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "valio/chars.h"
#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// Reads a run of digits at *p into *out; false when it exceeds FIELDMAX. Never overflows: the
// value stops growing once past the limit.
bool readfield(const char** p, int* out) {
    int v = 0;
    for (; isdigit09(**p); ++*p) {
        if (v <= FIELDMAX) v = v * 10 + (**p - '0');
    }
    *out = v;
    return v <= FIELDMAX;
}

// The printf flags, in the order in which a rebuilt format lists the ones it keeps.
constexpr const char FLAGS[] = "-+ #0";
static_assert(sizeof FLAGS - 1 == FLAGCOUNT, "FLAGCOUNT counts the flags");

// Reads the flags at p, each as often as it stands, into seen; returns the text after them.
const char* readflags(const char* p, bool (&seen)[FLAGCOUNT]) {
    for (const char* f; *p != '\0' && (f = std::strchr(FLAGS, *p)) != nullptr; ++p) {
        seen[f - FLAGS] = true;
    }
    return p;
}

// Reads an optional width at *p; false for a "*" or one above FIELDMAX.
bool readwidth(const char** p, int* width) {
    if (**p == '*') return false;
    return !isdigit09(**p) || readfield(p, width);
}

// Reads an optional "." and precision at *p ("." alone is precision 0); false for a "*" or one
// above FIELDMAX.
bool readprec(const char** p, int* prec) {
    if (**p != '.') return true;
    ++*p;
    return **p != '*' && readfield(p, prec);
}

// True when every "%" of s is doubled, so that it prints as one "%".
bool literalonly(const char* s) {
    for (const char* q = std::strchr(s, '%'); q != nullptr; q = std::strchr(q + 2, '%')) {
        if (q[1] != '%') return false;
    }
    return true;
}

// Flags the C formatter defines for the letter: "#" only for o, x, X and the floating letters,
// "0" for every number conversion but not for c and s, "+" and " " for the signed conversions
// only (d, i and the floating letters). C libraries differ on the undefined ones: mingw-w64's
// printf puts a blank before "% u".
bool flagfits(char flag, char conv) {
    if (flag == '#') return std::strchr(ALTCONVS, conv) != nullptr;
    if (flag == '0')
        return std::strchr(INTCONVS, conv) != nullptr || std::strchr(FLOATCONVS, conv) != nullptr;
    if (flag == '+' || flag == ' ') return std::strchr(SIGNCONVS, conv) != nullptr;
    return true;
}

// The flags seen that the formatter defines for the letter, in FLAGS order, NUL-terminated.
void keepflags(const bool (&seen)[FLAGCOUNT], char conv, char (&flags)[FLAGCOUNT + 1]) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < FLAGCOUNT; ++i) {
        if (seen[i] && flagfits(FLAGS[i], conv)) flags[k++] = FLAGS[i];
    }
    flags[k] = '\0';
}

template <typename T> std::uint64_t load(const void* value) {
    T x;
    std::memcpy(&x, value, sizeof x);
    return x;
}

template <typename T> void store(void* value, std::uint64_t v) {
    const auto x = static_cast<T>(v); // the low bits, as the conversion to unsigned keeps them
    std::memcpy(value, &x, sizeof x);
}

} // namespace

bool parsetype(const char* type, int code, convspec* cs) {
    *cs = convspec{type, 0, "", {}, -1, -1, 0, false};
    const vtype* t = vtypeof(code);
    if (t == nullptr) return false;
    std::size_t n = 0;
    while (type[n] != '\0' && n <= TYPEMAX)
        ++n;
    if (n > TYPEMAX) return false;

    const char* p = type;
    if (std::strchr(type, '%') == nullptr) {
        if (t->floating) {
            // Only the letter and what follows it count; the precision comes from ndp.
            const char* letter = floatletter(type);
            if (letter == nullptr) return false;
            cs->conv = *letter;
            cs->trail = letter + 1;
            cs->fewest = true;
            return true;
        }
        // Without "%" the whole text is the conversion that follows the "%" the kit adds.
    } else {
        // The conversion starts at the first "%" that is not a doubled one.
        p = std::strchr(type, '%');
        while (p != nullptr && p[1] == '%')
            p = std::strchr(p + 2, '%');
        if (p == nullptr) return false;
        cs->leadlen = static_cast<std::size_t>(p - type);
        ++p;
    }

    bool seen[FLAGCOUNT] = {};
    p = readflags(p, seen);
    if (!readwidth(&p, &cs->width) || !readprec(&p, &cs->prec)) return false;
    // The length letters name the variable's type, which cf has read already; the printer passes
    // its own argument type, so they are skipped here and replaced when the format is rebuilt.
    while (*p == 'h' || *p == 'l' || *p == 'L')
        ++p;
    const char conv = *p;
    if (conv == '\0' || std::strchr(t->letters, conv) == nullptr) return false;
    cs->conv = conv;
    cs->trail = p + 1;
    if (!literalonly(cs->trail)) return false;

    keepflags(seen, conv, cs->flags);
    if (conv == 'c') cs->prec = -1; // a precision is undefined for c
    return true;
}

void buildformat(char (&fmt)[FORMATSIZE], const convspec& cs, const char* length) {
    // Assembled by hand: this runs for every value printed, and formatting the format itself
    // would cost more than printing the value. Widths and precisions stay within FIELDMAX (two
    // digits), lengths within "ll"; the bound on n keeps every store inside fmt all the same.
    std::size_t n = 0;
    const auto put = [&](char c) {
        if (n + 1 < sizeof fmt) fmt[n++] = c;
    };
    const auto putfield = [&](int v) {
        v = std::min(v, FIELDMAX);
        if (v >= 10) put(static_cast<char>('0' + v / 10));
        put(static_cast<char>('0' + v % 10));
    };
    put('%');
    for (const char* f = cs.flags; *f != '\0'; ++f)
        put(*f);
    if (cs.width >= 0) putfield(cs.width);
    if (cs.prec >= 0) {
        put('.');
        putfield(cs.prec);
    }
    for (const char* l = length; *l != '\0'; ++l)
        put(*l);
    put(cs.conv);
    fmt[n] = '\0';
}

float tofloat(double d) {
    // Doubles from here up round to infinity (the tie at 2^128 - 2^103 goes to the even 2^128).
    constexpr double ROUNDSTOINF = 0x1.ffffffp127;
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(d) >= ROUNDSTOINF)
        return std::copysign(std::numeric_limits<float>::infinity(), d);
    if (std::fabs(d) > FLT_MAX) return std::copysign(FLT_MAX, static_cast<float>(d > 0 ? 1 : -1));
    return static_cast<float>(d);
}

std::uint64_t lowbits(double d) {
    if (!std::isfinite(d)) return 0;
    // fmod is exact, so r is the whole number's residue with d's sign and |r| < 2^64.
    const double r = std::fmod(std::trunc(d), 18446744073709551616.0);
    if (r < 0) return 0 - static_cast<std::uint64_t>(-r);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t loadbits(const void* value, int bits) {
    switch (bits) {
    case 8:
        return load<std::uint8_t>(value);
    case 16:
        return load<std::uint16_t>(value);
    default:
        return load<std::uint32_t>(value);
    }
}

void storebits(void* value, int bits, std::uint64_t v) {
    switch (bits) {
    case 8:
        store<std::uint8_t>(value, v);
        break;
    case 16:
        store<std::uint16_t>(value, v);
        break;
    default:
        store<std::uint32_t>(value, v);
        break;
    }
}

std::int32_t signextend(std::uint64_t bits, int width) {
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    const std::uint64_t sign = std::uint64_t{1} << (width - 1);
    const std::uint64_t v = bits & mask;
    if ((v & sign) == 0) return static_cast<std::int32_t>(v);
    // v - 2^width, computed without leaving the range of a 64-bit signed integer.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) -
                                     static_cast<std::int64_t>(mask) - 1);
}
