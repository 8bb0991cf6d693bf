// Unit tests for the data file's text reader: the pieces it cuts from a stream's bytes, for each
// line rule (CR LF, a lone CR, CR CR LF, the Ctrl-Z end mark, the 80-character cut), with each
// case placed so that its bytes straddle the edge of a read block, where the plain runs taken a
// block at a time meet the bytes that follow a rule.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch.h"
#include "table/datatext.h"

namespace {

using pieces = std::vector<std::string>;

struct textcase {
    const char* name;
    std::string bytes;
    pieces want;
};

void PrintTo(const textcase& c, std::ostream* os) {
    *os << c.name;
}

// Lines that fill exactly len bytes, each a piece of its own: full 80-character lines (79
// characters and the line feed), then one shorter line. Their pieces go to out.
std::string padding(std::size_t len, pieces& out) {
    std::string s;
    while (len > 0) {
        const std::size_t line = len < PIECELEN ? len : PIECELEN;
        const std::string piece = std::string(line - 1, 'p') + "\n";
        s += piece;
        out.push_back(piece);
        len -= line;
    }
    return s;
}

pieces readall(const std::string& bytes) {
    std::FILE* f = streamof(bytes);
    textin in(f);
    pieces got;
    char buf[PIECELEN + 1];
    // Twice the bytes is more pieces than any input gives; a reader that never ends stops here.
    for (std::size_t i = 0; i <= 2 * bytes.size() + 1 && nextpiece(in, buf); ++i)
        got.emplace_back(buf);
    std::fclose(f);
    return got;
}

class TextReader : public testing::TestWithParam<textcase> {};

TEST_P(TextReader, PiecesAtEveryPlaceAroundABlockEdge) {
    const textcase& c = GetParam();
    // Starting at the file's start, then with the block edge just before, on and after each of
    // the case's first bytes.
    std::vector<std::size_t> starts = {0};
    for (std::size_t back = 0; back <= 4; ++back)
        starts.push_back(BLOCKSIZE - back);
    starts.push_back(BLOCKSIZE - c.bytes.size());
    for (std::size_t start : starts) {
        SCOPED_TRACE("case starts at byte " + std::to_string(start));
        pieces want;
        const std::string bytes = padding(start, want) + c.bytes;
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(readall(bytes), want);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextReader,
    testing::Values(
        textcase{"PlainLines", "ab\ncd\n", {"ab\n", "cd\n"}},
        textcase{"CrLfIsOneLineEnd", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
        textcase{"LoneCrIsACharacter", "ab\rcd\n", {"ab\rcd\n"}},
        textcase{"CrCrLfKeepsTheFirstCr", "ab\r\r\ncd", {"ab\r\n", "cd"}},
        textcase{"LoneCrAtTheEnd", "ab\r", {"ab\r"}},
        textcase{"CtrlZEndsInsideALine",
                 "ab\x1a"
                 "cd\nef\n",
                 {"ab"}},
        textcase{"CtrlZRightAfterCr", "ab\r\x1a\ncd\n", {"ab\r"}},
        textcase{"CtrlZAtALineStart",
                 "ab\n\x1a"
                 "cd\n",
                 {"ab\n"}},
        textcase{"EmptyLines", "\n\r\n\n", {"\n", "\n", "\n"}},
        textcase{"NulIsACharacter", std::string("a\0b\n", 4), {"a"}},
        textcase{"LongLineCutAt80",
                 std::string(100, 'z') + "\n",
                 {std::string(80, 'z'), std::string(20, 'z') + "\n"}},
        textcase{"LineOf80AndItsLineFeed",
                 std::string(80, 'y') + "\nw",
                 {std::string(80, 'y'), "\n", "w"}},
        textcase{
            "CrLfAcrossTheCut", std::string(79, 'x') + "\r\nv", {std::string(79, 'x') + "\n", "v"}},
        textcase{"CrAtTheCut", std::string(80, 'x') + "\r\n", {std::string(80, 'x'), "\n"}}),
    [](const testing::TestParamInfo<textcase>& i) { return std::string(i.param.name); });

} // namespace
