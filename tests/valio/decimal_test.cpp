// Unit tests for the reading of decimals shared by the prompt and the loader: every text gives
// the very bits that the C library's strtod gives, for chosen texts and for many random decimals
// of the record columns' and the replies' shapes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "valio/decimal.h"

namespace {

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

class Decimal : public testing::TestWithParam<const char*> {};

TEST_P(Decimal, SameBitsAsStrtod) {
    const char* s = GetParam();
    EXPECT_EQ(bits(readdouble(s)), bits(std::strtod(s, nullptr)))
        << '"' << s << "\" gives " << readdouble(s) << ", strtod " << std::strtod(s, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Decimal,
    testing::Values(
        // The record columns' own forms.
        "0.2500", "6.35000", "20.000", "0.7938", "101.60", "0.0394", "25.4", "3.5052",
        // Signs and zeros: -0.0 keeps its sign.
        "-0.000", "+0.000", "-0", "0", "000000", "-1.27", "+1.27",
        // Points at either end, leading zeros, the widest field.
        ".5", "5.", "-.5", "0000001", "9999999", "0.00001", "1234567",
        // Values with no exact double: rounded once, as strtod rounds.
        "0.1", "0.3", "2.675", "1.0000001", "9.999999", "0.7071068",
        // Exponents, up to the exact powers and past them.
        "1e9", "1E-3", "-2.5e+2", "1e22", "1e23", "1e-22", "1e-23", "123456789012345e22", "1e308",
        "1e309", "4.9e-324", "1e-400", "1e0000", "5e-0999",
        // Mantissas past 15 digits.
        "1234567890123456", "0.12345678901234567890", "9007199254740993",
        // Leading white space, an empty text and texts that are no plain decimal.
        " 12.5", "\t-3", "", " ", "-", ".", "e5", "1e", "1e+", "0x1A", "inf", "nan", "1.2.3",
        "12abc"));

// Decimals of up to seven characters, as a record field holds them, and longer ones with
// exponents: random, compared bit for bit.
TEST(DecimalRandom, SameBitsAsStrtod) {
    std::mt19937 rnd(7);
    const char digits[] = "0123456789";
    int wrong = 0;
    for (int n = 0; n < 300000; ++n) {
        std::string s;
        if (rnd() % 4 == 0) s += "+-"[rnd() % 2];
        const int before = static_cast<int>(rnd() % 8);
        for (int i = 0; i < before; ++i)
            s += digits[rnd() % 10];
        if (rnd() % 3 != 0) {
            s += '.';
            const int after = static_cast<int>(rnd() % 8);
            for (int i = 0; i < after; ++i)
                s += digits[rnd() % 10];
        }
        if (rnd() % 5 == 0) {
            s += "eE"[rnd() % 2];
            if (rnd() % 2 == 0) s += "+-"[rnd() % 2];
            const int e = static_cast<int>(rnd() % 4);
            for (int i = 0; i < e; ++i)
                s += digits[rnd() % 10];
        }
        const double want = std::strtod(s.c_str(), nullptr);
        const double got = readdouble(s.c_str());
        if (bits(got) != bits(want)) {
            ADD_FAILURE() << '"' << s << "\" gives " << got << ", strtod " << want;
            if (++wrong > 10) return;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
