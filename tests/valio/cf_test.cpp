// Classification of type texts: which letters occur decides the code, and a text that names no
// type gets the "cf ERROR" line on every call.
#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "valio/valio.h"

namespace {

struct cfcase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores alone, as GoogleTest demands.
    const char* name;
    const char* type;
    // A VT_ code, or a negative number for a text that names no type: -1 in most such rows, -3 for
    // a lone h.
    int code;
};

// Test names and failures show the row's name; a failing comparison shows the values.
void PrintTo(const cfcase& c, std::ostream* os) {
    *os << c.name;
}

class Classify : public testing::TestWithParam<cfcase> {};

TEST_P(Classify, CodeAndMessage) {
    const cfcase& c = GetParam();
    // Not negative, so the error rows cannot pass unless the lambda really stores a result.
    int code = 99;
    const captured got = capture([&] { code = cf(c.type); });
    EXPECT_EQ(code, c.code);
    // The sign alone decides the expected output: -3 needs the message as much as -1, and a valid
    // type must print nothing.
    EXPECT_EQ(got.out, c.code < 0 ? "cf ERROR\n" : "");
}

// Rows with several letters fix the precedence: "%d cm" holds d and c, and c wins, giving VT_CHAR.
// An h and an l together cancel out: "hld" gives VT_INT as "d" does, and "hl" gives -1 as the
// empty text does.
const cfcase CASES[] = {
    {"c", "c", VT_CHAR},
    {"lc", "lc", VT_CHAR},
    {"hc", "hc", VT_CHAR},
    {"CharWinsOverStr", "cs", VT_CHAR},
    {"TrailingWordWithC", "%d cm", VT_CHAR},
    {"s", "s", VT_STR},
    {"ls", "ls", VT_STR},
    {"hs", "hs", VT_STR},
    {"StrWinsOverFloat", "lf mass", VT_STR},
    {"d", "d", VT_INT},
    {"i", "i", VT_INT},
    {"WidthIgnored", "%5d", VT_INT},
    {"u", "u", VT_UINT},
    {"UWinsOverD", "du", VT_UINT},
    {"UWinsOverI", "ui", VT_UINT},
    {"hd", "hd", VT_SHORT},
    {"hi", "hi", VT_SHORT},
    {"hu", "hu", VT_USHORT},
    {"ld", "ld", VT_LONG},
    {"li", "li", VT_LONG},
    {"CapitalLIsLong", "Ld", VT_LONG},
    {"lu", "lu", VT_ULONG},
    {"f", "f", VT_FLOAT},
    {"e", "e", VT_FLOAT},
    {"E", "E", VT_FLOAT},
    {"F", "F", VT_FLOAT},
    {"g", "g", VT_FLOAT},
    {"G", "G", VT_FLOAT},
    {"FloatWinsOverD", "df", VT_FLOAT},
    {"FloatWinsOverU", "uf", VT_FLOAT},
    {"FlagsWidthPrecision", "%-8.3f", VT_FLOAT},
    {"lf", "lf", VT_DOUBLE},
    {"le", "le", VT_DOUBLE},
    {"lg", "lg", VT_DOUBLE},
    {"Lf", "Lf", VT_DOUBLE},
    {"LG", "LG", VT_DOUBLE},
    {"PrecisionAndNewline", "%.2lf\n", VT_DOUBLE},
    {"hf", "hf", VT_LONG},
    {"he", "he", VT_LONG},
    {"hlf", "hlf", VT_FLOAT},
    {"hld", "hld", VT_INT},
    {"hlu", "hlu", VT_UINT},
    {"l", "l", VT_STR},
    {"L", "L", VT_STR},
    {"lL", "lL", VT_STR},
    {"Empty", "", -1},
    {"x", "x", -1},
    {"o", "o", -1},
    {"Percent", "%", -1},
    {"hl", "hl", -1},
    {"h", "h", -3},
    {"UpperCaseFormsNotLetters", "%DIUHCS", -1},
    {"LetterOrderIrrelevant", "fl", VT_DOUBLE},
    {"RepeatedLetterCountsOnce", "hhd", VT_SHORT},
};

// The prefix makes this suite Table/Classify, so the plain test below can use the name Classify
// without mixing two fixtures in one suite.
INSTANTIATE_TEST_SUITE_P(Table, Classify, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<cfcase>& i) { return i.param.name; });

// The same text goes in twice within one capture, so a message printed just once, or skipped for a
// repeated text, would leave one line and fail.
TEST(Classify, EachBadCallWritesTheMessageAgain) {
    const captured got = capture([] {
        cf("x");
        cf("x");
    });
    EXPECT_EQ(got.out, "cf ERROR\ncf ERROR\n");
}

} // namespace
