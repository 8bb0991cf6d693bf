// Unit tests for trim: which characters count as white space and that the text is moved in place.
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "table/datatext.h"

namespace {

struct trimcase {
    const char* name;
    std::string in;
    std::string out;
};

// Names the case in failure messages instead of a byte dump.
void PrintTo(const trimcase& c, std::ostream* os) {
    *os << c.name;
}

class Trim : public testing::TestWithParam<trimcase> {};

TEST_P(Trim, StripsBothEndsInPlace) {
    const trimcase& c = GetParam();
    // A marker byte behind the terminator shows that nothing past the text is written.
    char buf[128];
    std::memset(buf, '#', sizeof buf);
    std::memcpy(buf, c.in.data(), c.in.size());
    buf[c.in.size()] = '\0';
    char* r = trim(buf);
    EXPECT_EQ(r, buf);
    EXPECT_EQ(std::string(buf), c.out);
    EXPECT_EQ(buf[c.in.size() + 1], '#');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Trim,
    testing::Values(trimcase{"Empty", "", ""}, trimcase{"BlanksOnly", "   ", ""},
                    trimcase{"LineFeedOnly", "\n", ""},
                    trimcase{"AllSixWhiteSpaces", " \t\n\v\f\rM6\r\f\v\n\t ", "M6"},
                    trimcase{"InsideKept", "  M6 x\t1  \n", "M6 x\t1"},
                    trimcase{"NothingToStrip", "M6", "M6"}, trimcase{"SingleCharacter", " x ", "x"},
                    trimcase{"HighBytesAreNotWhiteSpace", "\xa0M6\xa0\xff", "\xa0M6\xa0\xff"},
                    trimcase{"ControlsOtherThanWhiteSpaceStay", "\x1c\x01 M6 \x7f",
                             "\x1c\x01 M6 \x7f"},
                    trimcase{"CarriageReturnLineFeed", "M6 1.0\r\n", "M6 1.0"}),
    [](const testing::TestParamInfo<trimcase>& i) { return std::string(i.param.name); });

} // namespace
