// Unit tests for listmatches: the window around each record's value, its inclusive bounds,
// the field each option compares, and the exact lines written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/listing.h"
#include "app/search.h"
#include "capture.h"
#include "scratch.h"
#include "table/loader.h"
#include "table/table.h"
#include "texts.h"

namespace {

const char* const HEADING = texts::HEADING;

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
    ++tableserial;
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
    EXPECT_EQ(capture([&] { listmatches(*findoption(c.option), c.value, c.err); }).out, expected);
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
    EXPECT_EQ(capture([] { listmatches(*findoption('a'), 0.0, 1.0); }).out, HEADING);
}

TEST(ListMatchesTable, IndexRightAlignedInThreeColumns) {
    nthreads = 101;
    ++tableserial;
    for (int i = 0; i < nthreads; ++i)
        threads[i] = thread_rec{"OTHER", 9.0, 9.0, 9.0, 9.0};
    for (int i : {9, 10, 99, 100})
        threads[i] = thread_rec{"X", 1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(capture([] { listmatches(*findoption('a'), 1.0, 0.0); }).out,
              std::string(HEADING) + "  9:  X, 1.0000, 3.0000, 2.0000, 4.0000\n" +
                  " 10:  X, 1.0000, 3.0000, 2.0000, 4.0000\n" +
                  " 99:  X, 1.0000, 3.0000, 2.0000, 4.0000\n" +
                  "100:  X, 1.0000, 3.0000, 2.0000, 4.0000\n");
}

// A listed line is kept for the next search; a record that changes under it, down to the sign
// of a zero, must be listed as it is now.
TEST(ListMatchesTable, RelistsARecordThatChanged) {
    nthreads = 1;
    ++tableserial;
    threads[0] = thread_rec{"FIRST", 0.0, 1.0, 2.0, 3.0};
    const std::string first =
        std::string(HEADING) + "  0:  FIRST, 0.0000, 2.0000, 1.0000, 3.0000\n";
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out, first);
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out, first);
    threads[0].diam_in = -0.0;
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  FIRST, -0.0000, 2.0000, 1.0000, 3.0000\n");
    threads[0] = thread_rec{"SECOND", 0.5, 1.0, 2.0, 3.0};
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  SECOND, 0.5000, 2.0000, 1.0000, 3.0000\n");
}

TEST(ListMatchesTable, RelistsARecordWhoseNameAloneChanged) {
    nthreads = 1;
    ++tableserial;
    threads[0] = thread_rec{"FIRST", 0.0, 1.0, 2.0, 3.0};
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  FIRST, 0.0000, 2.0000, 1.0000, 3.0000\n");
    std::snprintf(threads[0].name, sizeof threads[0].name, "SECOND");
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out,
              std::string(HEADING) + "  0:  SECOND, 0.0000, 2.0000, 1.0000, 3.0000\n");
}

// A full-length name and numbers that a six-character field can hold ("1e8", "1e9") make the
// longest lines: 83 characters with the line end is the longest that is kept, 84 one more. Each
// is listed whole, line end last, the first time and from what was kept.
TEST(ListMatchesTable, LongestLinesListedWholeTwice) {
    nthreads = 2;
    ++tableserial;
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
        EXPECT_EQ(capture([] { listmatches(*findoption('c'), 1e8, 0.0); }).out,
                  std::string(HEADING) + kept + longer);
    }
}

// A number far wider than any data file field gives still prints whole.
TEST(ListMatchesTable, VeryLongLinePrintsWhole) {
    nthreads = 1;
    ++tableserial;
    threads[0] = thread_rec{"HUGE", 1e30, 1.0, 2.0, 3.0};
    const std::string line =
        "  0:  HUGE, 1000000000000000019884624838656.0000, 2.0000, 1.0000, 3.0000\n";
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out,
              std::string(HEADING) + line);
    EXPECT_EQ(capture([] { listmatches(*findoption('b'), 1.0, 0.0); }).out,
              std::string(HEADING) + line);
}

// The table as the loader fills it from a data file's text.
void loadtext(const std::string& text) {
    std::FILE* f = streamof(text);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(loadfile(f), LOADED);
    std::fclose(f);
}

