// Unit tests for listmatches: the window around each record's value, its inclusive bounds,
// the field each option compares, and the exact lines written.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/search.h"
#include "app/table.h"
#include "capture.h"

namespace {

const char* const HEADING = "\nName, diam (in), pitch (tpi), diam (mm), pitch (mm)\n\n";

// The small table every case searches, and each record's listed line written out by hand.
const thread_rec TABLE[] = {
    {"QUARTER     ", 0.25, 6.35, 20.0, 1.27},
    {"M6          ", 0.2362, 6.0, 25.4, 1.0},
    {"NEGATIVE    ", -0.25, -6.35, -20.0, -1.27},
    {"QUARTER-F   ", 0.25, 6.35, 28.0, 0.9071},
    {"ZERO", 0.0, 0.0, 0.0, 0.0},
};
const char* const LINE[] = {
    "  0:  QUARTER     , 0.2500, 20.0000, 6.3500, 1.2700\n",
    "  1:  M6          , 0.2362, 25.4000, 6.0000, 1.0000\n",
    "  2:  NEGATIVE    , -0.2500, -20.0000, -6.3500, -1.2700\n",
    "  3:  QUARTER-F   , 0.2500, 28.0000, 6.3500, 0.9071\n",
    "  4:  ZERO, 0.0000, 0.0000, 0.0000, 0.0000\n",
};

void loadsmall() {
    nthreads = 0;
    for (const thread_rec& r : TABLE)
        threads[nthreads++] = r;
}

struct searchcase {
    const char* name;
    char option;
    double value;
    double err;
    std::vector<int> listed;
};

// Names the case in failure messages instead of a byte dump.
void PrintTo(const searchcase& c, std::ostream* os) {
    *os << c.name;
}

class ListMatches : public testing::TestWithParam<searchcase> {};

TEST_P(ListMatches, ListsRecordsInsideWindow) {
    const searchcase& c = GetParam();
    loadsmall();
    std::string expected = HEADING;
    for (int i : c.listed)
        expected += LINE[i];
    EXPECT_EQ(capture([&] { listmatches(c.option, c.value, c.err); }).out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListMatches,
    testing::Values(searchcase{"SameValueListsAllInTableOrder", 'a', 0.25, 1.0, {0, 3}},
                    searchcase{"LowerBoundInclusive", 'a', 0.2475, 1.0, {0, 3}},
                    searchcase{"UpperBoundInclusive", 'a', 0.2525, 1.0, {0, 3}},
                    searchcase{"BelowLowerBound", 'a', 0.2474, 1.0, {}},
                    searchcase{"AboveUpperBound", 'a', 0.2526, 1.0, {}},
                    searchcase{"ErrorZeroExactOnly", 'a', 0.2362, 0.0, {1}},
                    searchcase{"ErrorZeroNearMiss", 'a', 0.23620001, 0.0, {}},
                    searchcase{"NegativeErrorListsNoPositiveField", 'a', 0.25, -1.0, {}},
                    // With a negative field only an inverted window brackets the value.
                    searchcase{"NegativeFieldNeedsNegativeError", 'a', -0.25, -1.0, {2}},
                    searchcase{"NegativeFieldNormalErrorNotListed", 'a', -0.25, 1.0, {}},
                    // lo is 0 at 100 percent: every field of at least half the value matches.
                    searchcase{"ErrorHundredKeepsHalfAndUp", 'a', 0.4724, 100.0, {0, 1, 3}},
                    searchcase{"ErrorHundredBelowHalfOut", 'a', 0.5002, 100.0, {}},
                    searchcase{"ZeroValueMatchesZeroField", 'b', 0.0, 1.0, {4}},
                    searchcase{"OptionBComparesDiamMm", 'b', 6.0, 1.0, {1}},
                    searchcase{"OptionCComparesPitchTpi", 'c', 20.0, 1.0, {0}},
                    searchcase{"OptionDComparesPitchMm", 'd', 1.0, 1.0, {1}},
                    searchcase{"OptionDTenPercent", 'd', 0.95, 10.0, {1, 3}},
                    searchcase{"NothingMatches", 'c', 3.0, 1.0, {}}),
    [](const testing::TestParamInfo<searchcase>& i) { return std::string(i.param.name); });

TEST(ListMatchesTable, EmptyTableWritesHeadingOnly) {
    loadsmall();
    nthreads = 0;
    EXPECT_EQ(capture([] { listmatches('a', 0.0, 1.0); }).out, HEADING);
}

TEST(ListMatchesTable, IndexRightAlignedInThreeColumns) {
    nthreads = 101;
    for (int i = 0; i < nthreads; ++i)
        threads[i] = thread_rec{"OTHER", 9.0, 9.0, 9.0, 9.0};
    for (int i : {9, 10, 99, 100})
        threads[i] = thread_rec{"X", 1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(capture([] { listmatches('a', 1.0, 0.0); }).out,
              std::string(HEADING) + "  9:  X, 1.0000, 3.0000, 2.0000, 4.0000\n" +
                  " 10:  X, 1.0000, 3.0000, 2.0000, 4.0000\n" +
                  " 99:  X, 1.0000, 3.0000, 2.0000, 4.0000\n" +
                  "100:  X, 1.0000, 3.0000, 2.0000, 4.0000\n");
}

// A listed line is kept for the next search; a record that changes under it, down to the sign
// of a zero, must be listed as it is now.
TEST(ListMatchesTable, RelistsARecordThatChanged) {
    nthreads = 1;
    threads[0] = thread_rec{"FIRST", 0.0, 1.0, 2.0, 3.0};
    const std::string first =
        std::string(HEADING) + "  0:  FIRST, 0.0000, 2.0000, 1.0000, 3.0000\n";
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out, first);
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out, first);
    threads[0].diam_in = -0.0;
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  FIRST, -0.0000, 2.0000, 1.0000, 3.0000\n");
    threads[0] = thread_rec{"SECOND", 0.5, 1.0, 2.0, 3.0};
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  SECOND, 0.5000, 2.0000, 1.0000, 3.0000\n");
}

TEST(ListMatchesTable, RelistsARecordWhoseNameAloneChanged) {
    nthreads = 1;
    threads[0] = thread_rec{"FIRST", 0.0, 1.0, 2.0, 3.0};
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  FIRST, 0.0000, 2.0000, 1.0000, 3.0000\n");
    std::snprintf(threads[0].name, sizeof threads[0].name, "SECOND");
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  SECOND, 0.0000, 2.0000, 1.0000, 3.0000\n");
}

// A full-length name and numbers that a six-character field can hold ("1e8", "1e9") make the
// longest lines: 83 characters with the line end is the longest that is kept, 84 one more. Each
// is listed whole, line end last, the first time and from what was kept.
TEST(ListMatchesTable, LongestLinesListedWholeTwice) {
    nthreads = 2;
    threads[0] = thread_rec{"ABCDEFGHIJKL", 1e8, 1e8, 1e8, 1e8};
    threads[1] = thread_rec{"ABCDEFGHIJKL", 1e9, 1e8, 1e8, 1e8};
    const std::string kept =
        "  0:  ABCDEFGHIJKL, 100000000.0000, 100000000.0000, 100000000.0000, 100000000.0000\n";
    const std::string longer =
        "  1:  ABCDEFGHIJKL, 1000000000.0000, 100000000.0000, 100000000.0000, 100000000.0000\n";
    ASSERT_EQ(kept.size(), 83u);
    ASSERT_EQ(longer.size(), 84u);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("search " + std::to_string(pass + 1));
        EXPECT_EQ(capture([] { listmatches('c', 1e8, 0.0); }).out,
                  std::string(HEADING) + kept + longer);
    }
}

