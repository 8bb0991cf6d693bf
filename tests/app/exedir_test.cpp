// Unit tests for the running executable's folder, from which the installed table is found: the
// folder that holds this test program, whatever the current directory, and a buffer too small
// for the program's path, which gives no folder at all rather than a cut one.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "platform/exepath.h"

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

} // namespace
