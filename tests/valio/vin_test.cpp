// The value prompt: the prompt's exact bytes, the value stored for each kind of reply, how much
// of the input one prompt consumes, and the type texts it refuses without reading.
#define _GNU_SOURCE 1 // fopencookie, for the flush test
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "valio/valio.h"

namespace {

// The caller's variable: its bytes at the kit's width, or a 40-byte text buffer.
struct var {
    unsigned char bytes[40];
    std::size_t size;
    bool operator==(const var& o) const {
        return size == o.size && std::memcmp(bytes, o.bytes, size) == 0;
    }
};

template <typename T> var of(T v) {
    var r{};
    std::memcpy(r.bytes, &v, sizeof v);
    r.size = sizeof v;
    return r;
}
var D(double v) {
    return of(v);
}
var F(float v) {
    return of(v);
}
var C(int v) {
    return of(static_cast<std::int8_t>(v));
}
var I(int v) {
    return of(static_cast<std::int16_t>(v));
}
var U(unsigned v) {
    return of(static_cast<std::uint16_t>(v));
}
var L(long long v) {
    return of(static_cast<std::int32_t>(v));
}
var UL(unsigned long v) {
    return of(static_cast<std::uint32_t>(v));
}
var T(const char* s) {
    var r{};
    std::memcpy(r.bytes, s, std::strlen(s) + 1);
    r.size = sizeof r.bytes;
    return r;
}

void PrintTo(const var& v, std::ostream* os) {
    for (std::size_t i = 0; i < v.size; ++i)
        *os << static_cast<int>(v.bytes[i]) << ' ';
}

struct vincase {
    const char* name;
    const char* label;
    const char* type;
    double def;
    const char* unit;
    var before; // the variable on entry
    std::string input;
    std::string prompt; // every byte written
    var after;          // the variable on return
    std::string rest;   // the input left for the next read
};

// Failures name the row; the row itself is shown by the failing comparison.
void PrintTo(const vincase& c, std::ostream* os) {
    *os << c.name;
}

class Prompt : public testing::TestWithParam<vincase> {};

TEST_P(Prompt, WritesReadsAndStores) {
    const vincase& c = GetParam();
    var v = c.before;
    const captured got = capture([&] { vin(c.label, v.bytes, c.type, c.def, c.unit); }, c.input);
    EXPECT_EQ(got.out, c.prompt);
    EXPECT_EQ(v, c.after);
    EXPECT_EQ(got.rest, c.rest);
}

std::string name(const testing::TestParamInfo<vincase>& i) {
    return i.param.name;
}

const char* const DIAM = "Thread diameter";
const std::string DIAMPROMPT = "Thread diameter [0.138 in] ? ";
const std::string LONGLINE = "1234567890123456789012345678901234567890123456\n";
const float FINF = std::numeric_limits<float>::infinity();

// The prompt's shape, and what each kind of reply stores: a value, the default, a text, a
// character, a default narrowed to its type.
const vincase BASICS[] = {
    {"EnterAloneTakesDefault", DIAM, "lf", 0.138, "in", D(7), "\n", DIAMPROMPT, D(0.138), ""},
    {"ReplyStored", DIAM, "lf", 0.138, "in", D(7), "0.25\n", DIAMPROMPT, D(0.25), ""},
    {"UnreadableTakesDefault", DIAM, "lf", 0.138, "in", D(7), "abc\n", DIAMPROMPT, D(0.138), ""},
    {"TrailingCharactersIgnored", DIAM, "lf", 0.138, "in", D(7), "0.25abc\n", DIAMPROMPT, D(0.25),
     ""},
    {"BlanksTakeDefault", DIAM, "lf", 0.138, "in", D(7), "   \n", DIAMPROMPT, D(0.138), ""},
    {"EndOfInputTakesDefault", DIAM, "lf", 0.138, "in", D(7), "", DIAMPROMPT, D(0.138), ""},
    {"DefaultWithoutDecimals", "Allowable diameter error", "lf", 1.0, "%", D(7), "\n",
     "Allowable diameter error [1 %] ? ", D(1.0), ""},
    {"EmptyUnit", "N", "d", 5, "", I(0), "\n", "N [5] ? ", I(5), ""},
    {"EmptyLabel", "", "d", 5, "", I(0), "\n", " [5] ? ", I(5), ""},
    {"IntReplyWithBlanks", "N", "d", 5, "", I(0), "12   \n", "N [5] ? ", I(12), ""},
    {"IntReplyAfterBlanks", "N", "d", 5, "", I(0), " 12\n", "N [5] ? ", I(12), ""},
    {"TextShowsNoUnit", "Name", "s", 0, "mm", T("M6"), "M8 x 1\n", "Name [M6] ? ", T("M8 x 1"), ""},
    {"TextEmptyReplyKeepsText", "Name", "s", 0, "", T("M6"), "\n", "Name [M6] ? ", T("M6"), ""},
    {"TextBlanksReplaceText", "Name", "s", 0, "", T("M6"), "   \n", "Name [M6] ? ", T("   "), ""},
    {"CharTakesLeadingBlank", "K", "c", 65, "", C(0), " x\n", "K [A] ? ", C(' '), ""},
    {"CharEmptyTakesDefaultLowBits", "K", "c", 300, "", C(0), "\n", "K [,] ? ", C(44), ""},
    {"UnsignedWrapsNegativeDefault", "N", "u", -1, "", U(0), "\n", "N [65,535] ? ", U(65535), ""},
    {"UnsignedLongWrapsNegativeDefault", "N", "lu", -1, "", UL(0), "\n", "N [4,294,967,295] ? ",
     UL(4294967295UL), ""},
    {"IntLowBitsOfDefault", "N", "d", 40000, "", I(0), "\n", "N [-25,536] ? ", I(-25536), ""},
    {"DefaultTruncated", "N", "d", 2.9, "", I(0), "\n", "N [2] ? ", I(2), ""},
    {"NegativeDefaultTruncated", "N", "d", -2.9, "", I(0), "\n", "N [-2] ? ", I(-2), ""},
    {"NewlineOfTypeTextBeforeClosing", "X", "lf\n", 0.138, "in", D(0), "\n", "X [0.138\n in] ? ",
     D(0.138), ""},
    {"NoTypeReadsNothing", "X", "x", 1, "in", I(3), "5\n", "X [cf ERROR\nVIN ERROR\n", I(3), "5\n"},
    {"ShortTypeFloatDefault", "Pitch", "f", 0.1, "mm", F(0), "\n", "Pitch [0.1 mm] ? ", F(0.1f),
     ""},
    {"ReadsOneLineOnly", "N", "d", 5, "", I(0), "\n7\n", "N [5] ? ", I(5), "7\n"},
};
INSTANTIATE_TEST_SUITE_P(Basics, Prompt, testing::ValuesIn(BASICS), name);

// Replies and defaults beyond the variable's range, texts that only begin like a number, lines
// longer than a reply, a NUL byte and a last line without its line end.
const vincase EDGES[] = {
    {"IntReplyKeepsLowBits", "N", "d", 5, "", I(0), "70000\n", "N [5] ? ", I(4464), ""},
    {"NegativeIntReplyKeepsLowBits", "N", "d", 5, "", I(0), "-70000\n", "N [5] ? ", I(-4464), ""},
    {"HugeIntReplyKeepsLowBits", "N", "d", 5, "", I(0), "123456789012345678901234567\n", "N [5] ? ",
     I(19335), ""},
    {"SignedReplyPlus", "N", "hd", 5, "", I(0), "+7\n", "N [5] ? ", I(7), ""},
    {"SignAloneTakesDefault", "N", "hd", 5, "", I(0), "-\n", "N [5] ? ", I(5), ""},
    {"UnsignedShortNegativeReply", "N", "hu", 5, "", U(0), "-1\n", "N [5] ? ", U(65535), ""},
    {"LongReplyWraps", "N", "ld", 5, "", L(0), "2147483648\n", "N [5] ? ", L(-2147483648LL), ""},
    {"UnsignedLongReplyWraps", "N", "lu", 5, "", UL(7), "4294967296\n", "N [5] ? ", UL(0), ""},
    {"FloatReplyOverflowsToInfinity", "X", "f", 1, "", F(0), "1e40\n", "X [1] ? ", F(FINF), ""},
    {"FloatReplyOverflowsNegative", "X", "f", 1, "", F(0), "-1e40\n", "X [1] ? ", F(-FINF), ""},
    // A text that only begins like a number is no number, as the formatted-input rules match it.
    {"HexPrefixAloneTakesDefault", "X", "lf", 1, "", D(0), "0x\n", "X [1] ? ", D(1), ""},
    {"HexPrefixThenJunkTakesDefault", "X", "lf", 1, "", D(0), "0xg\n", "X [1] ? ", D(1), ""},
    {"InfinityCutShortTakesDefault", "X", "f", 1, "", F(0), "infin\n", "X [1] ? ", F(1), ""},
    {"ExponentWithoutDigitsKeepsNumber", "X", "lf", 1, "", D(0), "2.5e\n", "X [1] ? ", D(2.5), ""},
    {"SignedExponentWithoutDigitsKeepsNumber", "X", "lf", 1, "", D(0), " -.5E+\n", "X [1] ? ",
     D(-0.5), ""},
    {"HexFractionExponentWithoutDigits", "X", "lf", 1, "", D(0), "0X1.8p\n", "X [1] ? ", D(1.5),
     ""},
    {"HexPrefixThenPointIsZero", "X", "lf", 1, "", D(7), "0x.\n", "X [1] ? ", D(0), ""},
    {"PointAloneTakesDefault", "X", "lf", 1, "", D(0), "-.\n", "X [1] ? ", D(1), ""},
    {"PointThenExponentTakesDefault", "X", "lf", 1, "", D(0), ".e1\n", "X [1] ? ", D(1), ""},
    {"InfinityHalfSpelledTakesDefault", "X", "lf", 1, "", D(0), "INFI\n", "X [1] ? ", D(1), ""},
    {"SignedInfinitySpelledOut", "X", "lf", 1, "", D(0), "+Infinity\n", "X [1] ? ", D(INFINITY),
     ""},
    {"InfinityThenJunk", "X", "lf", 1, "", D(0), "-infx\n", "X [1] ? ", D(-INFINITY), ""},
    {"SignedHexPrefixAloneTakesDefault", "X", "lf", 1, "", D(0), "-0x\n", "X [1] ? ", D(1), ""},
    {"HexPrefixAndPointIsZero", "X", "lf", 1, "", D(7), "0x.\n", "X [1] ? ", D(0), ""},
    {"HexDigitsAfterPrefix", "X", "lf", 1, "", D(0), "0x1P-2\n", "X [1] ? ", D(0.25), ""},
    {"HexExponentWithoutDigitsKeepsNumber", "X", "lf", 1, "", D(0), "0x1p\n", "X [1] ? ", D(1), ""},
    {"ZeroThenHexPrefixIsZero", "X", "lf", 1, "", D(7), "00x1\n", "X [1] ? ", D(0), ""},
    {"SignAloneIsNoNumber", "X", "lf", 1, "", D(0), "+\n", "X [1] ? ", D(1), ""},
    {"PointAloneIsNoNumber", "X", "lf", 1, "", D(0), ".\n", "X [1] ? ", D(1), ""},
    {"SignedPointAloneIsNoNumber", "X", "lf", 1, "", D(0), "-.\n", "X [1] ? ", D(1), ""},
    {"SignBeforeBlankIsNoNumber", "X", "lf", 1, "", D(0), "- 5\n", "X [1] ? ", D(1), ""},
    {"PointThenDigits", "X", "lf", 1, "", D(0), " -.5e1\n", "X [1] ? ", D(-5), ""},
    {"SecondPointIsNoNumber", "X", "lf", 1, "", D(0), "..5\n", "X [1] ? ", D(1), ""},
    {"SecondPointEndsNumber", "X", "lf", 1, "", D(0), "1..5\n", "X [1] ? ", D(1), ""},
    {"ExponentSignWithoutDigitsKeepsNumber", "X", "lf", 1, "", D(0), "1E+\n", "X [1] ? ", D(1), ""},
    {"InfinitySpelledOut", "X", "lf", 1, "", D(0), "Infinity\n", "X [1] ? ", D(INFINITY), ""},
    {"InfinityCutAfterItsFirstLetters", "X", "lf", 1, "", D(0), "infinit\n", "X [1] ? ", D(1), ""},
    {"InfinityThenOtherLetters", "X", "lf", 1, "", D(0), "-INFx\n", "X [1] ? ", D(-INFINITY), ""},
    {"NaNCutShortTakesDefault", "X", "lf", 1, "", D(0), "na\n", "X [1] ? ", D(1), ""},
    {"LetterIsNoNumber", "X", "lf", 1, "", D(0), "x1\n", "X [1] ? ", D(1), ""},
    {"FloatDefaultOverflowsToInfinity", "X", "f", 1e40, "", F(0), "\n", "X [inf] ? ", F(FINF), ""},
    // Halfway between FLT_MAX and the next step up: the tie rounds to the even 2^128, an infinity.
    {"FloatDefaultAtRoundingEdge", "X", "f", 0x1.ffffffp127, "", F(0), "\n", "X [inf] ? ", F(FINF),
     ""},
    {"DefaultBeyond64BitsKeepsLowBits", "N", "ld", -(18446744073709551616.0 + 20480.0), "", L(7),
     "\n", "N [-20,480] ? ", L(-20480), ""},
    {"NotANumberDefaultIsZero", "N", "d", std::numeric_limits<double>::quiet_NaN(), "", I(7), "\n",
     "N [0] ? ", I(0), ""},
    {"LongReplyFirst39Parsed", "X", "lf", 1, "", D(0), LONGLINE + "next\n", "X [1] ? ",
     D(123456789012345678901234567890123456789.0), "next\n"},
    {"LongTextReplyFirst39Kept", "X", "s", 0, "", T("a"), LONGLINE + "next\n", "X [a] ? ",
     T("123456789012345678901234567890123456789"), "next\n"},
    {"NulByteDoesNotHideLineEnd", "N", "d", 5, "", I(0), std::string("1\0 2\n3\n", 7), "N [5] ? ",
     I(1), "3\n"},
    {"LastLineWithoutLineEnd", "N", "d", 5, "", I(0), "42", "N [5] ? ", I(42), ""},
};
INSTANTIATE_TEST_SUITE_P(Edges, Prompt, testing::ValuesIn(EDGES), name);

// A type text the printer would refuse: the prompt refuses it too, reads nothing and leaves the
// variable alone. One whose length letter the printer replaces is prompted for as usual.
const vincase GUARDED[] = {
    {"FloatLetterForLong", "X", "hf", 1, "in", L(3), "5\n", "X [VIN ERROR\n", L(3), "5\n"},
    {"StarWidth", "X", "%*d", 1, "", I(3), "5\n", "X [VIN ERROR\n", I(3), "5\n"},
    {"WriteBack", "X", "%lf%n", 1, "", D(3), "5\n", "X [VIN ERROR\n", D(3), "5\n"},
    {"SecondConversion", "X", "%d%d", 1, "", I(3), "5\n", "X [VIN ERROR\n", I(3), "5\n"},
    {"TextLetterForChar", "X", "%s c", 1, "", C(3), "5\n", "X [VIN ERROR\n", C(3), "5\n"},
    {"LongDoubleLengthStillPrompts", "X", "%Lf", 0.5, "", D(3), "2\n", "X [0.500000] ? ", D(2), ""},
};
INSTANTIATE_TEST_SUITE_P(Guarded, Prompt, testing::ValuesIn(GUARDED), name);

// A NaN reply stores the same bits whatever the C library makes of its payload: a quiet NaN of
// the reply's sign, the number in the parentheses (decimal, 0x hex, 0 octal) below the quiet bit.
var DB(std::uint64_t bits) {
    return of(bits);
}
var FB(std::uint32_t bits) {
    return of(bits);
}
const vincase NANREPLIES[] = {
    {"PlainNaN", "", "lf", 1, "", D(7), "nan\n", " [1] ? ", DB(0x7ff8000000000000), ""},
    {"NegativeNaN", "", "lf", 1, "", D(7), "-nan\n", " [1] ? ", DB(0xfff8000000000000), ""},
    {"DecimalPayload", "", "lf", 1, "", D(7), "nan(12)\n", " [1] ? ", DB(0x7ff800000000000c), ""},
    {"HexPayload", "", "lf", 1, "", D(7), "nan(0x12)\n", " [1] ? ", DB(0x7ff8000000000012), ""},
    {"OctalPayload", "", "lf", 1, "", D(7), "NaN(010)\n", " [1] ? ", DB(0x7ff8000000000008), ""},
    {"PayloadNotANumber", "", "lf", 1, "", D(7), "nan(1z)\n", " [1] ? ", DB(0x7ff8000000000000),
     ""},
    {"PayloadUnclosed", "", "lf", 1, "", D(7), "nan(12\n", " [1] ? ", DB(0x7ff8000000000000), ""},
    {"FloatPayload", "", "f", 1, "", F(7), "nan(12)\n", " [1] ? ", FB(0x7fc0000c), ""},
    {"FloatNegativeNaN", "", "f", 1, "", F(7), "-NAN\n", " [1] ? ", FB(0xffc00000), ""},
    // A payload wider than the bits below the quiet bit keeps only those: never the sign or the
    // exponent.
    {"FloatPayloadMasked", "", "f", 1, "", F(7), "nan(0x80400005)\n", " [1] ? ", FB(0x7fc00005),
     ""},
    {"PayloadMasked", "", "lf", 1, "", D(7), "nan(0x8008000000000005)\n", " [1] ? ",
     DB(0x7ff8000000000005), ""},
    // The sign stands before "nan", and the payload is read after both.
    {"NegativePayload", "", "lf", 1, "", D(7), "-nan(12)\n", " [1] ? ", DB(0xfff800000000000c), ""},
    {"PlusSignPayload", "", "lf", 1, "", D(7), " +nan(12)\n", " [1] ? ", DB(0x7ff800000000000c),
     ""},
    {"FloatNegativePayload", "", "f", 1, "", F(7), "-nan(3)\n", " [1] ? ", FB(0xffc00003), ""},
};
INSTANTIATE_TEST_SUITE_P(NanReplies, Prompt, testing::ValuesIn(NANREPLIES), name);

// A reply's number stored as the C library's strtod or strtof reads it, bit for bit: short
// decimal numbers, and those just past what a double or a float holds exactly (more digits than
// 2^53 or 2^24, powers of ten beyond 10^22 or 10^10), halfway cases, signed zeros, subnormals.
struct numbercase {
    const char* name;
    bool single; // read into a float ("f"), else a double ("lf")
    const char* reply;
};

void PrintTo(const numbercase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyNumber : public testing::TestWithParam<numbercase> {};

TEST_P(ReplyNumber, StoredAsTheLibraryReadsIt) {
    const numbercase& c = GetParam();
    const var expected =
        c.single ? F(std::strtof(c.reply, nullptr)) : D(std::strtod(c.reply, nullptr));
    var v = c.single ? F(7) : D(7);
    capture([&] { vin("X", v.bytes, c.single ? "f" : "lf", 1, ""); }, std::string(c.reply) + "\n");
    EXPECT_EQ(v, expected) << c.reply;
}

const numbercase NUMBERS[] = {
    {"Tenth", false, "0.1"},
    {"NegativeZero", false, "-0"},
    {"NegativeZeroWithPoint", false, "-0.000"},
    {"SumOfTenths", false, "0.30000000000000004"},
    {"TwoTo53", false, "9007199254740992"},
    {"TwoTo53PlusOne", false, "9007199254740993"},
    {"TwoTo53PlusThree", false, "9007199254740995"},
    {"NineteenDigits", false, "1234567890123456789"},
    {"TwentyDigits", false, "12345678901234567890"},
    {"TwoTo64PlusOne", false, "18446744073709551617"},
    {"DigitsPastTwoTo53RoundTwice", false, "11356.686142053195"},
    {"LeadingZerosNotCounted", false, "0000000000000000000000000.5"},
    {"FractionZerosNotCounted", false, "0.0000000000000000000012345"},
    {"TenTo22", false, "1e22"},
    {"TenTo23", false, "1e23"},
    {"TenToMinus22", false, "1e-22"},
    {"TenToMinus23", false, "1e-23"},
    {"DigitsTimesTenTo22", false, "123e20"},
    {"ExponentWithPlus", false, "2.5E+3"},
    {"ExponentSignNoDigits", false, "2.5e-"},
    {"HugeExponent", false, "1e99999999999"},
    {"ZeroHugeExponent", false, "0e99999999999"},
    {"TinyExponent", false, "1e-99999999999"},
    {"Subnormal", false, "4.9e-324"},
    {"Largest", false, "1.7976931348623157e308"},
    {"HexFloat", false, "0x1.8p1"},
    {"BlanksBefore", false, " \t-12.75"},
    {"HalfwayBetweenDoubles", false, "9007199254740993.0"},
    {"FloatTenth", true, "0.1"},
    {"FloatNegativeZero", true, "-0"},
    {"FloatTwoTo24", true, "16777216"},
    {"FloatTwoTo24PlusOne", true, "16777217"},
    {"FloatTwoTo24PlusThree", true, "16777219"},
    {"FloatTenTo10", true, "1e10"},
    {"FloatTenTo11", true, "1e11"},
    {"FloatTenToMinus10", true, "1e-10"},
    {"FloatTenToMinus11", true, "1e-11"},
    {"FloatDigitsTimesTenTo11", true, "1739907e11"},
    {"FloatDigitsOverTenTo11", true, "8356821e-11"},
    {"FloatHalfwayRoundsToEven", true, "1.00000005960464477539"},
    {"FloatJustAboveHalfway", true, "1.0000000596046448"},
    {"FloatLargest", true, "3.4028235e38"},
    {"FloatSubnormal", true, "1e-45"},
    {"FloatTwentyDigits", true, "0.10000000000000000001"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, ReplyNumber, testing::ValuesIn(NUMBERS),
                         [](const testing::TestParamInfo<numbercase>& i) { return i.param.name; });

// One process asks with many defaults and type texts in turn, each more than once: every prompt
// shows its own default, however its bytes or its type text differ from those shown before.
struct shownstep {
    const char* type;
    double def;
    const char* shown;
};
const shownstep SHOWNSTEPS[] = {
    {"lf", 0.5, "0.5"}, // 0.5 and 0.25 differ only in their high bytes
    {"lf", 0.25, "0.25"}, {"%.3lf", 0.25, "0.250"}, {"le", 0.25, "250 E-3"}, {"f", 0.25, "0.25"},
    {"d", 0.25, "0"},     {"d", 70000, "4,464"},    {"hd", 70000, "4464"},   {"lf", 1, "1"},
    {"lf", 2, "2"},       {"lf", 3, "3"},           {"lf", 4, "4"},          {"lf", 5, "5"},
    {"lf", 6, "6"},       {"lf", 7, "7"},
};

TEST(PromptDefaults, EachPromptShowsItsOwnDefault) {
    for (int round = 0; round < 3; ++round) {
        for (const shownstep& s : SHOWNSTEPS) {
            for (int again = 0; again < 2; ++again) {
                unsigned char v[8] = {};
                const captured got = capture([&] { vin("X", v, s.type, s.def, ""); }, "\n");
                EXPECT_EQ(got.out, std::string("X [") + s.shown + "] ? ")
                    << "round " << round << ", " << s.type << " of " << s.def;
            }
        }
    }
}

// Prompts in the order of a row, after eight defaults that no row uses, so that every row
// meets the kept texts in the same state: a default asked again after others must show its own
// text, not the one made or found last.
struct recallcase {
    const char* name;
    std::vector<shownstep> steps;
};

void PrintTo(const recallcase& c, std::ostream* os) {
    *os << c.name;
}

class PromptRecall : public testing::TestWithParam<recallcase> {};

TEST_P(PromptRecall, DefaultAskedAgainShowsItsOwnText) {
    for (int i = 0; i < 8; ++i) {
        double d = 0;
        capture([&] { vin("X", &d, "lf", 1000 + i, ""); }, "\n");
    }
    for (const shownstep& s : GetParam().steps) {
        unsigned char v[8] = {};
        const captured got = capture([&] { vin(DIAM, v, s.type, s.def, "in"); }, "\n");
        EXPECT_EQ(got.out, std::string(DIAM) + " [" + s.shown + " in] ? ")
            << s.type << " of " << s.def;
    }
}

const recallcase RECALLS[] = {
    {"ZeroAfterNonZero", {{"lf", 0, "0"}, {"lf", 0.138, "0.138"}, {"lf", 0, "0"}}},
    {"NonZeroAfterZero", {{"lf", 0.138, "0.138"}, {"lf", 0, "0"}, {"lf", 0.138, "0.138"}}},
    // The same bytes (all zero) under two type texts.
    {"SameBytesOtherType", {{"%.2lf", 0, "0.00"}, {"d", 0, "0"}, {"%.2lf", 0, "0.00"}}},
    {"FirstOfManyAgain",
     {{"lf", 0.138, "0.138"},
      {"lf", 6, "6"},
      {"lf", 32, "32"},
      {"lf", 1, "1"},
      {"lf", 0, "0"},
      {"lf", 0.138, "0.138"},
      {"lf", 6, "6"}}},
};
INSTANTIATE_TEST_SUITE_P(Orders, PromptRecall, testing::ValuesIn(RECALLS),
                         [](const testing::TestParamInfo<recallcase>& i) { return i.param.name; });

#ifdef __GLIBC__
// glibc's fopencookie lets the test see the moment of the first read; elsewhere the terminal
// tests show that the prompt is out before a reply is typed.

// A read stream that records what standard output's file holds when the first read happens.
struct peek {
    int outfd;
    std::string seen;
    bool done;
};

ssize_t peekread(void* cookie, char* buf, size_t size) {
    auto* p = static_cast<peek*>(cookie);
    if (p->done || size == 0) return 0;
    struct stat st {};
    fstat(p->outfd, &st);
    p->seen.assign(static_cast<std::size_t>(st.st_size), '\0');
    pread(p->outfd, p->seen.data(), p->seen.size(), 0);
    p->done = true;
    buf[0] = '\n';
    return 1;
}

TEST(PromptFlush, PromptIsOutBeforeReading) {
    peek p{-1, "", false};
    double d = 0;
    const captured got = capture([&] {
        p.outfd = STDOUT_FILENO;
        cookie_io_functions_t io{peekread, nullptr, nullptr, nullptr};
        FILE* in = fopencookie(&p, "r", io);
        ASSERT_NE(in, nullptr);
        FILE* saved = stdin;
        stdin = in;
        vin(DIAM, &d, "lf", 0.138, "in");
        stdin = saved;
        std::fclose(in);
    });
    EXPECT_EQ(p.seen, DIAMPROMPT);
    EXPECT_EQ(got.out, DIAMPROMPT);
    EXPECT_EQ(d, 0.138);
}
#endif

} // namespace
