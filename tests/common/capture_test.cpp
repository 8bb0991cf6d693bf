// The capture helper itself: captures one after another in one process, each reading part of its
// own input, must each see only their own input and give back what they left unread, as every
// test program relies on when all its cases run in one process.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"

namespace {

// One capture: its input, how many bytes the code under test reads with getc (all when
// negative), and what it must see and leave.
struct step {
    std::string input;
    int reads;
    std::string seen;
    std::string rest;
};

struct capturecase {
    const char* name;
    std::vector<step> steps;
};

void PrintTo(const capturecase& c, std::ostream* os) {
    *os << c.name;
}

class Capture : public testing::TestWithParam<capturecase> {};

TEST_P(Capture, EachRunReadsItsOwnInput) {
    int n = 0;
    for (const step& s : GetParam().steps) {
        std::string seen;
        const captured got = capture(
            [&] {
                for (int i = 0; s.reads < 0 || i < s.reads; ++i) {
                    const int c = std::getc(stdin);
                    if (c == EOF) break;
                    seen += static_cast<char>(c);
                }
                std::fputs(seen.c_str(), stdout);
            },
            s.input);
        EXPECT_EQ(seen, s.seen) << "capture " << n;
        EXPECT_EQ(got.out, s.seen) << "capture " << n;
        EXPECT_EQ(got.rest, s.rest) << "capture " << n;
        ++n;
    }
}

const std::string LONG(10000, 'x'); // longer than a stream's buffer

const capturecase CASES[] = {
    {"ShorterInputAfterPartlyRead",
     {{"0.25\n", 1, "0", ".25\n"}, {"\n", -1, "\n", ""}, {"7\n", 1, "7", "\n"}}},
    {"SameLengthInputAfterUnread", {{"abc\n", 0, "", "abc\n"}, {"xyz\n", 2, "xy", "z\n"}}},
    {"LongerInputAfterReadToEnd", {{"ab", -1, "ab", ""}, {"longer\n", 4, "long", "er\n"}}},
    {"InputAfterEmptyInput", {{"", -1, "", ""}, {"q", -1, "q", ""}}},
    {"AfterInputLongerThanTheBuffer",
     {{LONG + "end", 5000, LONG.substr(0, 5000), LONG.substr(5000) + "end"},
      {"next\n", 2, "ne", "xt\n"}}},
    {"SameInputTwice", {{"m\n", 1, "m", "\n"}, {"m\n", 1, "m", "\n"}}},
};

INSTANTIATE_TEST_SUITE_P(Runs, Capture, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<capturecase>& i) { return i.param.name; });

} // namespace
