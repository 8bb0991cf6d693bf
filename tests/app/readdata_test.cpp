// Unit tests for threadfind's start on its table: the table loaded from the current directory,
// its messages and exit paths when there is none or it is too large, and a table loaded over one
// already searched.
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/readdata.h"
#include "app/search.h"
#include "capture.h"
#include "scratch.h"
#include "table/loader.h"
#include "table/table.h"
#include "texts.h"

namespace {

// A data file with n record lines, then the end line, then one more record line.
std::string bigtable(int n) {
    std::string s = "STARTOFDATA\n";
    char line[64]; // one record line of 41 characters, its line feed and terminator
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "T%-11d0.2500   6.350  20.00  1.270\n", i);
        s += line;
    }
    s += "ENDOFDATA\nLATE        0.2500   6.350  20.00  1.270\n";
    return s;
}

std::FILE* streamof(const std::string& bytes) {
    std::FILE* f = scratchfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// A table loaded anew over one that was searched: the search must see the new table, however
// much of it looks like the one before (the same length, the same records in another order).
struct anewcase {
    const char* name;
    const char* first;  // the record lines of the table searched first
    const char* second; // those of the table loaded after it
    char option;
    double value;
    const char* listed; // the second search's lines
};

void PrintTo(const anewcase& c, std::ostream* os) {
    *os << c.name;
}

class LoadAnew : public testing::TestWithParam<anewcase> {};

TEST_P(LoadAnew, SearchListsTheNewTable) {
    const anewcase& c = GetParam();
    const std::string heading = texts::HEADING;
    for (const char* records : {c.first, c.second}) {
        std::FILE* f = streamof(std::string("STARTOFDATA\n") + records + "ENDOFDATA\n");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(loadfile(f), LOADED);
        std::fclose(f);
        const std::string out =
            capture([&] { listmatches(*findoption(c.option), c.value, 1.0); }).out;
        if (records == c.first) {
            ASSERT_NE(out, heading) << "the first search lists something";
        } else {
            EXPECT_EQ(out, heading + c.listed);
        }
    }
}

// Columns: name 12, inches from 12, millimetres from 20, tpi from 28, pitch from 35.
const anewcase ANEW[] = {
    {"SameRecordsOtherOrder",
     "SMALL       0.2500  6.35000 20.000 1.2700\n"
     "LARGE       0.5000  12.7000 13.000 1.9538\n",
     "LARGE       0.5000  12.7000 13.000 1.9538\n"
     "SMALL       0.2500  6.35000 20.000 1.2700\n",
     'a', 0.25, "  1:  SMALL       , 0.2500, 20.0000, 6.3500, 1.2700\n"},
    {"SameLengthOtherFigures",
     "SMALL       0.2500  6.35000 20.000 1.2700\n"
     "LARGE       0.5000  12.7000 13.000 1.9538\n",
     "SMALL       0.7500  19.0500 10.000 2.5400\n"
     "LARGE       0.5000  12.7000 13.000 1.9538\n",
     'c', 13.0, "  1:  LARGE       , 0.5000, 13.0000, 12.7000, 1.9538\n"},
    {"SameLengthEveryField",
     "A           0.2500  6.35000 20.000 1.2700\n"
     "B           0.5000  12.7000 13.000 1.9538\n"
     "C           1.0000  25.4000 8.0000 3.1750\n",
     "C           1.0000  25.4000 8.0000 3.1750\n"
     "B           0.5000  12.7000 13.000 1.9538\n"
     "A           0.2500  6.35000 20.000 1.2700\n",
     'd', 3.175, "  0:  C           , 1.0000, 8.0000, 25.4000, 3.1750\n"},
};
INSTANTIATE_TEST_SUITE_P(Tables, LoadAnew, testing::ValuesIn(ANEW),
                         [](const testing::TestParamInfo<anewcase>& i) { return i.param.name; });

// The lowest descriptor not in use: a file left open takes it, so the next one given out is
// higher.
int freefd() {
    const int fd = dup(0);
    if (fd >= 0) close(fd);
    return fd;
}

TEST(ReadData, LoadsFromCurrentDirectoryAndClosesFile) {
    scratchdir dir;
    writefile(DATAFILE, "STARTOFDATA\nM6          0.2362   6.000  25.40  1.000\n");
    const int before = freefd();
    unsigned char r = 9;
    std::string out = capture([&] { r = readdata(); }).out;
    EXPECT_EQ(r, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(nthreads, 1);
    EXPECT_EQ(freefd(), before);
}

// A Ctrl-Z in a record line ends the table there on every platform, also far into a file with
// CR LF line ends, where a C library's text mode has line ends to translate before it.
TEST(ReadData, CtrlZFarIntoCrLfTableEndsIt) {
    scratchdir dir;
    const std::string head = "STARTOFDATA\r\n";
    std::string table = head;
    char line[64]; // one record line of 41 characters, CR LF and terminator
    std::size_t len = 0;
    for (int i = 0; i < 300; ++i) {
        len = static_cast<std::size_t>(
            std::snprintf(line, sizeof line, "T%-11d0.2500   6.350  20.00  1.270\r\n", i));
        table += line;
    }
    // Past the first read block of a C library, just before the diameter in millimetres of
    // record 185.
    const int cut = 185;
    table.insert(head.size() + static_cast<std::size_t>(cut) * len + 20, "\x1a");
    writefile(DATAFILE, table);
    unsigned char r = 9;
    std::string out = capture([&] { r = readdata(); }).out;
    EXPECT_EQ(r, 0);
    EXPECT_EQ(out, "");
    // The records before it, and the one it cuts short with its fields from there on 0.
    ASSERT_EQ(nthreads, cut + 1);
    EXPECT_STREQ(threads[cut].name, "T185        ");
    EXPECT_EQ(threads[cut].diam_in, 0.25);
    EXPECT_EQ(threads[cut].diam_mm, 0.0);
    EXPECT_EQ(threads[cut].pitch_tpi, 0.0);
}

TEST(ReadData, MissingFileGivesMessageBellAndOne) {
    scratchdir dir;
    unsigned char r = 9;
    std::string out = capture([&] { r = readdata(); }).out;
    EXPECT_EQ(r, 1);
    EXPECT_EQ(out, "FAILED TO OPEN DATA FILE: BOLTSPEC.DAT\n\a");
}

TEST(ReadDataDeathTest, TooManyRecordsEndsWithCodeOne) {
    scratchdir dir;
    writefile(DATAFILE, bigtable(MAXTHREADS + 1));
    // Where death tests run the test anew in a child process (Windows), the child makes a
    // scratch directory of its own, so the output goes to a name that both agree on.
    const std::string outpath =
        (std::filesystem::temp_directory_path() / "threadfind-toomany-out.txt").string();
    EXPECT_EXIT(
        {
            if (std::freopen(outpath.c_str(), "wb", stdout) == nullptr) std::_Exit(3);
            readdata();
        },
        testing::ExitedWithCode(1), "");
    // The message and the bell reach the output before the process ends.
    EXPECT_EQ(readfile(outpath), "More than maximum (500) data items in data file\n\a");
    std::remove(outpath.c_str());
}

} // namespace
