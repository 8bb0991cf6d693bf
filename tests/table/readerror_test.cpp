// Unit tests for the read-error rule of the data file: a file that fails before its end is no
// table, on a stream that fails after some bytes (glibc's cookie streams), on a stream that
// cannot be read at all (POSIX), and through loadtable on a directory named BOLTSPEC.DAT, which
// opens on POSIX but cannot be read, and does not open on Windows.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "scratch.h"
#include "table/loader.h"
#include "table/table.h"

namespace {

#if !defined(_WIN32)
// POSIX has reading a write-only stream fail with EBADF; Windows' C library gives a plain end.
TEST(ReadErrorAtOnce, WriteOnlyStreamIsNoTable) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "threadfind-wo.dat").string();
    std::FILE* f = std::fopen(path.c_str(), "wb"); // every read of it fails
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(loadfile(f), UNREADABLE);
    EXPECT_EQ(nthreads, 0);
    std::fclose(f);
    std::remove(path.c_str());
}
#endif

#if defined(__GLIBC__)
const char* const REC = "M6          0.2362   6.000  25.40  1.000\n";

// A read stream that gives its bytes, then a read error (or, when asked, a clean end).
struct failing {
    std::string bytes;
    bool fails;
    std::size_t pos = 0;
};

ssize_t failread(void* c, char* buf, std::size_t n) {
    auto* s = static_cast<failing*>(c);
    const std::size_t left = s->bytes.size() - s->pos;
    if (left == 0) {
        if (!s->fails) return 0;
        errno = EIO;
        return -1;
    }
    if (n > left) n = left;
    s->bytes.copy(buf, n, s->pos);
    s->pos += n;
    return static_cast<ssize_t>(n);
}

std::FILE* openfailing(failing& s) {
    cookie_io_functions_t io{};
    io.read = failread;
    return fopencookie(&s, "r", io);
}

std::string records(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += REC;
    return s;
}

struct errcase {
    const char* name;
    std::string bytes;
    bool fails;
    loadresult result;
    int loaded;
};

void PrintTo(const errcase& c, std::ostream* os) {
    *os << c.name;
}

class ReadError : public testing::TestWithParam<errcase> {};

TEST_P(ReadError, TableCutShortIsNeverKept) {
    const errcase& c = GetParam();
    failing src{c.bytes, c.fails};
    std::FILE* f = openfailing(src);
    ASSERT_NE(f, nullptr);
    loadresult r = LOADED;
    const std::string out = capture([&] { r = loadfile(f); }).out;
    std::fclose(f);
    EXPECT_EQ(out, "");
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(nthreads, c.loaded);
    // Whatever was read before the error is gone from the table too.
    if (c.result == UNREADABLE) {
        EXPECT_STREQ(threads[0].name, "");
        EXPECT_EQ(threads[0].diam_mm, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReadError,
    testing::Values(
        errcase{"ErrorAtOnce", "", true, UNREADABLE, 0},
        errcase{"ErrorInPreamble", "A table\n", true, UNREADABLE, 0},
        errcase{"ErrorAfterRecords", "STARTOFDATA\n" + records(3), true, UNREADABLE, 0},
        errcase{"ErrorWithinARecordLine", "STARTOFDATA\n" + records(2) + "M8   ", true, UNREADABLE,
                0},
        // The end line and the text-mode end mark are the file's end: nothing after them is read.
        errcase{"ErrorAfterEndLine", "STARTOFDATA\n" + records(2) + "ENDOFDATA\n", true, LOADED, 2},
        errcase{"ErrorAfterCtrlZ", "STARTOFDATA\n" + records(2) + "\x1a", true, LOADED, 2},
        errcase{"CleanEnd", "STARTOFDATA\n" + records(2), false, LOADED, 2},
        errcase{"CleanEmpty", "", false, LOADED, 0},
        // A full table is refused before the error would be met.
        errcase{"OverfullBeforeError", "STARTOFDATA\n" + records(MAXTHREADS + 1), true, OVERFULL,
                MAXTHREADS}),
    [](const testing::TestParamInfo<errcase>& i) { return std::string(i.param.name); });
#endif

TEST(LoadTableReadError, DirectoryNamedLikeTheTableIsNoTable) {
    // In the build tree no table is installed beside the test program, so nothing is left to
    // try after the directory: no table, and an empty one.
    scratchdir dir;
    ASSERT_TRUE(std::filesystem::create_directory(DATAFILE));
    EXPECT_EQ(loadtable(), UNREADABLE);
    EXPECT_EQ(nthreads, 0);
}

} // namespace
