// The value printer: one value by its type text, with the fewest decimals for a bare floating
// text, engineering notation where an exponent shows, and "," thousands separators.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "valio/chars.h"
#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// Normalising multiplies the mantissa by ten until the exponent is a multiple of three and the
// mantissa at least 1: at most two steps to the multiple, three more for a mantissa that log10
// left just below 1. The cap only keeps the loop bounded should that reasoning ever fail.
constexpr int NORMALISEMAX = 8;

// Appends n characters of a type text's literal text at text[*len], a doubled "%" as one.
template <std::size_t N>
void putlit(char (&text)[N], std::size_t* len, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n && *len + 1 < sizeof text; ++i) {
        text[(*len)++] = s[i];
        if (s[i] == '%' && i + 1 < n && s[i + 1] == '%') ++i;
    }
    text[*len] = '\0';
}

// Writes a type text's literal text to standard output, a doubled "%" as one.
void writelit(const char* s, std::size_t n) {
    char lit[TYPEMAX + 1]; // a literal text is part of a type text
    std::size_t len = 0;
    putlit(lit, &len, s, n);
    std::fputs(lit, stdout);
}

// Formats at text[*len] and moves *len past what was written.
template <typename... T>
void putnum(char (&text)[PRINTEDSIZE], std::size_t* len, const char* fmt, T... args) {
    std::snprintf(text + *len, sizeof text - *len, fmt, args...);
    *len += std::strlen(text + *len);
}

// "1e", a sign, the digits of any int and the NUL.
constexpr std::size_t TENPOWSIZE = 2 + 1 + 10 + 1;

// 10^k rounded to the nearest double, the same on every platform: read back from its decimal
// text, which strtod rounds correctly, where C libraries' pow differ in the last bit (mingw-w64's
// for most k, glibc's for a few).
double tenpow(int k) {
    char t[TENPOWSIZE];
    std::snprintf(t, sizeof t, "1e%d", k);
    return std::strtod(t, nullptr);
}

// Scales a by 10^pow10; in two steps where 10^pow10 alone would overflow (subnormal values).
double scale(double a, int pow10) {
    if (pow10 <= DBL_MAX_10_EXP) return a * tenpow(pow10);
    return a * tenpow(DBL_MAX_10_EXP) * tenpow(pow10 - DBL_MAX_10_EXP);
}

// An infinity or a NaN, written without the C formatter, whose NaN sign and flags differ between
// C libraries: the sign ("-" for a negative NaN too, else the "+" or " " flag), the word, and
// blanks up to the width ("0" pads no word with zeros).
void putnonfinite(char (&text)[PRINTEDSIZE], std::size_t* len, const convspec& cs, double v) {
    char word[1 + 3 + 1]; // a sign, "inf" or "nan", the NUL
    std::size_t n = 0;
    if (std::signbit(v)) {
        word[n++] = '-';
    } else if (std::strchr(cs.flags, '+') != nullptr) {
        word[n++] = '+';
    } else if (std::strchr(cs.flags, ' ') != nullptr) {
        word[n++] = ' ';
    }
    const bool upper = cs.conv >= 'A' && cs.conv <= 'Z';
    const char* name = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    std::memcpy(word + n, name, 4);
    const bool left = std::strchr(cs.flags, '-') != nullptr;
    putnum(text, len, left ? "%-*s" : "%*s", cs.width < 0 ? 0 : cs.width, word);
}

