// The decimal places finder: the fewest decimals (or significant digits for g) that read back
// to the value within 1e-9, a float compared as a float.
#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "capture.h"
#include "valio/valio.h"

namespace {

struct ndpcase {
    const char* name;
    bool single; // the value is a float, else a double
    double value;
    const char* type;
    int expected;
};

// Test names and failures show the row's name; a failing comparison shows the values.
void PrintTo(const ndpcase& c, std::ostream* os) {
    *os << c.name;
}

class Decimals : public testing::TestWithParam<ndpcase> {};

TEST_P(Decimals, FewestThatReproduce) {
    const ndpcase& c = GetParam();
    const float f = static_cast<float>(c.value);
    const double d = c.value;
    int n = -1;
    const captured got = capture([&] { n = c.single ? ndp(&f, c.type) : ndp(&d, c.type); });
    EXPECT_EQ(n, c.expected);
    EXPECT_EQ(got.out, "");
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

const ndpcase CASES[] = {
    {"ZeroF", false, 0.0, "lf", 0},
    {"ZeroE", false, 0.0, "le", 0},
    {"ZeroUpperE", false, 0.0, "lE", 0},
    {"ZeroG", false, 0.0, "lg", 0},
    {"ZeroUpperG", false, 0.0, "LG", 0},
    {"ZeroFloatE", true, 0.0, "e", 0},
    {"PointOneThreeEight", false, 0.138, "lf", 3},
    {"One", false, 1.0, "lf", 0},
    {"Six", false, 6.0, "lf", 0},
    {"ThirtyTwo", false, 32.0, "lf", 0},
    {"Quarter", false, 0.25, "lf", 2},
    {"NegativeLikeItsMagnitude", false, -0.138, "lf", 3},
    {"ThirdDouble", false, 1.0 / 3.0, "lf", 9},
    {"ThirdFloat", true, 1.0 / 3.0, "f", 8},
    {"TenthFloatReadsBackToSameFloat", true, 0.1, "f", 1},
    {"BelowToleranceIsZero", false, 4e-10, "lf", 0},
    {"TinyWithE", false, 1.5e-20, "le", 0},
    {"NoPrecisionSufficesGivesTen", false, 12345.678901234, "le", 10},
    {"OneDigitMantissa", false, 0.001, "le", 0},
    {"SignificantDigitsForG", false, 0.138, "lg", 3},
    {"NotANumber", false, NaN, "lf", 0},
    {"LargestDoubleAllDigits", false, DBL_MAX, "lf", 0},
    {"LargestFloatAllDigits", true, FLT_MAX, "f", 0},
    {"LetterTakenFromTextAfterFlags", false, 0.5, "%-8.3lf", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, Decimals, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<ndpcase>& i) { return i.param.name; });

} // namespace