// A number far wider than any data file field gives still prints whole.
TEST(ListMatchesTable, VeryLongLinePrintsWhole) {
    nthreads = 1;
    threads[0] = thread_rec{"HUGE", 1e30, 1.0, 2.0, 3.0};
    const std::string line =
        "  0:  HUGE, 1000000000000000019884624838656.0000, 2.0000, 1.0000, 3.0000\n";
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out, std::string(HEADING) + line);
    EXPECT_EQ(capture([] { listmatches('b', 1.0, 0.0); }).out, std::string(HEADING) + line);
}

// The table as the loader fills it from a data file's text.
void loadtext(const std::string& text) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    EXPECT_TRUE(loadtable(f));
    std::fclose(f);
}

std::string datafile(const std::string& record) {
    return "STARTOFDATA\n" + record + "\nENDOFDATA\n";
}

// A table loaded anew between two searches: the one record changes in one respect only, and
// the second search must list it as it is now, never as the line kept from the first.
struct reloadcase {
    const char* name;
    const char* before; // the record line of the first table
    const char* after;  // the record line of the second
    char option;        // a search on a field that both lines hold alike
    double value;
    const char* listed; // the second search's line
};

void PrintTo(const reloadcase& c, std::ostream* os) {
    *os << c.name;
}

class Reload : public testing::TestWithParam<reloadcase> {};

