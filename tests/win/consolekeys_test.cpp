// The key reader and the reply reader on a Windows console, fed with crafted input events: each
// row writes its events into the console's input buffer (WriteConsoleInput) and reads them back
// through readkey and replybyte, as the program does. Then whether the next read would wait, on
// the console and on the other kinds of standard input. Needs a console of its own: onconsole.py
// gives it one (a pseudo-terminal, which wine makes its terminal console).
#include "platform/console.h"
#include "platform/primitives.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

constexpr DWORD ALT = LEFT_ALT_PRESSED;
constexpr DWORD ALTGR = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED; // as the system reports AltGr

// One key event: down or up, its virtual key, its character and the modifier keys' state.
INPUT_RECORD key(bool down, WORD vk, unsigned char ch, DWORD state = 0, WORD repeat = 1) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    r.Event.KeyEvent.wRepeatCount = repeat;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    r.Event.KeyEvent.uChar.AsciiChar = static_cast<CHAR>(ch);
    r.Event.KeyEvent.dwControlKeyState = state;
    return r;
}

// A key pressed and let go.
std::vector<INPUT_RECORD> press(WORD vk, unsigned char ch, DWORD state = 0) {
    return {key(true, vk, ch, state), key(false, vk, ch, state)};
}

// The keys of a text typed without modifiers; Enter as CR, as the console gives it.
std::vector<INPUT_RECORD> typed(const char* text) {
    std::vector<INPUT_RECORD> v;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        const WORD vk = ch == '\r' ? VK_RETURN : static_cast<WORD>(VkKeyScanA(*p) & 0xff);
        for (const INPUT_RECORD& r : press(vk, ch))
            v.push_back(r);
    }
    return v;
}

std::vector<INPUT_RECORD> join(std::vector<std::vector<INPUT_RECORD>> parts) {
    std::vector<INPUT_RECORD> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

INPUT_RECORD focus() {
    INPUT_RECORD r{};
    r.EventType = FOCUS_EVENT;
    r.Event.FocusEvent.bSetFocus = TRUE;
    return r;
}

INPUT_RECORD mouse() {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
    return r;
}

HANDLE conin() {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin)));
}

void feed(const std::vector<INPUT_RECORD>& events) {
    DWORD n = 0;
    ASSERT_NE(WriteConsoleInputA(conin(), events.data(), static_cast<DWORD>(events.size()), &n), 0)
        << GetLastError();
    ASSERT_EQ(n, events.size());
}

// A key after every row: read as itself only when the row's events left nothing behind.
constexpr unsigned char SENTINEL = 'z';

// Fed to a read that waits for a key that never comes, so that the row fails instead of hanging.
constexpr unsigned char FILLER = '~';

// While it lives, a read that still waits after a few seconds gets FILLER keys and a reply line
// of them, which no row expects.
class unstick {
  public:
    unstick()
        : watch([this] {
              std::unique_lock<std::mutex> lock(m);
              if (cv.wait_for(lock, std::chrono::seconds(10), [this] { return done; })) return;
              std::vector<INPUT_RECORD> fill;
              for (int i = 0; i < 8; ++i)
                  for (const INPUT_RECORD& r : press(VK_OEM_3, FILLER))
                      fill.push_back(r);
              for (const INPUT_RECORD& r : press(VK_RETURN, '\r'))
                  fill.push_back(r);
              DWORD n = 0;
              WriteConsoleInputA(conin(), fill.data(), static_cast<DWORD>(fill.size()), &n);
          }) {}
    ~unstick() {
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_one();
        watch.join();
    }

  private:
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watch;
};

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
std::vector<read> reply(const char* text) {
    std::vector<read> v;
    for (const char* p = text; *p != '\0'; ++p)
        v.push_back({via::reply, static_cast<unsigned char>(*p)});
    return v;
}

struct keycase {
    const char* name;
    std::vector<INPUT_RECORD> events;
    std::vector<read> reads;
};

void PrintTo(const keycase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<read> reads(std::vector<std::vector<read>> parts) {
    std::vector<read> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

class ConsoleKeys : public ::testing::TestWithParam<keycase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(isterm(stdin)) << "standard input is no console: run through onconsole.py";
        ASSERT_NE(FlushConsoleInputBuffer(conin()), 0);
    }
};

