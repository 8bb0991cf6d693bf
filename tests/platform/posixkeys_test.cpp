// The key reader and the reply reader of the POSIX console, fed with crafted input through the
// table of its system calls (platform/posixcalls.h): a stand-in terminal takes the place of
// poll, read, write, tcgetattr, tcsetattr, isatty and the count of bytes held on standard
// input, plays the terminal's buffer, modes and own echo, and keeps what is shown. Each row's
// input comes in bursts, and the reads take it back through readkey and replybyte, as the
// program does: keys and Escape against sequences, bytes typed ahead through the line
// discipline with the terminal's erase character, and pastes at and past the edge of the
// reader's queue. Then whether output is flushed before a read, as the rule says: before one
// that would wait, and only then.
#include "platform/console.h"
#include "platform/posixcalls.h"

#include "capture.h"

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

constexpr char DEL = 0x7f;
constexpr char CTRL_H = 0x08;

// What the terminal's own buffer holds, as Linux's: the rest waits outside it.
constexpr std::size_t TERMBUF = 4096;

// The stand-in terminal on standard input. Its input comes in bursts: the next one arrives
// only when the reader waits without a bound (a bounded wait, such as the one for the rest of
// an escape sequence, sees only what has arrived), unless the bursts are the pieces of one
// paste, which come within any wait that has a time; an empty burst is an end-of-line key
// (Ctrl-D) at the start of a line. Like Linux's, its buffer holds TERMBUF bytes; the rest of a
// burst waits to enter it until a read makes room. What enters while its modes have echo and
// line editing on it echoes itself, as the terminal does, and in those modes a read gives one
// line. Bytes that entered in key mode and are still unread when line editing comes back form
// one line, however many line ends they hold, as Linux hands them over. After the last burst,
// input is at its end.
struct faketerm {
    std::deque<std::string> bursts;
    std::string waiting;    // arrived, not yet in the buffer
    std::string pending;    // in the buffer, not read yet
    std::size_t pushed = 0; // of them, the leading ones that arrived in key mode
    bool endofline = false; // an empty burst arrived and is not read yet
    bool pieces = false;    // bursts come within a bounded wait too
    termios modes{};        // in force
    std::string screen;     // everything shown: the terminal's echo and the reader's
    long outatread = -1;    // the bytes of standard output at the last wait, -1: none
    int waits = 0;          // reads that waited

    bool canon() const { return (modes.c_lflag & ICANON) != 0; }

    void arrive() {
        const std::string b = bursts.front();
        bursts.pop_front();
        if (b.empty()) endofline = true;
        waiting += b;
        enter();
    }

    // Arrived bytes into the buffer, as far as it has room.
    void enter() {
        const std::size_t n = std::min(waiting.size(), TERMBUF - pending.size());
        if (canon() && (modes.c_lflag & ECHO) != 0) screen += waiting.substr(0, n);
        pending += waiting.substr(0, n);
        waiting.erase(0, n);
    }
};

faketerm term;