TEST_P(Reload, ListsTheRecordAsNowLoaded) {
    const reloadcase& c = GetParam();
    loadtext(datafile(c.before));
    const std::string first = capture([&] { listmatches(c.option, c.value, 0.0); }).out;
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 4) << "the first search lists it";
    loadtext(datafile(c.after));
    EXPECT_EQ(capture([&] { listmatches(c.option, c.value, 0.0); }).out,
              std::string(HEADING) + c.listed);
}

// Columns: name 12, inches from 12, millimetres from 20, tpi from 28, pitch from 35.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reload,
    testing::Values(reloadcase{"Name", "FIRST       0.2500  6.35000 20.000 1.2700",
                               "OTHER       0.2500  6.35000 20.000 1.2700", 'a', 0.25,
                               "  0:  OTHER       , 0.2500, 20.0000, 6.3500, 1.2700\n"},
                    reloadcase{"NameLastCharacter", "ABCDEFGHIJKL0.2500  6.35000 20.000 1.2700",
                               "ABCDEFGHIJKM0.2500  6.35000 20.000 1.2700", 'a', 0.25,
                               "  0:  ABCDEFGHIJKM, 0.2500, 20.0000, 6.3500, 1.2700\n"},
                    reloadcase{"DiamIn", "T           0.2500  6.35000 20.000 1.2700",
                               "T           0.2510  6.35000 20.000 1.2700", 'b', 6.35,
                               "  0:  T           , 0.2510, 20.0000, 6.3500, 1.2700\n"},
                    reloadcase{"DiamMm", "T           0.2500  6.35000 20.000 1.2700",
                               "T           0.2500  6.36000 20.000 1.2700", 'a', 0.25,
                               "  0:  T           , 0.2500, 20.0000, 6.3600, 1.2700\n"},
                    reloadcase{"PitchTpi", "T           0.2500  6.35000 20.000 1.2700",
                               "T           0.2500  6.35000 28.000 1.2700", 'd', 1.27,
                               "  0:  T           , 0.2500, 28.0000, 6.3500, 1.2700\n"},
                    reloadcase{"PitchMm", "T           0.2500  6.35000 20.000 1.2700",
                               "T           0.2500  6.35000 20.000 0.9071", 'c', 20.0,
                               "  0:  T           , 0.2500, 20.0000, 6.3500, 0.9071\n"},
                    reloadcase{"PitchMmSignOfZero", "T           0.2500  6.35000 20.000 0.0000",
                               "T           0.2500  6.35000 20.000 -0.000", 'c', 20.0,
                               "  0:  T           , 0.2500, 20.0000, 6.3500, -0.0000\n"},
                    reloadcase{"PitchTpiSignOfZero", "T           0.2500  6.35000  0.000 1.2700",
                               "T           0.2500  6.35000 -0.000 1.2700", 'd', 1.27,
                               "  0:  T           , 0.2500, -0.0000, 6.3500, 1.2700\n"}),
    [](const testing::TestParamInfo<reloadcase>& i) { return std::string(i.param.name); });

// A line too long to keep, loaded in between, must not leave its text behind for the record
// that was kept before it and comes back after it.
TEST(ListMatchesTable, KeptLineSurvivesALongLineInBetween) {
    const std::string kept = "T           0.2500  6.35000 20.000 1.2700";
    const std::string line =
        std::string(HEADING) + "  0:  T           , 0.2500, 20.0000, 6.3500, 1.2700\n";
    loadtext(datafile(kept));
    EXPECT_EQ(capture([] { listmatches('c', 20.0, 0.0); }).out, line);
    loadtext(datafile("LONGLONGLONG1e9     1e9     1e9    1e9"));
    EXPECT_EQ(capture([] { listmatches('c', 1e9, 0.0); }).out,
              std::string(HEADING) +
                  "  0:  LONGLONGLONG, 1000000000.0000, 1000000000.0000, 1000000000.0000, "
                  "1000000000.0000\n");
    loadtext(datafile(kept));
    EXPECT_EQ(capture([] { listmatches('c', 20.0, 0.0); }).out, line);
}

} // namespace
