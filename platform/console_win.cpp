// The terminal adapter's primitives on Windows, over the Console API: GetConsoleMode and
// SetConsoleMode, ReadConsoleInput for the one-key reader, the fill and cursor calls for the
// screen set-up, and a control handler that gives the console its input mode back.
//
// In this order: the screen's attribute and the key mode; the console's own mode and the control
// handler that gives it back; the presses of a held key; the code of an input event (keycode);
// the look into the stdin stream's buffer and into the console's input; the key and reply
// readers (termkey, termreply); whether a read would wait; whether a stream is a console; the
// screen set-up.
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

// The keys of the number pad that type a character's code while Alt is held: its digits, which
// are the cursor and editing keys when Num Lock is off. The cursor block's own keys of the same
// names come as enhanced keys.
bool isnumpaddigit(const KEY_EVENT_RECORD& k) {
    if (k.wVirtualKeyCode >= VK_NUMPAD0 && k.wVirtualKeyCode <= VK_NUMPAD9) return true;
    if ((k.dwControlKeyState & ENHANCED_KEY) != 0) return false;
    switch (k.wVirtualKeyCode) {
    case VK_INSERT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_LEFT:
    case VK_CLEAR:
    case VK_RIGHT:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR:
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
    // Escape quits whatever comes with it: wine's terminal console gives it no character, and
    // reads two Escapes in quick succession as Escape with Alt.
    if (k.wVirtualKeyCode == VK_ESCAPE) return KEY_ESC;
    if (ismodifier(k.wVirtualKeyCode)) return -1;
    const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
    const DWORD ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
    if ((k.dwControlKeyState & alt) != 0 && (k.dwControlKeyState & ctrl) == 0) {
        // The digits of a character's code are no keys; the character comes with Alt's release.
        if (ch == 0 && isnumpaddigit(k)) return -1;
        return 0;
    }
    return ch;
}

// Whether the stdin stream holds bytes already read from the system, so that getc returns at
// once. The C run-time's stream is looked into where its layout is known (msvcrt's); the UCRT's
// is opaque and counts as empty, which costs a flush at most. What the look buys, counted under
// wine (its relay trace) on a piped session of 2,000 searches: 2,111 writes in place of 6,108,
// and 67 file-type and 5 pipe looks in place of 19,230 and 19,168 (one of each for every byte).
bool streambuffered() {
#ifdef _UCRT
    return false;
#else
    return stdin->_cnt > 0;
#endif
}

// Whether the console's input buffer holds an event that gives a key, looked at without taking
// any. Events that give none (key releases, Shift, the mouse) may come first, so several are
// looked at; when all of those are no keys, the read is taken to wait, which costs a flush at
// most.
bool keypending(HANDLE in) {
    constexpr DWORD PEEKED = 16; // more than the events of one key chord
    INPUT_RECORD r[PEEKED];
    DWORD n = 0;
    if (PeekConsoleInputA(in, r, PEEKED, &n) == 0) return false; // the console is gone
    for (DWORD i = 0; i < n; ++i)
        if (r[i].EventType == KEY_EVENT && keycode(r[i].Event.KeyEvent) >= 0) return true;
    return false;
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
    // Bytes that a line read took beyond its reply were typed before any event still waiting.
    if (streambuffered()) return std::getc(stdin);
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

// A reply is a line that the console's own line editing hands to the stdin stream. Presses of a
// held key that the key reader has not handed out yet were typed first: they open the reply, shown
// as the console would have echoed them. The line editing echoes the rest straight to the screen,
// so the prompt must be out before it starts; it waits for Enter in any case.
int termreply() {
    while (heldcount > 0) {
        --heldcount;
        // A held key without a character (a cursor key) does nothing in a line.
        if (heldkey == 0) continue;
        // Enter ends the line: the stream's text mode gives CR LF as one line end.
        const int c = heldkey == '\r' ? '\n' : heldkey;
        std::putchar(c);
        return c;
    }
    if (!streambuffered()) std::fflush(stdout);
    return std::getc(stdin);
}

// Whether the next read waits. The stdin stream's own buffer first, on a console and off it. On
// the console a key read waits unless a held key or an event that gives a key is there; a line
// read flushes for itself (termreply), since the console echoes it straight to the screen. A file
// never waits; a pipe waits while it is empty and its writer is there, and is at its end once the
// writer is gone. Anything else (a serial line, say), or a pipe that cannot be looked into, is
// taken to wait.
bool inputwaits() {
    if (streambuffered()) return false;
    HANDLE in = handleof(stdin);
    if (isconsole(in)) return heldcount == 0 && !keypending(in);
    switch (GetFileType(in)) {
    case FILE_TYPE_DISK:
        return false;
    case FILE_TYPE_PIPE: {
        DWORD avail = 0;
        if (PeekNamedPipe(in, nullptr, 0, nullptr, &avail, nullptr) != 0) return avail == 0;
        // A broken pipe has lost its writer: the read meets the end at once. Any other failure
        // (wine cannot look into a pipe of the host) leaves the answer open.
        return GetLastError() != ERROR_BROKEN_PIPE;
    }
    default:
        return true;
    }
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
