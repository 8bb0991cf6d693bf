// The decimal places finder: the fewest decimals (or significant digits for g) that read back
// to the value within 1e-9, a float compared as a float.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// One process asks about many values in turn, each more than once: every answer is the value's
// own, whatever was asked before. The eighths need as many decimals as their exact expansion.
int eighthdecimals(int k) {
    return k % 8 == 0 ? 0 : k % 4 == 0 ? 1 : k % 2 == 0 ? 2 : 3;
}

TEST(DecimalsAgain, EachAnswerIsTheValuesOwn) {
    for (int round = 0; round < 3; ++round) {
        for (int k = 1; k <= 40; ++k) {
            const double d = k / 8.0;
            const float f = static_cast<float>(d);
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(ndp(&d, "lf"), eighthdecimals(k)) << k << "/8, round " << round;
                EXPECT_EQ(ndp(&f, "f"), eighthdecimals(k)) << k << "/8 as a float, round " << round;
            }
        }
    }
}

TEST(DecimalsAgain, SameBitsOtherLetterOrWidth) {
    // 1234.5 needs one decimal for f, four for e and five significant digits for g; the float
    // 0.138's bits, read as a double, are a tiny value that needs none.
    const double d = 1234.5;
    const float f = 0.138f;
    std::uint64_t low = 0;
    std::memcpy(&low, &f, sizeof f);
    double tiny = 0;
    std::memcpy(&tiny, &low, sizeof tiny);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ndp(&d, "lf"), 1);
        EXPECT_EQ(ndp(&d, "le"), 4);
        EXPECT_EQ(ndp(&d, "lg"), 5);
        EXPECT_EQ(ndp(&d, "lE"), 4);
        EXPECT_EQ(ndp(&f, "f"), 3);
        EXPECT_EQ(ndp(&tiny, "lf"), 0);
    }
}
} // namespace