TEST_P(ConsoleKeys, ReadBackInOrderWithTheConsoleModeKept) {
    const keycase& c = GetParam();
    DWORD before = 0;
    ASSERT_NE(GetConsoleMode(conin(), &before), 0);
    feed(c.events);
    feed(press('Z', SENTINEL));
    unstick guard;
    std::vector<int> got;
    std::vector<int> want;
    for (const read& r : c.reads) {
        want.push_back(r.code);
        got.push_back(r.how == via::key ? readkey() : replybyte());
        DWORD after = 0;
        ASSERT_NE(GetConsoleMode(conin(), &after), 0);
        EXPECT_EQ(after, before) << "the console's mode after read " << got.size();
    }
    want.push_back(SENTINEL);
    got.push_back(readkey());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleKeys,
    ::testing::Values(
        keycase{"Letter", press('A', 'a'), {k('a')}},
        keycase{"ControlLetter", press('D', 4, LEFT_CTRL_PRESSED), {k(4)}},
        keycase{"HighByte", press(VK_OEM_7, 0xe9), {k(0xe9)}},
        keycase{"RepeatCountGivesEachPress",
                {key(true, 'X', 'x', 0, 3), key(false, 'X', 'x')},
                {k('x'), k('x'), k('x')}},
        keycase{"AltGrTypesItsCharacter", press('Q', '@', ALTGR), {k('@')}},
        keycase{"AltWithLetterIsOneKeyWithoutCharacter", press('A', 'a', ALT), {k(0)}},
        keycase{"CursorKeyIsOneKeyWithoutCharacter", press(VK_UP, 0, ENHANCED_KEY), {k(0)}},
        keycase{"FunctionKeyIsOneKeyWithoutCharacter", press(VK_F1, 0), {k(0)}},
        keycase{"ShiftAloneIsNoKey",
                {key(true, VK_SHIFT, 0, SHIFT_PRESSED), key(false, VK_SHIFT, 0),
                 key(true, 'B', 'B', SHIFT_PRESSED), key(false, 'B', 'B', SHIFT_PRESSED)},
                {k('B')}},
        keycase{
            "ControlAndCapsLockAloneAreNoKeys",
            join({press(VK_CONTROL, 0, LEFT_CTRL_PRESSED), press(VK_CAPITAL, 0), press('C', 'c')}),
            {k('c')}},
        keycase{"FocusAndMouseAreNoKeys", {focus(), mouse(), key(true, 'K', 'k')}, {k('k')}},
        keycase{"NumberPadCodeArrivesAsAltIsLetGo",
                {key(true, VK_MENU, 0, ALT), key(true, VK_NUMPAD2, 0, ALT | NUMLOCK_ON),
                 key(false, VK_NUMPAD2, 0, ALT | NUMLOCK_ON),
                 key(true, VK_NUMPAD3, 0, ALT | NUMLOCK_ON),
                 key(false, VK_NUMPAD3, 0, ALT | NUMLOCK_ON),
                 key(true, VK_NUMPAD3, 0, ALT | NUMLOCK_ON),
                 key(false, VK_NUMPAD3, 0, ALT | NUMLOCK_ON),
                 key(false, VK_MENU, 0xe9, NUMLOCK_ON)},
                {k(0xe9)}},
        keycase{"NumberPadCodeWithNumLockOff",
                {key(true, VK_MENU, 0, ALT), key(true, VK_END, 0, ALT), key(false, VK_END, 0, ALT),
                 key(true, VK_NEXT, 0, ALT), key(false, VK_NEXT, 0, ALT),
                 key(false, VK_MENU, '3', 0)},
                {k('3')}},
        // The last digit of each block, with Num Lock on and off: no key of its own.
        keycase{"NumberPadNineWithAltIsNoKey",
                {key(true, VK_MENU, 0, ALT), key(true, VK_NUMPAD9, 0, ALT | NUMLOCK_ON),
                 key(false, VK_NUMPAD9, 0, ALT | NUMLOCK_ON), key(false, VK_MENU, 'a', NUMLOCK_ON)},
                {k('a')}},
        keycase{"NumberPadNineWithAltAndNumLockOffIsNoKey",
                {key(true, VK_MENU, 0, ALT), key(true, VK_PRIOR, 0, ALT),
                 key(false, VK_PRIOR, 0, ALT), key(false, VK_MENU, 'a', 0)},
                {k('a')}},
        keycase{"AltWithCursorBlockKeyIsStillAKey", press(VK_END, 0, ALT | ENHANCED_KEY), {k(0)}},
        keycase{"EscapeWithoutCharacter", press(VK_ESCAPE, 0), {k(KEY_ESC)}},
        keycase{"EscapeWithAlt",
                {key(true, VK_MENU, 0, ALT), key(true, VK_ESCAPE, 27, ALT),
                 key(false, VK_ESCAPE, 27, ALT), key(false, VK_MENU, 0)},
                {k(KEY_ESC)}},
        keycase{"EscapeWithAltGr", press(VK_ESCAPE, 27, ALTGR), {k(KEY_ESC)}},
        keycase{"EscapeWithShift", press(VK_ESCAPE, 27, SHIFT_PRESSED), {k(KEY_ESC)}},
        keycase{"KeyThenReplyThenKey", typed("a0.25\rq"),
                reads({{k('a')}, reply("0.25\n"), {k('q')}})},
        keycase{"TwoSearchesTypedAhead", typed("a0.25\r\rb6\r0.5\rq"),
                reads({{k('a')}, reply("0.25\n\n"), {k('b')}, reply("6\n0.5\n"), {k('q')}})},
        keycase{"HeldKeyOpensTheReply",
                join({{key(true, 'X', 'x', 0, 3), key(false, 'X', 'x')}, typed("5\r")}),
                reads({{k('x')}, reply("xx5\n")})},
        keycase{"HeldEnterEndsTheReply",
                {key(true, VK_RETURN, '\r', 0, 3), key(false, VK_RETURN, '\r')},
                reads({{k('\r')}, reply("\n\n")})}),
    [](const ::testing::TestParamInfo<keycase>& i) { return std::string(i.param.name); });

