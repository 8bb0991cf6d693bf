// Unit tests for threadfind's start on its table: the table loaded from the current directory,
// and its messages and exit paths when there is none or it is too large.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/readdata.h"
#include "capture.h"
#include "scratch.h"
#include "table/loader.h"
#include "table/table.h"

namespace {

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
