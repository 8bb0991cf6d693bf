// The reading of measurements: decimal numbers (point or comma), fractions and mixed numbers
// of an inch, numbered sizes, each with its unit; no exponents, signs, infinities or NaNs,
// which no caliper shows.
#include "threadid/measure.h"

#include <cstddef>
#include <cstring>

#include "valio/chars.h"
#include "valio/decimal.h"

namespace {

// Digits of one number: more than any caliper or gauge shows, and few enough that the value
// is a plain double with no question of range.
constexpr std::size_t MAXDIGITS = 12;
constexpr std::size_t NUMBUF = MAXDIGITS + 2; // the digits, a point and the terminator

// Limits that no screw thread reaches: past them the text is a typing error.
constexpr double MAXDIAM_MM = 2000.0;
constexpr double MAXDIAM_IN = MAXDIAM_MM / 25.4;
constexpr double MAXPITCH_MM = 100.0;
constexpr double MAXTPI = 1000.0;

struct cursor {
    const char* s;
};

// A plain decimal at c (digits, then a point or comma and digits), as a double; false when
// there is none or it has too many digits. A comma is the decimal comma many countries write.
bool decimal(cursor& c, double& v, bool& toolong) {
    char text[NUMBUF];
    std::size_t n = 0;
    std::size_t digits = 0;
    bool point = false;
    const char* s = c.s;
    for (;; ++s) {
        if (isdigit09(*s)) {
            ++digits;
        } else if ((*s == '.' || *s == ',') && !point && isdigit09(s[1])) {
            point = true;
        } else {
            break;
        }
        if (digits > MAXDIGITS) {
            toolong = true;
            return false;
        }
        text[n++] = *s == ',' ? '.' : *s;
    }
    if (digits == 0) return false;
    text[n] = '\0';
    v = readdouble(text);
    c.s = s;
    return true;
}

// A whole number at c, as decimal but without a point.
bool whole(cursor& c, double& v, bool& toolong) {
    cursor d = c;
    if (!decimal(d, v, toolong)) return false;
    for (const char* s = c.s; s < d.s; ++s)
        if (!isdigit09(*s)) return false;
    c = d;
    return true;
}

// "N/D" at c.
bool fraction(cursor& c, double& v, bool& toolong) {
    cursor d = c;
    double num = 0.0;
    double den = 0.0;
    if (!whole(d, num, toolong) || *d.s != '/') return false;
    ++d.s;
    if (!whole(d, den, toolong)) return false;
    if (den == 0.0) return false;
    v = num / den;
    c = d;
    return true;
}

bool sameword(const char* s, const char* word) {
    for (; *word != '\0'; ++s, ++word)
        if (lower(*s) != *word) return false;
    return *s == '\0';
}

enum numkind { NONE, DECIMAL, FRACTION };

// The number at the start of text: a decimal, a fraction, or a whole number and a fraction
// joined by "-" or a blank. Leaves c after it.
numkind number(cursor& c, double& v, bool& toolong) {
    if (fraction(c, v, toolong)) return FRACTION;
    double w = 0.0;
    cursor d = c;
    if (whole(d, w, toolong) && (*d.s == '-' || *d.s == ' ')) {
        cursor e{d.s + 1};
        double f = 0.0;
        if (fraction(e, f, toolong)) {
            v = w + f;
            c = e;
            return FRACTION;
        }
    }
    return decimal(c, v, toolong) ? DECIMAL : NONE;
}

// The text's start: nothing that names a number at all is told apart from a number with a bad
// unit, since both mean another thing to the user.
const char* numbererror(const char* s, bool toolong) {
    if (*s == '\0') return "empty";
    if (toolong) return "too many digits";
    if (*s == '-') return "a measurement is more than 0, never negative";
    if (*s == '+') return "no sign: a measurement is a plain number";
    return "not a number";
}

const char* unitof(const char* s, const char* const* words, int nwords, int& which) {
    while (*s == ' ')
        ++s;
    if (*s == '\0') return "no unit";
    if ((*s == 'e' || *s == 'E') && (isdigit09(s[1]) || s[1] == '-' || s[1] == '+'))
        return "no exponents: write the number out";
    for (int i = 0; i < nwords; ++i)
        if (sameword(s, words[i])) {
            which = i;
            return nullptr;
        }
    return "unknown unit";
}

} // namespace

bool numberedsize(int n, double& inches) {
    if (n < 0 || n > 12) return false;
    inches = 0.060 + 0.013 * n;
    return true;
}

const char* readdiameter(const char* text, measure& m) {
    m = measure{};
    if (text[0] == '#') {
        cursor c{text + 1};
        double n = 0.0;
        bool toolong = false;
        if (!whole(c, n, toolong) || *c.s != '\0' || n > 12.0)
            return "a numbered size is #0 to #12";
        numberedsize(static_cast<int>(n), m.value);
        m.u = INCH;
        m.given = true;
        return nullptr;
    }
    cursor c{text};
    double v = 0.0;
    bool toolong = false;
    const numkind k = number(c, v, toolong);
    if (k == NONE) return numbererror(text, toolong);
    if (*c.s == '/') return "not a fraction such as 5/16";
    static constexpr const char* WORDS[] = {"in", "\"", "mm"};
    int which = 0;
    if (const char* why = unitof(c.s, WORDS, 3, which)) return why;
    m.u = which == 2 ? MM : INCH;
    if (k == FRACTION && m.u == MM) return "a fraction is of an inch, not of a millimetre";
    if (v == 0.0) return "a measurement is more than 0";
    if (v > (m.u == MM ? MAXDIAM_MM : MAXDIAM_IN)) return "larger than any screw thread";
    m.value = v;
    m.given = true;
    return nullptr;
}

const char* readpitch(const char* text, measure& m) {
    m = measure{};
    cursor c{text};
    double v = 0.0;
    bool toolong = false;
    const numkind k = number(c, v, toolong);
    if (k == NONE) return numbererror(text, toolong);
    static constexpr const char* WORDS[] = {"tpi", "mm", "in", "\""};
    int which = 0;
    if (const char* why = unitof(c.s, WORDS, 4, which)) return why;
    if (which >= 2) return "a pitch is in tpi or mm; a second diameter is not taken";
    m.u = which == 0 ? TPI : MM;
    if (k == FRACTION) return "a pitch is a decimal number";
    if (v == 0.0) return "a pitch is more than 0";
    if (v > (m.u == MM ? MAXPITCH_MM : MAXTPI)) return "larger than any screw thread's";
    m.value = v;
    m.given = true;
    return nullptr;
}
