// Short decimals read exactly as strtod and strtof round them, so that the prompt's replies and
// the loader's fields cost one multiplication or division instead of the general conversion.
// What it buys (bench/instructions.py, the shipped table): a start that loads the table and quits
// takes 980,000 instructions against 1,810,000 with strtod for every number, and a search of a
// piped session 5,300 against 6,200.
#include "valio/decimal.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "valio/chars.h"

namespace {

// A short decimal number read without strtod, exactly as strtod rounds it: its digits as a whole
// number m and a power of ten k, each held exactly (m below 2^53 for a double, 2^24 for a float;
// |k| up to 22 and 10, the powers of ten those widths hold), so that one multiplication or
// division, rounded once, gives the nearest value. Most replies ("0.25", "20", "1e-3") and every
// field of the shipped table are such.
struct decimal {
    std::uint64_t digits; // m, the significant digits
    int power;            // k
    bool negative;
};

// The most significant digits that m takes; more go to strtod.
constexpr int DIGITSMAX = 19; // 10^19 - 1 still fits in 64 bits
// An exponent's digits stop counting here: such a number is far outside the quick range anyway.
constexpr int EXPONENTCAP = 10000;

// Reads the number at the start of s (after white space, as strtod does) into *d; false for
// what only strtod reads: hexadecimal numbers, infinities, NaNs, more than DIGITSMAX digits.
bool readdecimal(const char* s, decimal* d) {
    while (isws(*s))
        ++s;
    d->negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;
    if (*s == '0' && lower(s[1]) == 'x') return false;
    std::uint64_t m = 0;
    int count = 0;    // significant digits taken into m
    int power = 0;    // minus the fraction digits taken
    bool any = false; // a digit at all
    for (; isdigit09(*s); ++s) {
        any = true;
        if (m == 0 && *s == '0') continue;
        if (++count > DIGITSMAX) return false;
        m = m * 10 + static_cast<std::uint64_t>(*s - '0');
    }
    if (*s == '.') {
        for (++s; isdigit09(*s); ++s) {
            any = true;
            --power;
            if (m == 0 && *s == '0') continue;
            if (++count > DIGITSMAX) return false;
            m = m * 10 + static_cast<std::uint64_t>(*s - '0');
        }
    }
    if (!any) return false;
    // An exponent counts only with a digit in it; "2.5e" is 2.5.
    if (lower(*s) == 'e') {
        const char* e = s + 1;
        const bool down = *e == '-';
        if (*e == '+' || *e == '-') ++e;
        if (isdigit09(*e)) {
            int x = 0;
            for (; isdigit09(*e); ++e) {
                if (x < EXPONENTCAP) x = x * 10 + (*e - '0');
            }
            power += down ? -x : x;
        }
    }
    d->digits = m;
    d->power = power;
    return true;
}

// The powers of ten that a double holds exactly, 10^0 to 10^22.
constexpr double TENS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int TENSMAX = 22;
constexpr int FLOATTENSMAX = 10; // 10^10 < 2^24 * 2^10: a float holds 10^0 to 10^10 exactly
// One operation rounds once only where float and double arithmetic is done at their own width;
// elsewhere (x87) every number goes to the C library.
constexpr bool ONEROUNDING = FLT_EVAL_METHOD == 0;

} // namespace

double readdouble(const char* s) {
    decimal d;
    if (ONEROUNDING && readdecimal(s, &d) && d.digits <= (std::uint64_t{1} << 53) &&
        d.power >= -TENSMAX && d.power <= TENSMAX) {
        const auto m = static_cast<double>(d.digits);
        const double x = d.power < 0 ? m / TENS[-d.power] : m * TENS[d.power];
        return d.negative ? -x : x;
    }
    return std::strtod(s, nullptr);
}

float readfloat(const char* s) {
    decimal d;
    if (ONEROUNDING && readdecimal(s, &d) && d.digits <= (std::uint64_t{1} << 24) &&
        d.power >= -FLOATTENSMAX && d.power <= FLOATTENSMAX) {
        const auto m = static_cast<float>(d.digits);
        const auto ten = static_cast<float>(TENS[d.power < 0 ? -d.power : d.power]);
        const float x = d.power < 0 ? m / ten : m * ten;
        return d.negative ? -x : x;
    }
    return std::strtof(s, nullptr);
}