std::string datafile(const std::string& record) {
    return "STARTOFDATA\n" + record + "\nENDOFDATA\n";
}

// A table loaded anew between two searches, each of which lists one record: the second search
// must list the table as it is now, never a line kept from the first (a record changed in one
// respect only) nor the order made for the first (the same length, the same records in another
// order or other figures).
struct reloadcase {
    const char* name;
    const char* before; // the record lines of the first table
    const char* after;  // those of the second
    char option;        // a search that lists one record of each table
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
    const std::string first =
        capture([&] { listmatches(*findoption(c.option), c.value, 0.0); }).out;
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 4) << "the first search lists one";
    loadtext(datafile(c.after));
    EXPECT_EQ(capture([&] { listmatches(*findoption(c.option), c.value, 0.0); }).out,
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
                               "  0:  T           , 0.2500, -0.0000, 6.3500, 1.2700\n"},
                    reloadcase{"SameRecordsOtherOrder",
                               "SMALL       0.2500  6.35000 20.000 1.2700\n"
                               "LARGE       0.5000  12.7000 13.000 1.9538",
                               "LARGE       0.5000  12.7000 13.000 1.9538\n"
                               "SMALL       0.2500  6.35000 20.000 1.2700",
                               'a', 0.25, "  1:  SMALL       , 0.2500, 20.0000, 6.3500, 1.2700\n"},
                    reloadcase{"SameLengthOtherFigures",
                               "SMALL       0.2500  6.35000 20.000 1.2700\n"
                               "LARGE       0.5000  12.7000 13.000 1.9538",
                               "SMALL       0.7500  19.0500 10.000 2.5400\n"
                               "LARGE       0.5000  12.7000 13.000 1.9538",
                               'c', 13.0, "  1:  LARGE       , 0.5000, 13.0000, 12.7000, 1.9538\n"},
                    reloadcase{"SameLengthEveryField",
                               "A           0.2500  6.35000 20.000 1.2700\n"
                               "B           0.5000  12.7000 13.000 1.9538\n"
                               "C           1.0000  25.4000 8.0000 3.1750",
                               "C           1.0000  25.4000 8.0000 3.1750\n"
                               "B           0.5000  12.7000 13.000 1.9538\n"
                               "A           0.2500  6.35000 20.000 1.2700",
                               'd', 3.175,
                               "  0:  C           , 1.0000, 8.0000, 25.4000, 3.1750\n"}),
    [](const testing::TestParamInfo<reloadcase>& i) { return std::string(i.param.name); });

// A line too long to keep, loaded in between, must not leave its text behind for the record
// that was kept before it and comes back after it.
TEST(ListMatchesTable, KeptLineSurvivesALongLineInBetween) {
    const std::string kept = "T           0.2500  6.35000 20.000 1.2700";
    const std::string line =
        std::string(HEADING) + "  0:  T           , 0.2500, 20.0000, 6.3500, 1.2700\n";
    loadtext(datafile(kept));
    EXPECT_EQ(capture([] { listmatches(*findoption('c'), 20.0, 0.0); }).out, line);
    loadtext(datafile("LONGLONGLONG1e9     1e9     1e9    1e9"));
    EXPECT_EQ(capture([] { listmatches(*findoption('c'), 1e9, 0.0); }).out,
              std::string(HEADING) +
                  "  0:  LONGLONGLONG, 1000000000.0000, 1000000000.0000, 1000000000.0000, "
                  "1000000000.0000\n");
    loadtext(datafile(kept));
    EXPECT_EQ(capture([] { listmatches(*findoption('c'), 20.0, 0.0); }).out, line);
}

// Names holding control characters: on a terminal each of them (codes 0 to 31 and 127) is
// written as "?", one for one, so the columns stay; bytes from 128 up and everything written
// to a pipe or a file stay as they are.
struct namecase {
    const char* name;
    const char* stored; // the record's name
    bool terminal;
    const char* shown; // the name as listed
};

void PrintTo(const namecase& c, std::ostream* os) {
    *os << c.name;
}

