// Reading the data file's numbers. strtod's general path is most of the loader's time, and so of
// the program's start; the record columns hold short decimals, for which one exact operation
// gives the correctly rounded value that strtod must give.
#include "app/decimal.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "valio/chars.h"

namespace {

// A mantissa of up to 15 digits is below 2^53 and so exact in a double, as is every power of
// ten up to 10^22; one of them multiplying or dividing the other then gives the exact result
// rounded once, which is strtod's answer. A wider evaluation of doubles would round twice.
constexpr int MAXDIGITS = 15;
constexpr int MAXPOW = 22;
constexpr double POW10[MAXPOW + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr bool ONEROUNDING = FLT_EVAL_METHOD == 0;
constexpr int MAXEXPDIGITS = 3; // an exponent beyond 999 goes to strtod whole

} // namespace

double decimalvalue(const char* s) {
    if (!ONEROUNDING) return std::strtod(s, nullptr);
    const char* p = s;
    while (isws(*p))
        ++p;
    const bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    std::uint64_t m = 0;
    int digits = 0; // digits in m, leading zeros left out
    int scale = 0;  // digits after the point
    bool any = false;
    for (; isdigit09(*p); ++p, any = true) {
        if (m == 0 && *p == '0') continue;
        if (++digits > MAXDIGITS) return std::strtod(s, nullptr);
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (*p == '.') {
        for (++p; isdigit09(*p); ++p, any = true) {
            ++scale;
            if (m == 0 && *p == '0') continue;
            if (++digits > MAXDIGITS) return std::strtod(s, nullptr);
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    if (!any) return *s == '\0' ? 0.0 : std::strtod(s, nullptr);
    int e10 = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool eneg = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (isdigit09(*q)) {
            int n = 0;
            for (; isdigit09(*q); ++q) {
                if (++n > MAXEXPDIGITS) return std::strtod(s, nullptr);
                e10 = e10 * 10 + (*q - '0');
            }
            if (eneg) e10 = -e10;
            p = q;
        }
    }
    if (*p != '\0') return std::strtod(s, nullptr);
    const int pow = e10 - scale;
    double v = static_cast<double>(m);
    if (m == 0) {
        v = 0.0;
    } else if (pow >= 0 && pow <= MAXPOW) {
        v *= POW10[pow];
    } else if (pow < 0 && pow >= -MAXPOW) {
        v /= POW10[-pow];
    } else {
        return std::strtod(s, nullptr);
    }
    return neg ? -v : v;
}
