// Unit tests for the form comment lines: the reading of one line, and the loader's giving each
// record the form of the form line before it.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch.h"
#include "table/forms.h"
#include "table/records.h"
#include "table/table.h"

namespace {

// One line for readformline and what it must give. name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores. angle10 counts tenths of a degree,
// so 47.5 degrees is 475; taper is the 16 of 1:16, or 0 for parallel. When isform is false the
// fields after it are not compared.
struct linecase {
    const char* name;
    const char* line;
    bool isform;
    bool known;
    int angle10;
    int taper;
    bool pipe;
    const char* series;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in linecase's namespace.
void PrintTo(const linecase& c, std::ostream* os) {
    *os << c.line;
}

class FormLine : public testing::TestWithParam<linecase> {};

TEST_P(FormLine, Reads) {
    const linecase& c = GetParam();
    thread_form f{};
    f.angle10 = -1; // a line that is no form line leaves f alone
    // A malformed form line still returns true: it reads as an unknown form, with angle10 changed
    // from -1 to 0. A mismatch stops the test here, before fields that would mean nothing are
    // compared.
    ASSERT_EQ(readformline(c.line, f), c.isform);
    if (!c.isform) {
        EXPECT_EQ(f.angle10, -1);
        return;
    }
    EXPECT_EQ(f.known, c.known);
    EXPECT_EQ(f.angle10, c.angle10);
    EXPECT_EQ(f.taper, c.taper);
    EXPECT_EQ(f.pipe, c.pipe);
    EXPECT_STREQ(f.series, c.series);
}

// The rows from unknown to misplaced show that a line counts whole or not at all: misplaced starts
// with a good 60 degrees, yet angle10 comes out 0. A series runs to the end of the line, commas
// included, as in taperpipe.
INSTANTIATE_TEST_SUITE_P(
    Lines, FormLine,
    testing::Values(
        linecase{"unified", "; form: 60 degrees, parallel, series Unified coarse (UNC)", true, true,
                 600, 0, false, "Unified coarse (UNC)"},
        linecase{"taperpipe",
                 "; form: 55 degrees, taper 1:16, pipe, series British taper pipe (R), ISO 7-1",
                 true, true, 550, 16, true, "British taper pipe (R), ISO 7-1"},
        linecase{"halfdegree", ";form:47.5 degrees,parallel,series British Association (BA)", true,
                 true, 475, 0, false, "British Association (BA)"},
        linecase{"blanks", ";\t form:  29 degrees ,  parallel  , series  ACME  ", true, true, 290,
                 0, false, "ACME"},
        linecase{"noseries", "; form: 80 degrees, parallel", true, true, 800, 0, false, ""},
        linecase{"pipenoseries", "; form: 60 degrees, taper 1:16, pipe", true, true, 600, 16, true,
                 ""},
        linecase{"unknown", "; form: unknown", true, false, 0, 0, false, ""},
        linecase{"noangle", "; form: parallel, series X", true, false, 0, 0, false, ""},
        linecase{"nounit", "; form: 60, parallel, series X", true, false, 0, 0, false, ""},
        linecase{"glued", "; form: 60degrees, parallel, series X", true, false, 0, 0, false, ""},
        linecase{"badtaper", "; form: 60 degrees, taper 16, series X", true, false, 0, 0, false,
                 ""},
        linecase{"misplaced", "; form: 60 degrees, parallel, UNC", true, false, 0, 0, false, ""},
        linecase{"comment", "; Unified coarse (UNC), ASME B1.1", false, false, 0, 0, false, ""},
        linecase{"uppercase", "; Form: 60 degrees, parallel", false, false, 0, 0, false, ""},
        linecase{"record", "M6x1        0.2362  6.00000 25.400 1.0000", false, false, 0, 0, false,
                 ""}),
    [](const testing::TestParamInfo<linecase>& i) { return std::string(i.param.name); });

// The angle of each record's form, 0 for unknown.
std::vector<int> angles() {
    std::vector<int> a;
    for (int i = 0; i < nthreads; ++i) {
        const thread_form& f = forms[recform[i]];
        a.push_back(f.known ? f.angle10 : 0);
    }
    return a;
}

constexpr const char* REC = "X           0.2500  6.35000 20.000 1.2700\n";

// Leaves an empty table behind, as the tests of the same program that come later expect.
class FormsOfRecords : public testing::Test {
  protected:
    // This runs after a failed ASSERT too. The table is global, and loading an empty stream leaves
    // it with no records.
    void TearDown() override {
        std::FILE* f = streamof("");
        loadfile(f);
        std::fclose(f);
    }
};

TEST_F(FormsOfRecords, EachRecordTakesTheFormLineBeforeIt) {
    const std::string table = std::string("; form: 55 degrees, parallel\nSTARTOFDATA\n") + REC +
                              "; form: 60 degrees, parallel, series A\n" + REC + REC +
                              "; form: 29 degrees, parallel\n; form: 30 degrees, parallel\n" + REC +
                              "; form: unknown\n" + REC +
                              "; a comment between\n; form: 80 degrees, parallel\n\n" + REC +
                              "ENDOFDATA\n; form: 55 degrees, parallel\n";
    std::FILE* f = streamof(table);
    ASSERT_EQ(loadfile(f), LOADED);
    std::fclose(f);
    // The preamble's form line is no form; the one no record follows gives way to the next.
    EXPECT_EQ(angles(), (std::vector<int>{0, 600, 600, 300, 0, 800}));
    // Entry 0 is the unknown form, shared by the first record and the one after the unknown line;
    // 60, 30 and 80 degrees add three more. The 29 degree form gave its entry to the 30 degree
    // one, and the line after ENDOFDATA adds nothing.
    EXPECT_EQ(nforms, 4);
    EXPECT_STREQ(forms[recform[1]].series, "A");
}

TEST_F(FormsOfRecords, ALoadForgetsTheFormsOfTheLast) {
    std::FILE* f = streamof(std::string("STARTOFDATA\n; form: 60 degrees, parallel\n") + REC);
    ASSERT_EQ(loadfile(f), LOADED);
    std::fclose(f);
    f = streamof(std::string("STARTOFDATA\n") + REC);
    ASSERT_EQ(loadfile(f), LOADED);
    std::fclose(f);
    EXPECT_EQ(angles(), (std::vector<int>{0}));
    EXPECT_EQ(nforms, 1);
}

// A form line before every record and ones that no record follows stay within the forms' room.
TEST_F(FormsOfRecords, AFullTableOfFormsFits) {
    std::string s = "STARTOFDATA\n";
    for (int i = 0; i < MAXTHREADS; ++i)
        s += std::string("; form: 60 degrees, parallel\n; form: 55 degrees, parallel\n") + REC;
    s += "; form: 30 degrees, parallel\n; form: unknown\n; form: 29 degrees, parallel\n";
    std::FILE* f = streamof(s);
    ASSERT_EQ(loadfile(f), LOADED);
    std::fclose(f);
    EXPECT_EQ(nthreads, MAXTHREADS);
    // Entry 0, one entry per record because the second line of each pair replaces the first, and
    // one for the trailing lines: 1 + MAXTHREADS + 1. The array forms needs at least this much
    // room.
    EXPECT_EQ(nforms, MAXTHREADS + 2);
    EXPECT_EQ(forms[recform[MAXTHREADS - 1]].angle10, 550);
    // The trailing 29 degree form takes over the entry of the 30 degree one; the unknown line
    // between them uses none.
    EXPECT_EQ(forms[MAXTHREADS + 1].angle10, 290);
}

} // namespace