// Formats a finite floating number at text[*len] through the checked conversion cs, padded to
// its width here, not by the C formatter: mingw-w64's printf leaves a %g with "-", "0" or "+"
// and a width unpadded. Blanks go after the number with "-", zeros after its sign and "0x" with
// "0", blanks before it otherwise.
void putfloat(char (&text)[PRINTEDSIZE], std::size_t* len, convspec cs, double v) {
    const std::size_t width = cs.width < 0 ? 0 : static_cast<std::size_t>(cs.width);
    cs.width = -1;
    char fmt[FORMATSIZE];
    buildformat(fmt, cs, "");
    const std::size_t start = *len;
    putnum(text, len, fmt, v);
    if (*len - start >= width) return;
    const std::size_t pad = std::min(width - (*len - start), sizeof text - 1 - *len);
    if (std::strchr(cs.flags, '-') != nullptr) {
        std::memset(text + *len, ' ', pad);
    } else {
        std::size_t at = start;
        const bool zeros = std::strchr(cs.flags, '0') != nullptr;
        if (zeros && std::strchr("+- ", text[at]) != nullptr) ++at;
        if (zeros && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
        std::memmove(text + at + pad, text + at, *len - at);
        std::memset(text + at, zeros ? '0' : ' ', pad);
    }
    *len += pad;
    text[*len] = '\0';
}

// Rewrites text as mantissa, " E", exponent and trail, the mantissa held at the value's own
// precision (Mant is float or double). Returns the length of the mantissa, the separators'
// anchor text. v is finite.
template <typename Mant>
std::size_t engineer(char (&text)[PRINTEDSIZE], double v, const char* trail) {
    const double a = std::fabs(v);
    int e = 0;
    Mant m = 0; // a zero keeps mantissa 0 and exponent 0
    if (a != 0) {
        e = static_cast<int>(std::floor(std::log10(a)));
        m = static_cast<Mant>(scale(a, -e));
        for (int i = 0; i < NORMALISEMAX && !(std::abs(e) % 3 == 0 && m >= 1); ++i) {
            m = static_cast<Mant>(m * 10);
            --e;
        }
    }
    const int sign = v > 0 ? 1 : v < 0 ? -1 : 0;
    m = static_cast<Mant>(sign * m);
    const int n = ndp(&m, std::is_same<Mant, float>::value ? "f" : "lf");
    std::size_t len = 0;
    putnum(text, &len, "%.*f", n, static_cast<double>(m));
    const std::size_t mantlen = len;
    putnum(text, &len, " E%d", e);
    putlit(text, &len, trail, std::strlen(trail));
    return mantlen;
}

// Inserts "," after every third digit counted leftwards from the end of the integer part of
// text[0..anchorlen): from three before the anchor's last "." or two before its last digit.
void separate(char (&text)[PRINTEDSIZE], std::size_t anchorlen) {
    const char* dot = nullptr;
    const char* digit = nullptr;
    for (std::size_t i = 0; i < anchorlen; ++i) {
        if (text[i] == '.') dot = text + i;
        if (isdigit09(text[i])) digit = text + i;
    }
    long p = 0; // no anchor: no separators
    if (dot != nullptr) {
        p = static_cast<long>(dot - text) - 3;
    } else if (digit != nullptr) {
        p = static_cast<long>(digit - text) - 2;
    }
    std::size_t len = std::strlen(text);
    for (; p >= 1; p -= 3) {
        if (!isdigit09(text[p - 1])) continue;
        if (len + 1 >= sizeof text) return; // cannot happen: PRINTEDSIZE allows for every one
        const std::size_t at = static_cast<std::size_t>(p);
        std::memmove(text + at + 1, text + at, len - at + 1);
        text[at] = ',';
        ++len;
    }
}

// Formats the integer at value, of type t, at text[*len]. Each kit width is read as itself;
// unsigned conversions of a signed value show its bits at the width it is handed over in: the
// kit's 16-bit int (a char is handed over as an int), or 32 bits for a long.
void putint(char (&text)[PRINTEDSIZE], std::size_t* len, const convspec& cs, const vtype& t,
            const void* value) {
    const std::uint64_t raw = loadbits(value, t.bits);
    const long long sv = t.issigned ? signextend(raw, t.bits) : static_cast<long long>(raw);
    const int handed = std::max(t.bits, VTYPES[VT_INT].bits);
    const unsigned long long mask = (1ULL << handed) - 1;
    const unsigned long long bits = static_cast<unsigned long long>(sv) & mask;
    char fmt[FORMATSIZE];
    if (cs.conv == 'c') {
        buildformat(fmt, cs, "");
        putnum(text, len, fmt, static_cast<int>(sv));
    } else if (cs.conv == 'd' || cs.conv == 'i') {
        buildformat(fmt, cs, "ll");
        putnum(text, len, fmt, sv);
    } else {
        buildformat(fmt, cs, "ll");
        putnum(text, len, fmt, bits);
    }
}

// A text value goes straight to the console, so that a text of any length prints whole.
void printtext(const convspec& cs, const char* value) {
    char fmt[FORMATSIZE];
    buildformat(fmt, cs, "");
    writelit(cs.lead, cs.leadlen);
    std::printf(fmt, value);
    writelit(cs.trail, std::strlen(cs.trail));
}

} // namespace

void showvalue(char (&text)[PRINTEDSIZE], const void* value, const char* type, std::int8_t code,
               convspec cs) {
    const vtype& t = VTYPES[code];
    std::size_t len = 0;
    if (!cs.fewest) putlit(text, &len, cs.lead, cs.leadlen);
    text[len] = '\0';
    double v = 0;
    if (t.floating) {
        if (code == VT_FLOAT) {
            float f;
            std::memcpy(&f, value, sizeof f);
            v = f;
        } else {
            std::memcpy(&v, value, sizeof v);
        }
        if (cs.fewest) cs.prec = ndp(value, type);
        if (std::isfinite(v)) {
            putfloat(text, &len, cs, v);
        } else {
            putnonfinite(text, &len, cs, v);
        }
    } else {
        putint(text, &len, cs, t, value);
    }
    std::size_t anchorlen = len;
    putlit(text, &len, cs.trail, std::strlen(cs.trail));

    // Any "e" or "E" starts the rewrite, even one of the literal text; an infinity or a NaN keeps
    // its first text, since it has no exponent to normalise.
    if (t.floating && std::strpbrk(text, EXPONENTMARKS) != nullptr && std::isfinite(v)) {
        anchorlen = code == VT_FLOAT ? engineer<float>(text, v, cs.trail)
                                     : engineer<double>(text, v, cs.trail);
    }
    if (t.separators) separate(text, anchorlen);

    // A "\n" that stood before a bare floating conversion was dropped with the text before it.
    // The text is what fputs writes, up to a NUL that a "%c" of 0 left in it.
    if (std::strchr(type, '\n') != nullptr && std::strchr(text, '\n') == nullptr) {
        len = std::strlen(text);
        if (len + 1 < sizeof text) { // always: the literal text around the number is one TYPEMAX
            text[len] = '\n';
            text[len + 1] = '\0';
        }
    }
}

void vpr(const char* label, const void* value, const char* type) {
    const std::int8_t code = cf(type);
    convspec cs;
    if (!parsetype(type, code, &cs)) {
        std::puts("vpr ERROR");
        return;
    }
    if (label[0] != '\0') {
        std::fputs(label, stdout);
        std::fputs(" = ", stdout);
    }
    if (code == VT_STR) {
        // The type text's literal text is printed whole, so a "\n" in it always shows.
        printtext(cs, static_cast<const char*>(value));
        return;
    }
    char text[PRINTEDSIZE];
    showvalue(text, value, type, code, cs);
    // fputs writes the text unchanged, "%" and all, as printf with "%s" would.
    std::fputs(text, stdout);
}