// A byte that the stdin stream holds already came before any event still in the console.
TEST(ConsoleStream, BufferedByteComesBeforeTheConsoleEvents) {
    ASSERT_TRUE(isterm(stdin));
    ASSERT_NE(FlushConsoleInputBuffer(conin()), 0);
    feed(press('N', 'n'));
    ASSERT_EQ(std::ungetc('m', stdin), 'm');
    EXPECT_FALSE(inputwaits());
    unstick guard;
    const int first = readkey();
    const int second = readkey();
    EXPECT_EQ((std::vector<int>{first, second}), (std::vector<int>{'m', 'n'}));
}

// The console echoes a reply as the line read takes it, so a prompt still in the output buffer
// must go out before that read even when the reply was typed ahead; the output is made fully
// buffered here, as a program that writes in whole buffers has it.
TEST(ConsoleReply, PromptOutBeforeTheLineRead) {
#ifdef _UCRT
    GTEST_SKIP() << "the UCRT's stream is opaque";
#else
    ASSERT_TRUE(isterm(stdin));
    ASSERT_NE(FlushConsoleInputBuffer(conin()), 0);
    feed(typed("5\r"));
    static char buf[BUFSIZ];
    std::fflush(stdout);
    ASSERT_EQ(std::setvbuf(stdout, buf, _IOFBF, sizeof buf), 0);
    std::fputs("prompt? ", stdout);
    int first = EOF;
    int end = EOF;
    bool flushed = false;
    {
        unstick guard;
        first = replybyte();
        flushed = stdout->_ptr == stdout->_base;
        end = replybyte();
    }
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    EXPECT_EQ((std::vector<int>{first, end}), (std::vector<int>{'5', '\n'}));
    EXPECT_TRUE(flushed) << "the prompt was still buffered when the line read began";
#endif
}

// Whether a key read on the console would wait, for the events in its input buffer.
struct waitcase {
    const char* name;
    std::vector<INPUT_RECORD> events;
    bool waits;
};

