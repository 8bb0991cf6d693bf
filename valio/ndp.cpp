// The decimal places finder: the smallest precision with which a float or double, printed with
// its type text's conversion letter, reads back to within 1e-9 of itself.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "valio/kit.h"
#include "valio/valio.h"

namespace {

// Highest precision tried; when none up to it reproduces the value the result is one more.
constexpr int MAXTRIAL = 9;

// A trial text: a sign, the 309 integer digits of DBL_MAX, a point, MAXTRIAL decimals and the
// NUL; the e and g conversions give far less.
constexpr std::size_t TRIALSIZE = 1 + (DBL_MAX_10_EXP + 1) + 1 + MAXTRIAL + 1;

constexpr double TOLERANCE = 1e-9;

int trials(const char* fmt, bool single, float f, double d) {
    char text[TRIALSIZE];
    for (int p = 0; p <= MAXTRIAL; ++p) {
        std::snprintf(text, sizeof text, fmt, p, d);
        const double back = std::strtod(text, nullptr);
        const double diff =
            single ? static_cast<double>(f) - static_cast<double>(tofloat(back)) : d - back;
        // Written so that a difference that is not a number ends the search too.
        if (!(std::fabs(diff) >= TOLERANCE)) return p;
    }
    return MAXTRIAL + 1;
}

} // namespace

int ndp(const void* value, const char* type) {
    const std::int8_t code = cf(type);
    const char* letter = floatletter(type);
    // Only floating type texts hold a letter; anything else is printed as fixed point.
    char fmt[] = "%.*f";
    if (letter != nullptr) fmt[3] = *letter;

    const bool single = code == VT_FLOAT;
    float f = 0;
    double d = 0;
    if (single) {
        std::memcpy(&f, value, sizeof f);
        d = f;
    } else {
        std::memcpy(&d, value, sizeof d);
    }
    return trials(fmt, single, f, d);
}
