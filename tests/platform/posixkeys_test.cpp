// The key reader and the reply reader of the POSIX console, fed with crafted input through the
// table of its system calls (platform/posixcalls.h): a stand-in terminal (faketerm.h) takes
// the place of poll, read, write, tcgetattr, tcsetattr, isatty and the count of bytes held on
// standard input, plays the terminal's buffer, modes, line editing and own echo, and keeps what
// is shown. Each row's input comes in bursts, and the reads take it back through readkey and
// replybyte, as the program does: keys and Escape against sequences, bytes typed ahead through
// the line discipline with the terminal's editing characters and echo rules (and edited further
// at the prompt), bytes the terminal holds back, and pastes at and past the edge of the
// reader's queue. Then whether output is flushed before a read, as the rule says: before one
// that would wait, and only then.
#include "platform/console.h"
#include "platform/posixcalls.h"

#include "capture.h"
#include "faketerm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using faketty::outsize;
using faketty::term;

constexpr char DEL = 0x7f;
constexpr char CTRL_H = 0x08;
constexpr std::size_t TERMBUF = faketty::TERMBUF;

// A terminal's modes as a shell leaves them (faketty::sane), with the given erase character,
// UTF-8 input or not, and the given local modes cleared.
termios ownmodes(char erase, bool utf8, tcflag_t off = 0) {
    termios t = faketty::sane(static_cast<unsigned char>(erase));
    if (!utf8) t.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
    t.c_lflag &= ~off;
    return t;
}

bool samemodes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// How each code is read: as a key, or as a byte of a reply line.
enum class via { key, reply };

struct read {
    via how;
    int code;
};

read k(int code) {
    return {via::key, code};
}

// The bytes of a reply line, as the reply reader gives them.
std::vector<read> reply(const std::string& text) {
    std::vector<read> v;
    for (const char c : text)
        v.push_back({via::reply, static_cast<unsigned char>(c)});
    return v;
}

