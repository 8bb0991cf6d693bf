// The terminal adapter's primitives on Windows, over the Console API: GetConsoleMode and
// SetConsoleMode, ReadConsoleInput for the one-key reader, the fill and cursor calls for the
// screen set-up, and a control handler that gives the console its input mode back.
#include "platform/console.h"
#include "platform/primitives.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace {

// Bright yellow (14) on green (2), as one character attribute: the background in the high four
// bits.
constexpr WORD SCREENATTR =
    FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_GREEN;
static_assert(SCREENATTR == (2 << 4 | 14), "bright yellow on green");

// Input modes cleared for a key wait: line editing and echo (one key at once, unseen);
// virtual-terminal input, under which a cursor key would come as the characters of an escape
// sequence; mouse and window events, which are no keys. Ctrl-C keeps the meaning the console
// gives it.
constexpr DWORD KEYMODEOFF = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT |
                             ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT;

// The console's own input mode, taken at the start of each key wait, for the control handler.
HANDLE keyin = nullptr;
DWORD ownmode = 0;

// 1 while the key mode is in force. The control handler runs on a thread of its own, so the
// flag changes hands through interlocked calls: whichever side takes it gives the mode back.
volatile LONG keymodeon = 0;

// A key held down long enough may come as one event with a repeat count; the presses after the
// first are handed out by the calls that follow.
int heldkey = 0;
WORD heldcount = 0;

// The system handle under a stream, or INVALID_HANDLE_VALUE for a stream without one.
HANDLE handleof(std::FILE* f) {
    const int fd = _fileno(f);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Whether a handle is a console; GetConsoleMode fails on a file, a pipe or the NUL device.
bool isconsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

void givemodeback() {
    if (InterlockedExchange(&keymodeon, 0) == 1) SetConsoleMode(keyin, ownmode);
}

// Ctrl-C, Ctrl-Break, the window closed, log-off or shut-down: the mode goes back and the next
// handler (in the end the system's, which ends the process) acts as it would without this one.
BOOL WINAPI onctrl(DWORD) {
    givemodeback();
    return FALSE;
}

// Keys that only change the ones pressed with them; pressed alone they are no key.
bool ismodifier(WORD vk) {
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

// The code of one input event, or -1 when the event is no key press. A key that types a
// character gives its code in the console's input code page. A cursor, function or other key
// without a character gives 0, taken from its one event whole: a reader of bytes would get a 0
// or 0xE0 prefix and then the key's scan code, and here nothing is left over for the next key.
// Alt with a letter gives 0 too, as an Alt-chord's escape sequence does on POSIX. AltGr reports
// Ctrl and Alt together and types its character.
int keycode(const KEY_EVENT_RECORD& k) {
    const int ch = static_cast<unsigned char>(k.uChar.AsciiChar);
    if (!k.bKeyDown) {
        // A character typed as Alt and digits on the number pad arrives as Alt is let go.
        return k.wVirtualKeyCode == VK_MENU && ch != 0 ? ch : -1;
    }
    if (ismodifier(k.wVirtualKeyCode)) return -1;
    const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
    const DWORD ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
    if ((k.dwControlKeyState & alt) != 0 && (k.dwControlKeyState & ctrl) == 0) return 0;
    // Wine's terminal console gives Escape no character.
    if (k.wVirtualKeyCode == VK_ESCAPE) return KEY_ESC;
    return ch;
}

} // namespace

// One key from the console with the key mode in force, the console's own mode back before
// returning. ReadConsoleInput takes events from the same input buffer that a line read uses, so
// typed-ahead keys and replies keep their order.
int termkey() {
    HANDLE in = handleof(stdin);
    if (heldcount > 0) {
        --heldcount;
        return heldkey;
    }
    DWORD own = 0;
    if (GetConsoleMode(in, &own) == 0) return KEY_EOF;
    static bool hooked = false;
    if (!hooked) hooked = SetConsoleCtrlHandler(onctrl, TRUE) != 0;
    keyin = in;
    ownmode = own;
    InterlockedExchange(&keymodeon, 1);
    SetConsoleMode(in, own & ~KEYMODEOFF);

    int code = KEY_EOF;
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (ReadConsoleInputA(in, &r, 1, &n) == 0 || n == 0) break; // the console is gone
        if (r.EventType != KEY_EVENT) continue;
        const int c = keycode(r.Event.KeyEvent);
        if (c < 0) continue;
        code = c;
        if (r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.wRepeatCount > 1) {
            heldkey = c;
            heldcount = static_cast<WORD>(r.Event.KeyEvent.wRepeatCount - 1);
        }
        break;
    }
    givemodeback();
    return code;
}

// A reply is a line that the console's own line editing hands to the stdin stream.
int termreply() {
    return std::getc(stdin);
}

// Always: a line read waits for Enter, and a look into a key or a pipe is not made here yet.
bool inputwaits() {
    return true;
}

bool isterm(std::FILE* f) {
    return isconsole(handleof(f));
}

void paintscreen() {
    HANDLE out = handleof(stdout);
    std::fflush(stdout);
    // The attribute first, so that the cleared cells and all later text take it.
    SetConsoleTextAttribute(out, SCREENATTR);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out, &info) != 0) {
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        const COORD home{0, 0};
        DWORD done = 0;
        FillConsoleOutputCharacterA(out, ' ', cells, home, &done);
        FillConsoleOutputAttribute(out, SCREENATTR, cells, home, &done);
    }
    SetConsoleCursorPosition(out, COORD{0, 0});
}