class Names : public testing::TestWithParam<namecase> {};

TEST_P(Names, ListedAsTheOutputWants) {
    const namecase& c = GetParam();
    nthreads = 2;
    ++tableserial;
    threads[0] = thread_rec{"PLAIN", 1.0, 2.0, 3.0, 4.0};
    threads[1] = thread_rec{"", 1.0, 2.0, 3.0, 4.0};
    std::snprintf(threads[1].name, sizeof threads[1].name, "%s", c.stored);
    masknames(c.terminal);
    const std::string want = std::string(HEADING) +
                             "  0:  PLAIN, 1.0000, 3.0000, 2.0000, 4.0000\n" + "  1:  " + c.shown +
                             ", 1.0000, 3.0000, 2.0000, 4.0000\n";
    // Twice: the kept line is the one the mode asks for, too.
    EXPECT_EQ(capture([] { listmatches(*findoption('a'), 1.0, 0.0); }).out, want);
    EXPECT_EQ(capture([] { listmatches(*findoption('a'), 1.0, 0.0); }).out, want);
    masknames(false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Names,
    testing::Values(namecase{"TitleSequence", "\x1b]2;PWN\x07", true, "?]2;PWN?"},
                    namecase{"ClearAndHome", "\x1b[2J\x1b[H", true, "?[2J?[H"},
                    namecase{"LowestAndHighestControls",
                             "A\x01\x1f"
                             "B\x7f",
                             true, "A??B?"},
                    namecase{"TabAndCarriageReturnInside", "A\tB\rC", true, "A?B?C"},
                    namecase{"SpaceAndTildeKept", " A~ ", true, " A~ "},
                    namecase{"HighBytesKept", "\x80\x9b\xc3\xa9\xff", true, "\x80\x9b\xc3\xa9\xff"},
                    namecase{"FullLengthName",
                             "\x1b"
                             "BCDEFGHIJK\x07",
                             true, "?BCDEFGHIJK?"},
                    namecase{"PipedTitleSequence", "\x1b]2;PWN\x07", false, "\x1b]2;PWN\x07"},
                    namecase{"PipedClearAndHome", "\x1b[2J\x1b[H", false, "\x1b[2J\x1b[H"},
                    namecase{"PipedControls",
                             "A\x01\x1f"
                             "B\x7f",
                             false,
                             "A\x01\x1f"
                             "B\x7f"}),
    [](const testing::TestParamInfo<namecase>& i) { return std::string(i.param.name); });

// A line kept from a listing in one mode is not written in the other.
TEST(ListMatchesTable, ModeChangeFormatsKeptLinesAnew) {
    nthreads = 1;
    ++tableserial;
    threads[0] = thread_rec{"\x1b[2J", 1.0, 2.0, 3.0, 4.0};
    const std::string tail = ", 1.0000, 3.0000, 2.0000, 4.0000\n";
    for (bool terminal : {false, true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        masknames(terminal);
        EXPECT_EQ(capture([] { listmatches(*findoption('a'), 1.0, 0.0); }).out,
                  std::string(HEADING) + "  0:  " + (terminal ? "?[2J" : "\x1b[2J") + tail);
    }
}

// The listed record indices of one search's output, in the order written.
std::vector<int> listedindices(const std::string& out) {
    std::vector<int> got;
    for (std::size_t at = 0; (at = out.find(":  ", at)) != std::string::npos; at += 3)
        got.push_back(std::stoi(out.substr(out.rfind('\n', at) + 1, 3)));
    return got;
}

// Every record tested against both bounds, in table order: the rule a search must give
// exactly, for any table and any value, floating rounding included.
std::vector<int> plainscan(double thread_rec::*field, double value, double err) {
    const double t = err * 0.01;
    const double lo = 1.0 - t;
    const double hi = t + 1.0;
    std::vector<int> got;
    for (int i = 0; i < nthreads; ++i)
        if (value >= lo * (threads[i].*field) && value <= hi * (threads[i].*field))
            got.push_back(i);
    return got;
}

// Random tables whose numbers repeat and sit close together, as a real table's do, with zeros
// of both signs, the extremes of the doubles and NaN among them; values on each bound, one
// step inside and outside it, and at the record's own value; errors of every kind. The
// listing must list exactly what the plain scan admits.
TEST(ListMatchesTable, SameSetAsTestingEveryRecord) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double special[] = {0.0,   -0.0, 0.25,   0.2362, 6.35, 1.27, 20.0, -0.25,
                              -6.35, tiny, 1e-300, big,    -big, inf,  -inf, nan};
    const double errors[] = {0.0,    0.5,    1.0,    2.0,   5.0,  10.0, 33.3,
                             99.99,  100.0,  100.5,  150.0, -0.5, -1.0, -99.0,
                             -100.0, -150.0, 1e-300, tiny,  inf,  -inf, nan};
    const char options[] = {'a', 'b', 'c', 'd'};
    double thread_rec::*const fields[] = {&thread_rec::diam_in, &thread_rec::diam_mm,
                                          &thread_rec::pitch_tpi, &thread_rec::pitch_mm};
    std::mt19937 rnd(16);
    long compared = 0;
    for (int table = 0; table < 60; ++table) {
        const int sizes[] = {0, 1, 2, 3, 7, 40, 446, MAXTHREADS};
        nthreads = sizes[table / 2 % 8]; // each size twice in a row
        ++tableserial;
        // A few distinct numbers per table, so that many records share one.
        std::vector<double> pool;
        const int distinct = 1 + static_cast<int>(rnd() % 60);
        for (int k = 0; k < distinct; ++k) {
            if (rnd() % 4 == 0)
                pool.push_back(special[rnd() % (sizeof special / sizeof special[0])]);
            else // a data file's number: four decimals, up to hundreds
                pool.push_back(static_cast<double>(rnd() % 1000000) / 1e4 *
                               (rnd() % 3 == 0 ? 10.0 : 1.0));
        }
        for (int i = 0; i < nthreads; ++i) {
            thread_rec& r = threads[i];
            std::snprintf(r.name, sizeof r.name, "T%d", i);
            for (double thread_rec::*f : fields)
                r.*f = pool[rnd() % pool.size()];
        }
        std::vector<std::vector<int>> want;
        std::vector<std::string> asked;
        std::vector<std::pair<int, std::pair<double, double>>> queries;
        for (int q = 0; q < 400; ++q) {
            const int k = static_cast<int>(rnd() % 4);
            const double err = rnd() % 3 == 0 ? errors[rnd() % (sizeof errors / sizeof errors[0])]
                                              : static_cast<double>(rnd() % 1000) / 100.0;
            const double t = err * 0.01;
            const double bound[] = {1.0 - t, t + 1.0, 1.0};
            double f =
                nthreads > 0 ? threads[rnd() % nthreads].*fields[k] : pool[rnd() % pool.size()];
            double value = bound[rnd() % 3] * f;
            switch (rnd() % 5) {
            case 0:
                value = std::nextafter(value, inf);
                break;
            case 1:
                value = std::nextafter(value, -inf);
                break;
            case 2:
                value = special[rnd() % (sizeof special / sizeof special[0])];
                break;
            default:
                break;
            }
            queries.push_back({k, {value, err}});
            want.push_back(plainscan(fields[k], value, err));
        }
        const std::string out =
            capture([&] {
                for (const auto& q : queries)
                    listmatches(*findoption(options[q.first]), q.second.first, q.second.second);
            }).out;
        // One heading per search: the output cut at each one.
        std::size_t at = 0;
        for (std::size_t q = 0; q < queries.size(); ++q) {
            ASSERT_EQ(out.compare(at, std::string(HEADING).size(), HEADING), 0)
                << "table " << table;
            const std::size_t next = out.find(HEADING, at + 1);
            const std::vector<int> got = listedindices(out.substr(at, next - at));
            EXPECT_EQ(got, want[q])
                << "table " << table << " of " << nthreads << ", option "
                << options[queries[q].first] << ", value " << queries[q].second.first << ", error "
                << queries[q].second.second;
            ++compared;
            at = next;
        }
    }
    EXPECT_EQ(compared, 60 * 400);
}

} // namespace