std::vector<read> reads(std::vector<std::vector<read>> parts) {
    std::vector<read> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The stand-in's calls in the console's table for one test, the system's back after it. The
// stand-in answers isatty the same way for every test, since the console asks it only once.
class Seam : public ::testing::Test {
  protected:
    void SetUp() override {
        term = faketty::terminal{};
        posixsys = faketty::calls();
    }
    void TearDown() override {
        EXPECT_EQ(term.strays, 0) << "a call on another descriptor than the terminal's";
        // Whatever a failed row left in the reader's queue is read to the end of input, so
        // that it reaches no other row.
        term.bursts.clear();
        for (int i = 0; i < 10000 && readkey() != KEY_EOF; ++i) {
        }
        posixsys = posixsystem;
    }
};

// A key after every row: read as itself only when the row's input left nothing behind.
constexpr char SENTINEL = 'z';

struct keycase {
    const char* name;
    std::vector<std::string> bursts;
    std::vector<read> reads;
    std::string screen; // what the terminal shows after the reads
    char erase = DEL;
    bool utf8 = true;
    bool pieces = false;
    tcflag_t off = 0;           // local modes cleared from a shell's
    std::size_t undercount = 0; // bytes that the terminal's count of what it holds leaves out
    std::string waitedin = "";  // the modes of each wait (faketty::terminal), the sentinel's
                                // last, where given
};

keycase undercounted(keycase c, std::size_t n) {
    c.undercount = n;
    return c;
}

keycase waiting(keycase c, const char* modes) {
    c.waitedin = modes;
    return c;
}

void PrintTo(const keycase& c, std::ostream* os) {
    *os << c.name;
}

class PosixKeys : public Seam, public ::testing::WithParamInterface<keycase> {};

TEST_P(PosixKeys, ReadBackInOrderWithTheModesKept) {
    const keycase& c = GetParam();
    term.modes = ownmodes(c.erase, c.utf8, c.off);
    term.pieces = c.pieces;
    term.undercount = c.undercount;
    const termios before = term.modes;
    term.bursts.assign(c.bursts.begin(), c.bursts.end());
    term.bursts.push_back(std::string(1, SENTINEL));
    std::vector<int> got;
    std::vector<int> want;
    for (const read& r : c.reads) {
        want.push_back(r.code);
        got.push_back(r.how == via::key ? readkey() : replybyte());
        EXPECT_TRUE(samemodes(term.modes, before))
            << "the terminal's modes after read " << got.size();
    }
    want.push_back(SENTINEL);
    got.push_back(readkey());
    EXPECT_EQ(got, want);
    EXPECT_EQ(term.screen, c.screen);
    if (!c.waitedin.empty()) {
        EXPECT_EQ(term.waitedin, c.waitedin);
    }
}

// A paste of a search for 0.25 whose reply has the given count of zeros after it, then the
// default error and the quit key.
std::string paste(std::size_t zeros) {
    return "a0.25" + std::string(zeros, '0') + "\n\nq";
}

keycase pasted(const char* name, std::size_t zeros) {
    const std::string line = "0.25" + std::string(zeros, '0') + "\n";
    return {
        name, {paste(zeros)}, reads({{k('a')}, reply(line), reply("\n"), {k('q')}}), line + "\n"};
}

INSTANTIATE_TEST_SUITE_P(
    Input, PosixKeys,
    ::testing::Values(
        keycase{"Letter", {"x"}, {k('x')}, ""},
        keycase{"HighByteAndNul", {std::string("\xff\0", 2)}, {k(0xff), k(0)}, ""},
        keycase{"CursorKeyIsOneKey", {"\x1b[A"}, {k(0)}, ""},
        keycase{"FunctionKeyBySs3IsOneKey", {"\x1bOP"}, {k(0)}, ""},
        keycase{"ModifiedFunctionKeyIsOneKey", {"\x1b[15;5~"}, {k(0)}, ""},
        keycase{"AltChordIsOneKey", {"\x1bx"}, {k(0)}, ""},
        keycase{"AltWithCursorKeyIsOneKey", {"\x1b\x1b[B"}, {k(0)}, ""},
        keycase{"LoneEscapeThenKey", {"\x1b", "x"}, {k(KEY_ESC), k('x')}, ""},
        keycase{"EscapeAtEndOfInput", {"\x1b"}, {k(KEY_ESC)}, ""},
        keycase{"KeysAfterASequenceInOneBurst",
                {"\x1b[Ax\x1b[1;5Cy"},
                {k(0), k('x'), k(0), k('y')},
                ""},
        keycase{"SequenceParametersBounded",
                {"\x1b[" + std::string(32, '1') + "5~"},
                {k(0), k('5'), k('~')},
                ""},
        keycase{
            "ReplyTypedAtItsPrompt", {"a", "0.25\n"}, reads({{k('a')}, reply("0.25\n")}), "0.25\n"},
        keycase{"EmptyReadEndsOnlyTheReply",
                {"a", "\x04", "q"},
                reads({{k('a')}, {{via::reply, EOF}}, {k('q')}}),
                ""},
        keycase{"SearchTypedAhead",
                {"a0.25\n\nq"},
                reads({{k('a')}, reply("0.25\n"), reply("\n"), {k('q')}}),
                "0.25\n\n"},
        keycase{"TwoSearchesTypedAhead",
                {"a0.25\n\nb6\n0.5\nq"},
                reads({{k('a')}, reply("0.25\n\n"), {k('b')}, reply("6\n0.5\n"), {k('q')}}),
                "0.25\n\n6\n0.5\n"},
        keycase{"EraseTypedAhead",
                {"a0.2\x7f"
                 "25\n\n"},
                reads({{k('a')}, reply("0.25\n\n")}),
                "0.2\b \b25\n\n"},
        keycase{"OtherEraseTypedAhead",
                {"a0.2\b25\n\n"},
                reads({{k('a')}, reply("0.25\n\n")}),
                "0.2\b \b25\n\n",
                CTRL_H},
        keycase{"DelIsNoEraseUnderAnother",
                {"a0.2\x7f"
                 "5\n"},
                reads({{k('a')},
                       reply("0.2\x7f"
                             "5\n")}),
                "0.2^?5\n",
                CTRL_H},
        keycase{"ErasesPastTheReplysStart",
                {"b\x7f\x7f"
                 "6x\x7f\n"},
                reads({{k('b')}, reply("6\n")}),
                "6x\b \b\n"},
        keycase{"ErasedTwoByteCharacter",
                {"a\xc3\xa9\x7f"
                 "5\n"},
                reads({{k('a')}, reply("5\n")}),
                "\xc3\xa9\b \b5\n"},
        keycase{"TwoByteCharacterErasedByteWiseWithoutUtf8",
                {"a\xc3\xa9\x7f"
                 "5\n"},
                reads({{k('a')},
                       reply("\xc3"
                             "5\n")}),
                "\xc3\xa9\b \b5\n",
                DEL,
                false},
        keycase{"ErasedControlByteShownAsCaret",
                {"a\x01\x7f"
                 "5\n"},
                reads({{k('a')}, reply("5\n")}),
                "^A\b \b\b \b5\n"},
        keycase{"ErasedControlByteSentAsItIs",
                {"a\x01\x7f"
                 "5\n"},
                reads({{k('a')}, reply("5\n")}),
                "\x01"
                "5\n",
                DEL,
                true,
                false,
                ECHOCTL},
        keycase{"EraseWithoutVisualEraseEchoesTheEraseCharacter",
                {"a0.2\x7f"
                 "5\n"},
                reads({{k('a')}, reply("0.5\n")}),
                "0.2^?5\n",
                DEL,
                true,
                false,
                ECHOE},
        keycase{"StrayUtf8TailKeptByTheErase",
                {"a\xa9\x7f"
                 "5\n"},
                reads({{k('a')},
                       reply("\xa9"
                             "5\n")}),
                "\xa9"
                "5\n"},
        keycase{"KillTypedAhead",
                {"a0.3\x15"
                 "0.25\n\n"},
                reads({{k('a')}, reply("0.25\n"), reply("\n")}),
                "0.3\b \b\b \b\b \b0.25\n\n"},
        keycase{"KillWithoutVisualKillEchoesItAndALineEnd",
                {"a0.3\x15"
                 "0.25\n"},
                reads({{k('a')}, reply("0.25\n")}),
                "0.3^U\n0.25\n",
                DEL,
                true,
                false,
                ECHOKE},
        keycase{"KillOfAnEmptyLineShowsNothing",
                {"a\x15"
                 "7\n"},
                reads({{k('a')}, reply("7\n")}),
                "7\n"},
        keycase{"WordEraseTypedAhead",
                {"a0.3x\x17"
                 "25\n"},
                reads({{k('a')}, reply("0.25\n")}),
                "0.3x\b \b\b \b25\n"},
        keycase{"WordEraseTakesTheBlanksAfterTheWord",
                {"a1 2  \x17"
                 "3\n"},
                reads({{k('a')}, reply("1 3\n")}),
                "1 2  \b \b\b \b\b \b3\n"},
        keycase{"WordEraseTakesAccentedLettersWhole",
                {"a1 d\xc3\xa9x\x17"
                 "5\n"},
                reads({{k('a')}, reply("1 5\n")}),
                "1 d\xc3\xa9x\b \b\b \b\b \b5\n"},
        keycase{"NoWordEraseWithoutTheExtensions",
                {"a0.3\x17"
                 "\n"},
                reads({{k('a')}, reply("0.3\x17\n")}),
                "0.3^W\n",
                DEL,
                true,
                false,
                IEXTEN},
        keycase{"EndOfFileTypedAheadHandsTheLineOver",
                {"a5\x04"
                 "6\n"},
                reads({{k('a')}, reply("56\n")}),
                "56\n"},
        keycase{"EndOfFileTypedAheadAtTheStartEndsTheReply",
                {"a\x04q"},
                reads({{k('a')}, {{via::reply, EOF}}, {k('q')}}),
                ""},
        keycase{"NoEditingWithoutLineEditing",
                {"a0.2\x7f"
                 "5\n"},
                reads({{k('a')},
                       reply("0.2\x7f"
                             "5\n")}),
                "0.2^?5\n",
                DEL,
                true,
                false,
                ICANON},
        keycase{"NothingShownWithoutEcho",
                {"a0.2\x7f"
                 "5\n"},
                reads({{k('a')}, reply("0.5\n")}),
                "",
                DEL,
                true,
                false,
                ECHO},
        waiting(keycase{"EraseAtThePromptReachesTheCharactersTypedAhead",
                        {"a0.25", "\x7f", "\x7f", "\x7f", "\x7f", "\n"},
                        reads({{k('a')}, reply("\n")}),
                        "0.25\b \b\b \b\b \b\b \b\n"},
                "kkkkkkk"),
        keycase{"KillAtThePromptReachesTheCharactersTypedAhead",
                {"a0.3", "\x15", "0.25\n"},
                reads({{k('a')}, reply("0.25\n")}),
                "0.3\b \b\b \b\b \b0.25\n"},
        waiting(keycase{"ReplyTypedAtThePromptIsTheTerminalsToEdit",
                        {"a", "0.3", "\x15", "0.25\n"},
                        reads({{k('a')}, reply("0.25\n")}),
                        "0.3\b \b\b \b\b \b0.25\n"},
                "klk"),
        keycase{"TypedAheadLineThenTheRestTypedAtThePrompt",
                {"a0.2", "5\n"},
                reads({{k('a')}, reply("0.25\n")}),
                "0.25\n"},
        keycase{"UnknownSequenceEndsAtAControlByte", {"\x1b[\rx"}, {k(0), k('x')}, ""},
        undercounted(
            keycase{"HeldBackCountedShortThenAReplyAtThePrompt",
                    {"a0.25" + std::string(12000, '0') + "\n", "3\n"},
                    reads({{k('a')}, reply("0.25" + std::string(12000, '0') + "\n"), reply("3\n")}),
                    "0.25" + std::string(12000, '0') + "\n3\n"},
            1),
        keycase{"OneByteHeldBackIsTheNextReply",
                {"a0.25" + std::string(8187, '0') + "\n\n"},
                reads({{k('a')}, reply("0.25" + std::string(8187, '0') + "\n"), reply("\n")}),
                "0.25" + std::string(8187, '0') + "\n\n"},
        waiting(keycase{"HeldByteReadAsTheNextKeyThenAReplyAtThePrompt",
                        {"a0.25" + std::string(8186, '0') + "\n\nb", "6\n", "\n"},
                        reads({{k('a')},
                               reply("0.25" + std::string(8186, '0') + "\n\n"),
                               {k('b')},
                               reply("6\n\n")}),
                        "0.25" + std::string(8186, '0') + "\n\n6\n\n"},
                "kllk"),
        pasted("PasteShorterThanTheTerminalsBuffer", 100),
        pasted("PasteLongerThanTheTerminalsBuffer", 6000),
        pasted("PasteWhoseLineEndIsTheQueuesLastByte", 8186),
        pasted("PasteWhoseLineEndIsJustPastTheQueue", 8187),
        pasted("PasteHeldBackByTheTerminal", 12000),
        pasted("PasteFillingTheQueueAndTheTerminal", 12280),
        keycase{
            "PasteInPieces",
            {"a0.25" + std::string(3000, '0'), std::string(3000, '0') + "\n\nq"},
            reads({{k('a')}, reply("0.25" + std::string(6000, '0') + "\n"), reply("\n"), {k('q')}}),
            "0.25" + std::string(6000, '0') + "\n\n",
            DEL,
            true,
            true}),
    [](const ::testing::TestParamInfo<keycase>& i) { return std::string(i.param.name); });

// A paste longer than the queue and the terminal's buffer together: its last part enters the
// terminal's buffer after its own modes are back, so the terminal echoes that part itself, ahead
// of the reply, and hands it to the reply as lines of its own. The reads are as typed, and every
// pasted byte is shown once: by the terminal or by the reader, never by both.
TEST_F(Seam, PasteLongerThanTheQueueAndTheTerminalShownOnce) {
    const std::size_t zeros = 2 * TERMBUF + TERMBUF + 2000;
    term.modes = ownmodes(DEL, true);
    term.bursts = {paste(zeros)};
    std::string line;
    EXPECT_EQ(readkey(), 'a');
    for (int c = 0; c != '\n' && c != EOF && line.size() <= zeros + 8;)
        line += static_cast<char>(c = replybyte());
    EXPECT_EQ(line, "0.25" + std::string(zeros, '0') + "\n");
    EXPECT_EQ(replybyte(), '\n');
    EXPECT_EQ(readkey(), 'q');
    EXPECT_EQ(readkey(), KEY_EOF);
    EXPECT_EQ(std::count(term.screen.begin(), term.screen.end(), '0'), 1 + zeros);
    EXPECT_EQ(std::count(term.screen.begin(), term.screen.end(), '\n'), 2);
}

// Whether standard output is flushed before a read. The prompt goes to a fully buffered
// standard output, then one read is made: when it waits, the prompt must have reached the
// descriptor by the time the wait begins; when it does not, the prompt must still be in the
// buffer after it.
struct flushcase {
    const char* name;
    std::vector<std::string> bursts;
    std::vector<read> before; // reads made before the prompt is written
    read next;                // the read after the prompt
    bool waits;               // whether that read waits
};

void PrintTo(const flushcase& c, std::ostream* os) {
    *os << c.name;
}

class PosixFlush : public Seam, public ::testing::WithParamInterface<flushcase> {};

TEST_P(PosixFlush, BeforeAReadThatWaitsAndOnlyThen) {
    const flushcase& c = GetParam();
    static const std::string PROMPT = "prompt? ";
    term.modes = ownmodes(DEL, true);
    term.bursts.assign(c.bursts.begin(), c.bursts.end());
    static char buf[BUFSIZ];
    int waited = -1;
    long atwait = -2;
    long after = -2;
    const captured run = capture([&] {
        std::fflush(stdout);
        ASSERT_EQ(std::setvbuf(stdout, buf, _IOFBF, sizeof buf), 0);
        for (const read& r : c.before)
            EXPECT_EQ(r.how == via::key ? readkey() : replybyte(), r.code);
        const int waitsbefore = term.waits;
        term.outatread = -1;
        std::fputs(PROMPT.c_str(), stdout);
        EXPECT_EQ(c.next.how == via::key ? readkey() : replybyte(), c.next.code);
        after = outsize();
        waited = term.waits - waitsbefore;
        atwait = term.outatread;
        std::fflush(stdout);
    });
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    EXPECT_EQ(run.out, PROMPT);
    ASSERT_EQ(waited, c.waits ? 1 : 0) << "the row's read does not wait as the row says";
    if (c.waits) {
        EXPECT_EQ(atwait, static_cast<long>(PROMPT.size())) << "the prompt was not out";
    } else {
        EXPECT_EQ(after, 0) << "flushed before a read that did not wait";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PosixFlush,
    ::testing::Values(
        flushcase{"KeyNotTypedYet", {"x"}, {}, k('x'), true},
        flushcase{"ReplyNotTypedYet", {"a", "5\n"}, {k('a')}, {via::reply, '5'}, true},
        flushcase{"KeyAfterTheReplyNotTypedYet",
                  {"a", "5\n", "q"},
                  reads({{k('a')}, reply("5\n")}),
                  k('q'),
                  true},
        flushcase{"KeyTypedAhead", {"ab"}, {k('a')}, k('b'), false},
        flushcase{"ReplyTypedAhead", {"a5\n"}, {k('a')}, {via::reply, '5'}, false},
        flushcase{"RestOfTheLine",
                  {"a", "56\n"},
                  reads({{k('a')}, reply("5")}),
                  {via::reply, '6'},
                  false},
        flushcase{"NextLineInTheTerminal",
                  {"a", "5\n6\n"},
                  reads({{k('a')}, reply("5\n")}),
                  {via::reply, '6'},
                  false},
        flushcase{
            "TypedAheadReplyErasedToNothing", {"a1\x7f", "5\n"}, {k('a')}, {via::reply, '5'}, true},
        flushcase{"TypedAheadReplyKilled", {"d12\x15", "5\n"}, {k('d')}, {via::reply, '5'}, true},
        flushcase{"EndOfInput", {"a"}, {k('a')}, k(KEY_EOF), false}),
    [](const ::testing::TestParamInfo<flushcase>& i) { return std::string(i.param.name); });

} // namespace
