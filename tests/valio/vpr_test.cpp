// The value printer: exact bytes for each value kind and type text, the engineering rewrite,
// the separators, and the type texts that must never reach the C formatter.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "valio/valio.h"

namespace {

// A value of any kit width, or a text.
struct val {
    unsigned char bytes[8];
    std::string text;
    bool istext;
    const void* ptr() const { return istext ? static_cast<const void*>(text.c_str()) : bytes; }
};

template <typename T> val of(T v) {
    val r{};
    std::memcpy(r.bytes, &v, sizeof v);
    return r;
}
val D(double v) {
    return of(v);
}
val F(float v) {
    return of(v);
}
val C(int v) {
    return of(static_cast<std::int8_t>(v));
}
val I(int v) {
    return of(static_cast<std::int16_t>(v));
} // VT_SHORT and VT_INT alike
val U(unsigned v) {
    return of(static_cast<std::uint16_t>(v));
}
val L(long v) {
    return of(static_cast<std::int32_t>(v));
}
val UL(unsigned long v) {
    return of(static_cast<std::uint32_t>(v));
}
val T(std::string s) {
    val r{};
    r.text = std::move(s);
    r.istext = true;
    return r;
}

struct vprcase {
    const char* name;
    val value;
    std::string type;
    const char* label;
    std::string expected;
};

// Failures name the row; the row itself is shown by the failing comparison.
void PrintTo(const vprcase& c, std::ostream* os) {
    *os << c.name;
}

class Print : public testing::TestWithParam<vprcase> {};

TEST_P(Print, ExactBytes) {
    const vprcase& c = GetParam();
    const captured got = capture([&] { vpr(c.label, c.value.ptr(), c.type.c_str()); });
    EXPECT_EQ(got.out, c.expected);
}

std::string name(const testing::TestParamInfo<vprcase>& i) {
    return i.param.name;
}

// The integer digits grouped by three from the right.
std::string grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

const double INF = std::numeric_limits<double>::infinity();
const std::string ERROR = "vpr ERROR\n";

// Each kind of value in its usual forms: fewest decimals, separators, engineering notation, a
// label and a line end, a text, a character, and a type text that names no type.
const vprcase BASICS[] = {
    {"FewestDecimals", D(0.138), "lf", "", "0.138"},
    {"OneNoDecimals", D(1.0), "lf", "", "1"},
    {"SixNoDecimals", D(6.0), "lf", "", "6"},
    {"ThirtyTwoNoSeparator", D(32.0), "lf", "", "32"},
    {"SeparatorsInIntegerPartOnly", D(1234567.5), "lf", "", "1,234,567.5"},
    {"NegativeLong", L(-25000), "ld", "", "-25,000"},
    {"NoSeparatorAfterSign", L(-123456), "ld", "", "-123,456"},
    {"IntMax", I(32767), "d", "", "32,767"},
    {"ShortGetsNoSeparators", I(12345), "hd", "", "12345"},
    {"Int", I(12345), "d", "", "12,345"},
    {"EngineeringMicro", D(0.000047), "le", "", "47 E-6"},
    {"EngineeringNegative", D(-0.000047), "le", "", "-47 E-6"},
    {"EngineeringKilo", D(123456), "le", "", "123.456 E3"},
    {"EngineeringCapitalE", D(-1.5e12), "lE", "", "-1.5 E12"},
    {"MantissaWithoutPoint", D(470000), "le", "", "470 E3"},
    {"GWithExponent", D(1e10), "lg", "", "10 E9"},
    {"FloatMantissaSingle", F(2.5e-7f), "e", "", "250 E-9"},
    {"GWithoutExponent", D(25), "lg", "", "25"},
    {"CallerPrecisionFirstTextOnly", D(47000), "%.2le", "", "47 E3"},
    {"MantissaRoundsToThousand", D(999999.9999999), "le", "", "1,000 E3"},
    {"LabelAndTrailingNewline", D(12345.25), "lf\n", "Width", "Width = 12,345.25\n"},
    {"LeadingNewlineMovesToEnd", D(0.138), "\nlf", "", "0.138\n"},
    {"Text", T("12345"), "s", "", "12345"},
    {"Character", C('A'), "c", "", "A"},
    {"NoTypeNoLabelNoValue", D(1.0), "x", "Width", "cf ERROR\nvpr ERROR\n"},
};
INSTANTIATE_TEST_SUITE_P(Basics, Print, testing::ValuesIn(BASICS), name);

// Flags, widths, precisions and literal text around the conversion, and the separators' other
// cases.
const vprcase RULES[] = {
    {"ZeroFlagFeedsSeparators", I(-25000), "%08d", "", "-0,025,000"},
    {"WidthPaddingStaysBlank", I(1234), "%8d", "", "    1,234"},
    {"CallerPrecisionAndWidth", D(1234.5), "%10.2lf", "", "   1,234.50"},
    {"UnsignedInt", U(65535), "u", "", "65,535"},
    {"UnsignedShortNoSeparators", U(65535), "hu", "", "65535"},
    {"UnsignedLong", UL(4294967295UL), "lu", "", "4,294,967,295"},
    {"FloatSeparators", F(1234.5f), "f", "", "1,234.5"},
    {"EInLeadStartsRewriteAndLeadDropped", D(0.138), "Area = %lf", "", "138 E-3"},
    {"EInTrailStartsRewriteTrailKept", D(12.5), "%lf feet", "", "12.5 E0 feet"},
    {"CharAsNumberNoSeparators", C('A'), "%d c", "", "65 c"},
    {"TextWidth", T("ab"), "%-6s|", "", "ab    |"},
    {"LongTextWhole", T(std::string(70, 'x') + "y"), "s", "", std::string(70, 'x') + "y"},
    {"DoubledPercentInTrail", D(12.5), "%.1lf%%", "", "12.5%"},
    {"DoubledPercentAfterInt", I(1234), "%d%%", "", "1,234%"},
    {"DoubledPercentInLead", I(1234), "%% %d", "", "% 1,234"},
    {"DoubledPercentSurvivesRewrite", D(0.5), "%le%%", "", "500 E-3%"},
    {"HexFloat", F(1.5f), "%a f", "", "0x1.8p+0 f"},
    {"LabelThenValue", I(7), "d", "n", "n = 7"},
    {"WidestWidth", I(7), "%99d", "", std::string(98, ' ') + "7"},
    // The longest conversion handed to the formatter: all five flags, width and precision 99.
    {"EveryFlagWidestFields", I(0), "%-+ #099.99xd", "", grouped(std::string(99, '0')) + "d"},
    // The longest conversion of a signed letter: four flags ("#" is dropped for d).
    {"SignedEveryFlagWidestFields", I(5), "%-+ 099.99d", "",
     "+" + grouped(std::string(98, '0') + "5")},
    {"PlusFlagOfI", I(5), "%+i", "", "+5"},
    {"SpaceFlagOfI", I(5), "% i", "", " 5"},
    {"PlusFlagOfNegativeI", I(-5), "%+i", "", "-5"},
    {"DoubledPercentAroundText", T("abc"), "100%% %s%%", "", "100% abc%"},
    {"DoubledPercentAroundTextWithLabel", T("abc"), "%%%%%s", "n", "n = %%abc"},
};
INSTANTIATE_TEST_SUITE_P(Rules, Print, testing::ValuesIn(RULES), name);

// Zero and values that are not finite in the rewrite, mantissas that need the most normalising,
// digits in the trailing text, unsigned conversions of signed values, the largest and smallest
// doubles, the longest type text.
const vprcase EDGES[] = {
    {"ZeroEngineering", D(0.0), "le", "", "0 E0"},
    {"NegativeZeroEngineering", D(-0.0), "le", "", "0 E0"},
    {"FloatZeroEngineering", F(0.0f), "e", "", "0 E0"},
    {"InfinityKeepsFirstText", D(INF), "le", "", "inf"},
    {"NegativeInfinityUpper", D(-INF), "lE", "", "-INF"},
    {"InfinityWithEInTrail", D(INF), "%le feet", "", "inf feet"},
    {"NotANumber", D(std::numeric_limits<double>::quiet_NaN()), "lf", "", "nan"},
    {"SmallestSubnormal", D(std::numeric_limits<double>::denorm_min()), "le", "",
     "4.940656458 E-324"},
    {"LargestDoubleEngineering", D(DBL_MAX), "le", "", "179.769313486 E306"},
    // log10 rounds these up to a whole number, so the mantissa starts just below 1 and takes
    // three steps to reach the exponent's multiple of three again.
    {"JustBelowThousand", D(std::nextafter(1000.0, 0.0)), "le", "", "1,000 E0"},
    {"JustBelowMillion", D(std::nextafter(1e6, 0.0)), "le", "", "1,000 E3"},
    {"DigitsInTrailDoNotMoveAnchor", I(12345), "%d x2", "", "12,345 x2"},
    {"UnsignedConversionShowsIntBits", I(-1), "%Xd", "", "FFFFd"},
    {"UnsignedConversionShowsLongBits", L(-1), "%xld", "", "ffffffffld"},
    {"CharHandedAsInt", C(-1), "%u c", "", "65535 c"},
    {"SignedConversionOfUnsignedShort", U(65535), "%hdu", "", "65535u"},
    {"SignedConversionOfUnsignedInt", U(65535), "%du", "", "65,535u"},
    {"SignedConversionOfUnsignedLong", UL(4294967295UL), "%ldu", "", "4,294,967,295u"},
    {"LongestTypeText", I(5), "d" + std::string(62, ' '), "", "5" + std::string(62, ' ')},
};
INSTANTIATE_TEST_SUITE_P(Edges, Print, testing::ValuesIn(EDGES), name);

// Where C libraries part (glibc and mingw-w64's printf and pow, found by comparing the two
// builds): the kit prints the same bytes on both.
const double NAN_POS = std::numeric_limits<double>::quiet_NaN();
const double NAN_NEG = -std::numeric_limits<double>::quiet_NaN();
const vprcase ALIKE[] = {
    {"SpaceFlagIgnoredForUnsigned", U(5), "% u", "", "5"},
    {"PlusFlagIgnoredForHex", U(255), "%+xu", "", "ffu"},
    {"SpaceFlagIgnoredBeforeZeros", UL(0), "% 010lu", "", "0,000,000,000"},
    {"NegativeNaNKeepsItsSign", D(NAN_NEG), "lf", "", "-nan"},
    {"PlusFlagOnNaN", D(NAN_POS), "%+lf", "", "+nan"},
    {"NaNPaddedWithBlanksNotZeros", D(NAN_NEG), "%08.2lE", "", "    -NAN"},
    {"InfinityLeftJustified", F(-std::numeric_limits<float>::infinity()), "%-8f", "", "-inf    "},
    {"SpaceFlagOnInfinity", F(std::numeric_limits<float>::infinity()), "% 8f", "", "     inf"},
    {"PlusBeatsSpaceOnInfinity", F(std::numeric_limits<float>::infinity()), "% +8f", "",
     "    +inf"},
    {"PlusBeatsSpaceOnNaN", D(NAN_POS), "%+ lf", "", "+nan"},
    {"SpaceFlagZerosAfterTheBlank", D(1.5), "% 08.1lf", "", " 00,001.5"},
    {"PlusFlagZerosAfterThePlus", D(1.5), "%+08.1lf", "", "+00,001.5"},
    {"NegativeZerosAfterTheMinus", D(-1.5), "%08.1lf", "", "-00,001.5"},
    {"GLeftJustifiedPadded", D(470000), "%-8lg", "", "470,000  "},
    {"GSignWithinWidth", D(470000), "%+8lg", "", " +470,000"},
    {"GZerosWithinWidth", D(470000), "%08lg", "", "00,470,000"},
    {"EngineeringLeftJustifiedDropsPadding", D(0.5), "%-10le", "", "500 E-3"},
    {"HexFloatZerosAfterPrefix", D(1.5), "%010a lf", "", "0x001.8p+0 lf"},
    {"UpperHexFloatZerosAfterPrefix", D(1.5), "%010A lf", "", "0X001.8P+0 lf"},
    {"SignedHexFloatZerosAfterPrefix", D(-1.5), "%011a lf", "", "-0x001.8p+0 lf"},
    {"ExactPowerOfTenMantissaJustBelowOne", D(1e21), "le", "", "1,000 E18"},
    {"BelowPowerOfTenDownAGroup", D(std::nextafter(1e-210, 0.0)), "le", "", "1,000 E-213"},
};
INSTANTIATE_TEST_SUITE_P(Alike, Print, testing::ValuesIn(ALIKE), name);

// Type texts that classify but whose conversion would make the C formatter read an argument
// that was never passed, or write through one: printed with the argument the kit passes, or
// refused.
const vprcase GUARDED[] = {
    {"LongDoubleLengthOnDouble", D(0.138), "%Lf", "", "0.138000"},
    {"LongDoubleLengthOnLong", L(-25000), "Ld", "", "-25,000"},
    {"WideText", T("12345"), "%ls", "", "12345"},
    {"WideCharacter", C('A'), "%lc", "", "A"},
    {"FloatLetterForLong", L(5), "hf", "", ERROR},
    {"FloatLetterForLongE", L(5), "he", "Width", ERROR},
    {"WriteBack", I(5), "%d%n", "", ERROR},
    {"WriteBackAsConversion", I(5), "%n d", "", ERROR},
    {"StarWidth", I(5), "%*d", "", ERROR},
    {"StarPrecision", D(0.5), "%.*lf", "", ERROR},
    {"SecondConversion", I(5), "%d %d", "", ERROR},
    {"LonePercentInTrail", D(0.5), "%lf%", "", ERROR},
    {"NumberLetterForText", T("abc"), "lf mass", "", ERROR},
    {"TextLetterForChar", C('A'), "%s c", "", ERROR},
    {"NoConversionLetter", T("abc"), "l", "", ERROR},
    {"OnlyDoubledPercent", I(5), "%%d", "", ERROR},
    {"PointerLetter", I(5), "%pd", "", ERROR},
    {"NewlineInsideConversion", I(5), "\nd", "", ERROR},
    {"WidthBeyondLimit", I(5), "%100d", "", ERROR},
    {"PrecisionBeyondLimit", D(0.5), "%.100lf", "", ERROR},
    {"HugeWidth", I(5), "%99999999999999999999d", "", ERROR},
    {"TypeTextTooLong", I(5), "d" + std::string(63, ' '), "", ERROR},
};
INSTANTIATE_TEST_SUITE_P(Guarded, Print, testing::ValuesIn(GUARDED), name);

TEST(PrintWhole, LargestDoublePrintsEveryDigitGrouped) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", DBL_MAX);
    ASSERT_EQ(std::strlen(digits), 309u);
    const double v = DBL_MAX;
    EXPECT_EQ(capture([&] { vpr("", &v, "lf"); }).out, grouped(digits));
}

TEST(PrintWhole, WidestConversionOfLargestDoubleFits) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", DBL_MAX);
    const double v = -DBL_MAX;
    const std::string expected = "-" + grouped(digits) + "." + std::string(99, '0') + " mm";
    EXPECT_EQ(capture([&] { vpr("Span", &v, "%+99.99lf mm"); }).out, "Span = " + expected);
}

} // namespace
