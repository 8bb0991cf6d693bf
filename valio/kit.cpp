// Checking a type text's conversion before the C formatter sees it, and the narrowing of doubles
// to the kit's value widths. The formatter only ever gets a format rebuilt here from checked
// pieces, with the length modifier of the argument that the kit actually passes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// The conversion letters that can print a value of each code.
const char* lettersfor(int code) {
    switch (code) {
    case VT_CHAR:
        return "cdiouxX";
    case VT_STR:
        return "s";
    case VT_FLOAT:
    case VT_DOUBLE:
        return "aAeEfFgG";
    default:
        return "diouxX";
    }
}

bool isdigit09(char c) {
    return c >= '0' && c <= '9';
}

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
    if (flag == '#') return std::strchr("oxXaAeEfFgG", conv) != nullptr;
    if (flag == '0') return conv != 'c' && conv != 's';
    if (flag == '+' || flag == ' ') return std::strchr("diaAeEfFgG", conv) != nullptr;
    return true;
}

} // namespace

bool parsetype(const char* type, int code, convspec* cs) {
    *cs = convspec{type, 0, "", {}, -1, -1, 0, false};
    if (code < VT_CHAR || code > VT_DOUBLE) return false;
    std::size_t n = 0;
    while (type[n] != '\0' && n <= TYPEMAX)
        ++n;
    if (n > TYPEMAX) return false;

    const bool floating = code == VT_FLOAT || code == VT_DOUBLE;
    const char* p = type;
    if (std::strchr(type, '%') == nullptr) {
        if (floating) {
            // Only the letter and what follows it count; the precision comes from ndp.
            const char* letter = std::strpbrk(type, "eEfFgG");
            if (letter == nullptr) return false;
            cs->conv = *letter;
            cs->trail = letter + 1;
            cs->rebuilt = true;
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

    constexpr const char FLAGS[] = "-+ #0";
    bool seen[FLAGCOUNT] = {};
    for (const char* f; *p != '\0' && (f = std::strchr(FLAGS, *p)) != nullptr; ++p) {
        seen[f - FLAGS] = true;
    }
    if (*p == '*') return false;
    if (isdigit09(*p) && !readfield(&p, &cs->width)) return false;
    if (*p == '.') {
        ++p;
        if (*p == '*' || !readfield(&p, &cs->prec)) return false;
    }
    // The length letters name the variable's type, which cf has read already; the printer passes
    // its own argument type, so they are skipped here and replaced when the format is rebuilt.
    while (*p == 'h' || *p == 'l' || *p == 'L')
        ++p;
    const char conv = *p;
    if (conv == '\0' || std::strchr(lettersfor(code), conv) == nullptr) return false;
    cs->conv = conv;
    cs->trail = p + 1;
    if (!literalonly(cs->trail)) return false;

    std::size_t k = 0;
    for (std::size_t i = 0; i < FLAGCOUNT; ++i) {
        if (seen[i] && flagfits(FLAGS[i], conv)) cs->flags[k++] = FLAGS[i];
    }
    cs->flags[k] = '\0';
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
    constexpr double OVERFLOW = 0x1.ffffffp127;
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(d) >= OVERFLOW) return std::copysign(std::numeric_limits<float>::infinity(), d);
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

std::int32_t sext(std::uint64_t bits, int width) {
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    const std::uint64_t sign = std::uint64_t{1} << (width - 1);
    const std::uint64_t v = bits & mask;
    if ((v & sign) == 0) return static_cast<std::int32_t>(v);
    // v - 2^width, computed without leaving the range of a 64-bit signed integer.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) -
                                     static_cast<std::int64_t>(mask) - 1);
}
