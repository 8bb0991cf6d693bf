// Unit tests for the running executable's folder and the installed table's path joined to it:
// the folder that holds this test program, whatever the current directory, and buffers too small
// for the program's path or the table's, which give no path at all rather than a cut one and
// are never written past their size.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/exepath.h"
#include "scratch.h"
#include "table/loader.h"

namespace {

constexpr std::size_t BIG = 4096; // room for any path of the build tree

bool isfile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

TEST(ExeDir, FolderOfThisProgramWithSeparator) {
    scratchdir elsewhere; // the current directory is not the program's folder
    char buf[BIG];
    ASSERT_TRUE(exedir(buf, sizeof buf));
    const std::string dir = buf;
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(dir.back() == '/' || dir.back() == '\\') << dir;
    EXPECT_TRUE(isfile(dir + TEST_PROGRAM_NAME)) << dir;
    EXPECT_FALSE(isfile(dir + "no-such-file")) << dir;
}

TEST(ExeDir, TooSmallGivesNothing) {
    char full[BIG];
    ASSERT_TRUE(exedir(full, sizeof full));
    // The system hands out the program's whole path: it must fit with its terminator, even
    // where the folder alone would.
    const std::size_t folder = std::string(full).size();
    const std::size_t program = folder + std::string(TEST_PROGRAM_NAME).size();
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, folder, folder + 1, program}) {
        SCOPED_TRACE(size);
        std::string buf(size, 'x');
        EXPECT_FALSE(exedir(&buf[0], size));
        EXPECT_EQ(buf[0], '\0');
    }
    char none[1] = {'x'};
    EXPECT_FALSE(exedir(none, 0));
    EXPECT_EQ(none[0], 'x'); // a zero size is never written
    std::string exact(program + 1, 'x');
    EXPECT_TRUE(exedir(&exact[0], program + 1));
    EXPECT_EQ(std::string(exact.c_str()), std::string(full));
}

// Bytes past the size handed over, which must come back as they went in.
constexpr std::size_t GUARD = 64;

struct pathcase {
    const char* name;
    long extra; // the size handed over, less the length of the whole path
    bool fits;
};

void PrintTo(const pathcase& c, std::ostream* os) {
    *os << c.name;
}

class InstalledTable : public testing::TestWithParam<pathcase> {};

TEST_P(InstalledTable, WholeOrNothingWithinSize) {
    const pathcase& c = GetParam();
    char folder[BIG];
    ASSERT_TRUE(exedir(folder, sizeof folder));
    const std::string want = std::string(folder) + THREADFIND_TABLE_FROM_BIN + DATAFILE;
    const std::size_t size = static_cast<std::size_t>(static_cast<long>(want.size()) + c.extra);
    // The folder is asked of the system as the program's whole path, which must fit too: where
    // the table's name is the shorter (a table beside the program), a path that would fit
    // exactly is not found.
    const std::size_t program = std::string(folder).size() + std::string(TEST_PROGRAM_NAME).size();
    const bool fits = c.fits && size > program;
    std::string buf(size + GUARD, 'x');
    EXPECT_EQ(installedtable(DATAFILE, &buf[0], size), fits);
    EXPECT_EQ(std::string(buf.c_str()), fits ? want : std::string());
    EXPECT_EQ(buf.substr(size), std::string(GUARD, 'x')) << "written past the size";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, InstalledTable,
    testing::Values(pathcase{"RoomToSpare", 40, true}, pathcase{"ExactFit", 1, true},
                    // The path without its terminator, or one character cut, names another file.
                    pathcase{"NoRoomForTerminator", 0, false}, pathcase{"OneShort", -1, false},
                    // Only the folder's part fits: the table's name must not be cut into it.
                    pathcase{"NameCutInHalf", -6, false},
                    pathcase{"FolderAndLayoutOnly",
                             -static_cast<long>(std::char_traits<char>::length(DATAFILE)), false}),
    [](const testing::TestParamInfo<pathcase>& i) { return std::string(i.param.name); });

} // namespace
