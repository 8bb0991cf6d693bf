// Unit tests for the data file loader: one small fixture file per rule of the file format and
// the table's capacity.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "scratch.h"
#include "table/loader.h"
#include "table/table.h"

namespace {

struct rec {
    std::string name;
    double diam_in, diam_mm, pitch_tpi, pitch_mm;
};

struct filecase {
    const char* file;
    std::vector<rec> recs;
};

void fillgarbage() {
    for (thread_rec& r : threads) {
        std::snprintf(r.name, sizeof r.name, "stale");
        r.diam_in = r.diam_mm = r.pitch_tpi = r.pitch_mm = 99.0;
    }
    nthreads = 7;
}

void expectzero(int i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_STREQ(threads[i].name, "");
    EXPECT_EQ(threads[i].diam_in, 0.0);
    EXPECT_EQ(threads[i].diam_mm, 0.0);
    EXPECT_EQ(threads[i].pitch_tpi, 0.0);
    EXPECT_EQ(threads[i].pitch_mm, 0.0);
}

// Names the case in failure messages instead of a byte dump.
void PrintTo(const filecase& c, std::ostream* os) {
    *os << c.file;
}

class Loader : public testing::TestWithParam<filecase> {};

TEST_P(Loader, FillsTableFromFixture) {
    const filecase& c = GetParam();
    const std::string path = std::string(FIXTURE_DIR) + "/" + c.file;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    fillgarbage(); // a load starts from an empty table
    std::string out = capture([&] { EXPECT_EQ(loadfile(f), LOADED); }).out;
    std::fclose(f);
    EXPECT_EQ(out, ""); // the loader itself writes nothing
    ASSERT_EQ(nthreads, static_cast<int>(c.recs.size()));
    for (int i = 0; i < nthreads; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const rec& e = c.recs[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::string(threads[i].name), e.name);
        EXPECT_EQ(threads[i].diam_in, e.diam_in);
        EXPECT_EQ(threads[i].diam_mm, e.diam_mm);
        EXPECT_EQ(threads[i].pitch_tpi, e.pitch_tpi);
        EXPECT_EQ(threads[i].pitch_mm, e.pitch_mm);
    }
    expectzero(nthreads);
    expectzero(MAXTHREADS - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Loader,
    testing::Values(
        // Start marker inside a comment, second start marker skipped, lower case no marker,
        // end marker in the preamble ignored, end marker inside a comment ends the section.
        filecase{"markers.dat",
                 {{"M2          ", 0.0787, 2.0, 63.5, 0.4},
                  {"M3          ", 0.1181, 3.0, 50.8, 0.5},
                  {"startofdata", 0.0, 0.0, 0.0, 0.0}}},
        filecase{"nostart.dat", {}},
        // Comments, indented comments, blank-and-tab lines and a carriage return alone.
        filecase{"comments.dat", {}},
        // CR LF line ends load as LF ones; a CR that is not before a LF is a character.
        filecase{
            "crlf.dat",
            {{"M5          ", 0.1969, 5.0, 31.75, 0.8}, {"M6\rX        ", 0.2362, 6.0, 25.4, 1.0}}},
        // Ctrl-Z ends the file mid-line: the text before it is the last line read.
        filecase{"ctrlz.dat",
                 {{"M8          ", 0.315, 8.0, 20.32, 1.25},
                  {"M10         ", 0.3937, 10.0, 16.93, 1.5}}},
        // An 80-character line is one piece (its line feed alone follows); the second piece of
        // a long comment is a record, a comment or an end line by its own text.
        filecase{
            "pieces.dat",
            {{"M14         ", 0.5512, 14.0, 12.7, 2.0}, {"M16         ", 0.6299, 16.0, 12.7, 2.0}}},
        // Indented lines shift left, a tab is one position, short lines leave fields at 0.0,
        // and a 13th name character joins the diameter.
        filecase{"indent.dat",
                 {{"M14         ", 0.5512, 14.0, 12.7, 2.0},
                  {"M16         ", 0.6299, 16.0, 12.7, 2.0},
                  {"M18\t        ", 0.7087, 18.0, 10.16, 2.5},
                  {"M3", 0.0, 0.0, 0.0, 0.0},
                  {"M4          ", 0.1575, 0.0, 0.0, 0.0},
                  {"M5          ", 0.1969, 5.0, 0.0, 0.0},
                  {"ABCDEFGHIJKL", 10.25, 6.35, 20.0, 1.27}}},
        // Each number from its own columns alone, converted as far as it reads as a decimal number.
        filecase{"junk.dat",
                 {{"J1          ", 1.5, 0.0, -2.5, 10.0},
                  {"J2          ", 123456.0, 1234567.0, 123456.0, 654321.0},
                  {"J3          ", 0.5, 1.2, 12.0, -0.75},
                  {"J4          ", 0.5, 8888888.0, 40.0, 0.5},
                  {"J5          ", 0.0, 0.0, 0.0, 100.0},
                  {"J6          ", 0.0, 1.0, 0.0, -0.1}}}),
    [](const testing::TestParamInfo<filecase>& i) {
        std::string n = i.param.file;
        return n.substr(0, n.find('.'));
    });

TEST(LoaderCapacity, ExactlyFullTableLoads) {
    std::FILE* f = streamof(bigtable(MAXTHREADS));
    EXPECT_EQ(loadfile(f), LOADED);
    std::fclose(f);
    EXPECT_EQ(nthreads, MAXTHREADS);
    EXPECT_STREQ(threads[0].name, "T0          ");
    EXPECT_STREQ(threads[MAXTHREADS - 1].name, "T499        ");
}

TEST(LoaderCapacity, OneRecordMoreIsRefused) {
    std::FILE* f = streamof(bigtable(MAXTHREADS + 1));
    std::string out = capture([&] { EXPECT_EQ(loadfile(f), OVERFULL); }).out;
    std::fclose(f);
    EXPECT_EQ(out, "");
    EXPECT_EQ(nthreads, MAXTHREADS);
    EXPECT_STREQ(threads[MAXTHREADS - 1].name, "T499        ");
}

TEST(LoaderCapacity, EmptyStreamLoadsNothing) {
    std::FILE* f = streamof("");
    EXPECT_EQ(loadfile(f), LOADED);
    std::fclose(f);
    EXPECT_EQ(nthreads, 0);
}

} // namespace