// The size of what standard output has written to its descriptor so far.
long outsize() {
    struct stat st {};
    return fstat(STDOUT_FILENO, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

int fakepoll(pollfd* fds, nfds_t nfds, int timeout) {
    EXPECT_EQ(nfds, 1u);
    EXPECT_EQ(fds[0].fd, STDIN_FILENO);
    const bool ready = !term.pending.empty() || term.endofline;
    if (!ready && term.bursts.empty()) {
        fds[0].revents = POLLHUP; // at its end: a read gives 0 at once
        return 1;
    }
    if (!ready) {
        if (timeout == 0 || (timeout > 0 && !term.pieces)) return 0;
        ++term.waits;
        term.outatread = outsize();
        term.arrive();
    }
    fds[0].revents = POLLIN;
    return 1;
}

ssize_t fakeread(int fd, void* buf, std::size_t count) {
    EXPECT_EQ(fd, STDIN_FILENO);
    EXPECT_GT(count, 0u);
    if (term.pending.empty()) {
        term.endofline = false;
        return 0;
    }
    std::size_t n = std::min(count, term.pending.size());
    if (term.canon()) {
        if (term.pushed > 0) {
            n = std::min(n, term.pushed);
            term.pushed -= n;
        } else {
            const std::size_t end = term.pending.find('\n');
            if (end != std::string::npos) n = std::min(n, end + 1);
        }
    }
    std::memcpy(buf, term.pending.data(), n);
    term.pending.erase(0, n);
    term.enter();
    return static_cast<ssize_t>(n);
}

ssize_t fakewrite(int fd, const void* buf, std::size_t count) {
    EXPECT_EQ(fd, STDIN_FILENO) << "the echo goes to the terminal";
    term.screen.append(static_cast<const char*>(buf), count);
    return static_cast<ssize_t>(count);
}

int faketcgetattr(int fd, termios* modes) {
    EXPECT_EQ(fd, STDIN_FILENO);
    *modes = term.modes;
    return 0;
}

// TCSAFLUSH drops what has arrived unread, as the terminal does.
int faketcsetattr(int fd, int when, const termios* modes) {
    EXPECT_EQ(fd, STDIN_FILENO);
    if (when == TCSAFLUSH) term.pending.clear();
    const bool wascanon = term.canon();
    term.modes = *modes;
    term.pushed = !term.canon() ? 0 : wascanon ? term.pushed : term.pending.size();
    return 0;
}

int fakeinqueue(int fd, int* count) {
    EXPECT_EQ(fd, STDIN_FILENO);
    *count = static_cast<int>(term.pending.size());
    return 0;
}

// Standard input is the terminal; standard output is not, so the reader shows typed-ahead
// bytes on the terminal itself (fd 0), where the stand-in keeps them.
int fakeisatty(int fd) {
    if (fd == STDIN_FILENO) return 1;
    errno = ENOTTY;
    return 0;
}

// A terminal's modes as a shell leaves them: line editing, echo with visual erase, signals,
// UTF-8 input, and the given erase character.
termios ownmodes(char erase, bool utf8) {
    termios t{};
    t.c_iflag = ICRNL | (utf8 ? IUTF8 : 0);
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ECHOE | ISIG;
    t.c_cc[VERASE] = static_cast<cc_t>(erase);
    t.c_cc[VMIN] = 1;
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
        term = faketerm{};
        posixsys = {fakepoll,      fakeread,   fakewrite,  faketcgetattr,
                    faketcsetattr, fakeisatty, fakeinqueue};
    }
    void TearDown() override {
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
};

void PrintTo(const keycase& c, std::ostream* os) {
    *os << c.name;
}

class PosixKeys : public Seam, public ::testing::WithParamInterface<keycase> {};

TEST_P(PosixKeys, ReadBackInOrderWithTheModesKept) {
    const keycase& c = GetParam();
    term.modes = ownmodes(c.erase, c.utf8);
    term.pieces = c.pieces;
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
                {"a", "", "q"},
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
                "0.25\n",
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
        keycase{"EraseOfAControlByteShowsNothing",
                {"a\x01\x7f"
                 "5\n"},
                reads({{k('a')}, reply("5\n")}),
                "5\n"},
        keycase{"TypedAheadLineThenTheRestTypedAtThePrompt",
                {"a0.2", "5\n"},
                reads({{k('a')}, reply("0.25\n")}),
                "0.25\n"},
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
    ::testing::Values(flushcase{"KeyNotTypedYet", {"x"}, {}, k('x'), true},
                      flushcase{
                          "ReplyNotTypedYet", {"a", "5\n"}, {k('a')}, {via::reply, '5'}, true},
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
                      flushcase{"EndOfInput", {"a"}, {k('a')}, k(KEY_EOF), false}),
    [](const ::testing::TestParamInfo<flushcase>& i) { return std::string(i.param.name); });

} // namespace
