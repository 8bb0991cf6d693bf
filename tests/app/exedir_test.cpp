// Unit tests for the running executable's folder, from which the installed table is found: the
// folder that the build put this test program in, and a buffer too small for it, which gives
// no folder at all rather than a cut path.
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "console/exepath.h"

namespace {

constexpr std::size_t BIG = 4096; // room for any path of the build tree

std::string realfolder() {
    char buf[PATH_MAX];
    if (realpath(TEST_PROGRAM_DIR, buf) == nullptr) return "";
    return std::string(buf) + "/";
}

TEST(ExeDir, FolderOfThisProgramWithSeparator) {
    char buf[BIG];
    ASSERT_TRUE(exedir(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), realfolder());
}

TEST(ExeDir, TooSmallGivesNothing) {
    char full[BIG];
    ASSERT_TRUE(exedir(full, sizeof full));
    // The program's own path is longer than its folder: room for the folder alone is too little.
    const std::size_t program = std::string(full).size() + std::string("app_tests").size();
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, program / 2, program}) {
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