void PrintTo(const waitcase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleWaits : public ::testing::TestWithParam<waitcase> {};

TEST_P(ConsoleWaits, OnlyWithoutAKeyInTheBuffer) {
    const waitcase& c = GetParam();
    ASSERT_TRUE(isterm(stdin));
    ASSERT_NE(FlushConsoleInputBuffer(conin()), 0);
    if (!c.events.empty()) feed(c.events);
    EXPECT_EQ(inputwaits(), c.waits);
    // The look took nothing: every event is still there.
    DWORD left = 0;
    ASSERT_NE(GetNumberOfConsoleInputEvents(conin(), &left), 0);
    EXPECT_EQ(left, c.events.size());
    ASSERT_NE(FlushConsoleInputBuffer(conin()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buffer, ConsoleWaits,
    ::testing::Values(
        waitcase{"Empty", {}, true}, waitcase{"KeyDown", {key(true, 'A', 'a')}, false},
        waitcase{"KeyUpOnly", {key(false, 'A', 'a')}, true},
        waitcase{
            "ShiftAndFocusThenKey",
            {key(true, VK_SHIFT, 0, SHIFT_PRESSED), focus(), key(true, 'A', 'A', SHIFT_PRESSED)},
            false},
        waitcase{"ShiftAndMouseOnly", {key(true, VK_SHIFT, 0, SHIFT_PRESSED), mouse()}, true},
        waitcase{"NumberPadDigitWithAlt", {key(true, VK_NUMPAD1, 0, ALT)}, true},
        waitcase{"AltLetGoWithItsCharacter", {key(false, VK_MENU, 0xe9)}, false},
        waitcase{"CursorKey", {key(true, VK_LEFT, 0, ENHANCED_KEY)}, false}));

TEST(ConsoleWaitsHeld, HeldPressesMeanNoWait) {
    ASSERT_TRUE(isterm(stdin));
    ASSERT_NE(FlushConsoleInputBuffer(conin()), 0);
    feed({key(true, 'Y', 'y', 0, 2)});
    unstick guard;
    EXPECT_EQ(readkey(), 'y');
    EXPECT_FALSE(inputwaits()) << "the second press is held";
    EXPECT_EQ(readkey(), 'y');
    EXPECT_TRUE(inputwaits());
}

// Standard input moved onto another kind of handle for one test, and back onto the console after.
class OtherInput : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = _dup(0);
        ASSERT_GE(saved, 0);
    }
    void TearDown() override {
        if (writer != nullptr) CloseHandle(writer);
        std::clearerr(stdin);
        while (stdin->_cnt > 0)
            std::getc(stdin);
        _dup2(saved, 0);
        _close(saved);
        std::clearerr(stdin);
    }
    // Standard input's descriptor onto a handle of the system's own.
    void onto(HANDLE h) {
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(_dup2(fd, 0), 0);
        _close(fd);
    }
    void put(const char* bytes) {
        DWORD n = 0;
        const DWORD len = static_cast<DWORD>(std::char_traits<char>::length(bytes));
        ASSERT_NE(WriteFile(writer, bytes, len, &n, nullptr), 0);
        ASSERT_EQ(n, len);
    }
    int saved = -1;
    HANDLE writer = nullptr;
};

TEST_F(OtherInput, PipeWaitsWhileEmptyWithItsWriterThere) {
    HANDLE reader = nullptr;
    ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
    onto(reader);
    ASSERT_FALSE(isterm(stdin));
    EXPECT_TRUE(inputwaits()) << "empty";
    put("ab");
    EXPECT_FALSE(inputwaits()) << "two bytes in the pipe";
    EXPECT_EQ(readkey(), 'a');
    EXPECT_FALSE(inputwaits()) << "one byte in the stream";
    EXPECT_EQ(readkey(), 'b');
    EXPECT_TRUE(inputwaits()) << "all read";
    CloseHandle(writer);
    writer = nullptr;
    EXPECT_FALSE(inputwaits()) << "writer gone";
    EXPECT_EQ(readkey(), KEY_EOF);
}

TEST_F(OtherInput, FileNeverWaits) {
    char dir[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, dir), 0u);
    ASSERT_NE(GetTempFileNameA(dir, "tfk", 0, path), 0u);
    HANDLE f = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    onto(f);
    EXPECT_FALSE(inputwaits()) << "an empty file is at its end";
    EXPECT_EQ(readkey(), KEY_EOF);
}

} // namespace
