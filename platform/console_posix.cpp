// The terminal adapter's primitives on POSIX: the key and reply readers over termios, poll and
// read on file descriptor 0 through one input queue, with signal handlers that give the terminal
// its own modes back on every way out of a key wait. The screen set-up and the escape-sequence
// reader are the ECMA-48 ones shared with the browser build (ecma48.cpp).
//
// In this order: the system's calls (posixsystem); the signal handlers and the modes they give
// back; the input queue and its reads (fill, keybyte); key mode on and off; the line discipline
// for typed-ahead bytes (editline, with the terminal's own editing characters); the key and
// reply readers (termkey, termreply); whether a read would wait; whether a stream is a terminal.
#include "platform/console.h"
#include "platform/ecma48.h"
#include "platform/posixcalls.h"
#include "platform/primitives.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The count of bytes that fd holds for reading.
int inqueue(int fd, int* count) {
    return ioctl(fd, FIONREAD, count);
}

} // namespace

const posixcalls posixsystem = {::poll,      ::read,   ::write, ::tcgetattr,
                                ::tcsetattr, ::isatty, inqueue};
posixcalls posixsys = posixsystem;

namespace {

constexpr int ESC = KEY_ESC;
constexpr int TIMEOUT = -2; // fill, keybyte: nothing arrived within the wait

// How long the rest of an escape sequence may take after its ESC. A terminal writes a cursor or
// function key's sequence in one go, so tens of milliseconds separate it from a lone Escape
// with room for a slow link, yet stay below what a person notices.
constexpr int ESCWAIT_MS = 40;

// Most interrupted or empty waits tolerated for one byte. Each needs a signal (a suspend and
// resume, say), so no real session gets near it; it keeps the wait loop provably finite.
constexpr int MAXRETRY = 10000;

// The terminal's own modes, taken at the start of each key wait, and the key modes derived
// from them. Written only while no handler of ours is installed, read by the handlers.
termios ownmodes;
termios keymodes;

// 1 while the key modes are in force: tells the atexit hook and the resume handler whether
// the terminal needs its own modes back or the key modes again.
volatile std::sig_atomic_t keymodeon = 0;

// Signals whose arrival during a key wait must not leave the terminal without echo. The ones
// that end the process get their modes back, then the default action; SIGTSTP stops with the
// modes back, and SIGCONT puts the key modes in force again.
constexpr int FATALSIGS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int NFATAL = sizeof FATALSIGS / sizeof FATALSIGS[0];
constexpr int NSIGS = NFATAL + 2; // the fatal ones, SIGTSTP, SIGCONT

struct sigslot {
    int sig;
    struct sigaction old;
    bool ours;
};
sigslot slots[NSIGS];

// The handlers below use only async-signal-safe calls (tcsetattr, sigaction, sigprocmask,
// sigemptyset, sigaddset, raise) and keep errno for the code they interrupted, since they may
// run in the middle of any call that the key wait makes.

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Modes back, then the signal's own default action, as if no handler had been there.
extern "C" void onfatal(int sig) {
    posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    unblock(sig);
    raise(sig);
}

// Modes back and stop; the shell gets a usable terminal. Execution resumes here on SIGCONT,
// whose handler has put the key modes back by the time this one returns.
extern "C" void onstop(int sig) {
    int saved = errno;
    posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    struct sigaction dfl {};
    struct sigaction mine {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &mine);
    unblock(sig);
    raise(sig);
    sigaction(sig, &mine, nullptr);
    errno = saved;
}

extern "C" void onresume(int) {
    int saved = errno;
    if (keymodeon) posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &keymodes);
    errno = saved;
}

// Installs the handlers for the length of one key wait. A signal that the caller's parent set
// to be ignored (nohup, say) stays ignored; SIGCONT resumes the process whatever its handler,
// so ours goes in regardless.
void arm() {
    struct sigaction act {};
    sigemptyset(&act.sa_mask);
    for (int s : FATALSIGS)
        sigaddset(&act.sa_mask, s);
    sigaddset(&act.sa_mask, SIGTSTP);
    sigaddset(&act.sa_mask, SIGCONT);
    act.sa_flags = SA_RESTART;
    for (int i = 0; i < NSIGS; ++i) {
        sigslot& s = slots[i];
        s.sig = i < NFATAL ? FATALSIGS[i] : i == NFATAL ? SIGTSTP : SIGCONT;
        s.ours = false;
        if (sigaction(s.sig, nullptr, &s.old) != 0) continue;
        if (s.old.sa_handler == SIG_IGN && s.sig != SIGCONT) continue;
        act.sa_handler = s.sig == SIGTSTP ? onstop : s.sig == SIGCONT ? onresume : onfatal;
        s.ours = sigaction(s.sig, &act, nullptr) == 0;
    }
}

void disarm() {
    for (const sigslot& s : slots)
        if (s.ours) sigaction(s.sig, &s.old, nullptr);
}

extern "C" void atexitrestore() {
    if (keymodeon) {
        keymodeon = 0;
        posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    }
}

// The terminal's input queue. On a terminal every byte of standard input is read from fd 0
// into it, by the key reader and by the reply reader alike, and the stdin stream is not used at
// all: keys and replies then come in the order typed, however fast they arrive. The bytes from
// qraw on were read in key mode, or held back from it (typed ahead), so the terminal neither
// echoed nor edited them; the bytes before it are a reply line, edited by the terminal's own line
// editing or by editline. Room for twice what the terminal's own buffer holds (TERMBUF, as
// Linux's: a line of 4095 bytes and its end), so that a paste as long as the longest line the
// terminal itself takes is read whole in key mode, still unechoed. A longer paste waits in the
// terminal until the queue has room again (heldback).
constexpr std::size_t TERMBUF = 4096;
constexpr std::size_t QUEUESIZE = 2 * TERMBUF;
unsigned char queue[QUEUESIZE];
std::size_t qhead = 0;
std::size_t qraw = 0;
std::size_t qtail = 0;

// Whether the terminal still held bytes from key mode when its own modes came back. It hands
// them over as one line, whatever line ends they hold, neither echoed nor edited: they are typed
// ahead like the ones in the queue, and read as such in key mode again, never in the terminal's
// own modes. A count kept in place of the flag would have to match what the terminal hands over
// to the byte; the flag costs a change of modes at most.
bool heldback = false;

// The next byte of the queue, which holds one.
int take() {
    const int b = queue[qhead++];
    if (qraw < qhead) qraw = qhead;
    if (qhead == qtail) qhead = qraw = qtail = 0;
    return b;
}

// Reads what fd 0 has into the queue's free end, after waiting at most waitms (-1: for ever,
// with standard output flushed first whenever the read does wait: the caller's question whether
// input would wait cannot see that the typed-ahead bytes it counted may all be erased). Bytes
// read in key mode, or held back from it (typed), count as typed ahead; the others must find the
// queue empty. The count read, TIMEOUT when nothing came, KEY_EOF at end of input or on an
// error; 0 when the queue is full.
int fill(int waitms, bool typed) {
    if (qtail == QUEUESIZE && qhead > 0) {
        std::memmove(queue, queue + qhead, qtail - qhead);
        qraw -= qhead;
        qtail -= qhead;
        qhead = 0;
    }
    if (qtail == QUEUESIZE) return 0;
    for (int i = 0; i < MAXRETRY; ++i) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int r = posixsys.poll(&p, 1, waitms < 0 ? 0 : waitms);
        if (r == 0 && waitms < 0) {
            std::fflush(stdout);
            r = posixsys.poll(&p, 1, -1);
        }
        if (r < 0) {
            if (errno == EINTR) continue;
            return KEY_EOF;
        }
        if (r == 0) return TIMEOUT;
        const ssize_t n = posixsys.read(STDIN_FILENO, queue + qtail, QUEUESIZE - qtail);
        if (n > 0) {
            qtail += static_cast<std::size_t>(n);
            if (!typed) qraw = qtail;
            return static_cast<int>(n);
        }
        if (n == 0) return KEY_EOF;
        if (errno != EINTR && errno != EAGAIN) return KEY_EOF;
    }
    return KEY_EOF;
}

// One byte of a key: the queue's first, or one read from fd 0 within waitms. TIMEOUT when
// nothing came, KEY_EOF at end of input or on an error.
int keybyte(int waitms) {
    if (qhead == qtail) {
        const int n = fill(waitms, true);
        if (n <= 0) return n == 0 ? KEY_EOF : n;
    }
    return take();
}

// The bytes of a key's escape sequence after its ESC: the rest of a sequence comes within
// ESCWAIT_MS of its ESC, or the ESC was a lone Escape.
int escbyte() {
    return keybyte(ESCWAIT_MS);
}

// Key mode in force: echo and line editing off, the signal keys kept, the handlers armed for the
// way out. False when standard input gives no modes to change.
bool keymodeson() {
    termios own;
    if (posixsys.tcgetattr(STDIN_FILENO, &own) != 0) return false;
    static bool hooked = false;
    if (!hooked) hooked = std::atexit(atexitrestore) == 0;
    ownmodes = own;
    keymodes = own;
    keymodes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keymodes.c_cc[VMIN] = 1;
    keymodes.c_cc[VTIME] = 0;
    arm();
    keymodeon = 1;
    posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &keymodes);
    return true;
}

// The terminal's own modes back. Whatever it still holds from key mode is noted first: it hands
// that over after the modes change, as one line, before anything typed from then on.
void keymodesoff() {
    int held = 0;
    heldback = posixsys.inqueue(STDIN_FILENO, &held) == 0 && held > 0;
    // Cleared first, so a resume that slips in between cannot bring the key modes back.
    keymodeon = 0;
    posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    disarm();
}

// Echoes typed-ahead text where the terminal's own echo goes, the terminal: after the program's
// output on standard output when that is the terminal, so that it follows the prompt, else
// straight to the terminal on fd 0.
void show(const char* s, std::size_t n) {
    if (isterm(stdout)) {
        std::fwrite(s, 1, n, stdout);
        return;
    }
    const ssize_t done = posixsys.write(STDIN_FILENO, s, n);
    (void)done; // a lost echo leaves the reply as it is
}

// A control character: the terminal shows it as ^X under ECHOCTL, else sends it as it is.
bool control(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// What the terminal's line editing does, as its own modes say: its special characters (-1 where
// one is disabled, or all of them without line editing), its echo, and whether it takes UTF-8
// characters whole.
struct editing {
    int erase, kill, werase, eof;
    bool echo, echoe, echok, echoke, echoctl, echonl, utf8;
};

editing rulesof(const termios& m) {
    const bool canon = (m.c_lflag & ICANON) != 0;
    auto special = [&m, canon](int i) {
        return canon && m.c_cc[i] != _POSIX_VDISABLE ? static_cast<int>(m.c_cc[i]) : -1;
    };
    auto on = [&m](tcflag_t f) { return (m.c_lflag & f) != 0; };
    return {special(VERASE),
            special(VKILL),
            on(IEXTEN) ? special(VWERASE) : -1,
            special(VEOF),
            on(ECHO),
            on(ECHOE),
            on(ECHOK),
            on(ECHOKE),
            on(ECHOCTL),
            canon && on(ECHONL),
            (m.c_iflag & IUTF8) != 0};
}

void echochar(const editing& e, unsigned char c) {
    if (e.echoctl && control(c) && c != '\t') {
        const char caret[] = {'^', static_cast<char>(c ^ 0x40)};
        show(caret, sizeof caret);
    } else {
        show(reinterpret_cast<const char*>(&c), 1);
    }
}

// A byte that the word erase takes as part of a word: as the terminal's own table of characters
// has it, the Latin-1 letters (every UTF-8 lead byte from 0xC3 on among them) included.
bool wordbyte(unsigned char c) {
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The erase, word erase or kill character c applied to the line queue[start, end), as the
// terminal applies it: a character goes whole (all of its UTF-8 bytes, where the terminal counts
// them so; trailing bytes with no start stay), a word is the run of letters, digits and
// underscores before the line's end with anything after it, a kill takes the whole line. Each
// erased character is echoed as backspace, space, backspace (twice for a control character shown
// as ^X, never for one sent as it is), except that without visual erase the erase character is
// echoed instead, and a kill without visual kill echoes the kill character and, with ECHOK, a
// line end. A tab's erase, which the terminal works out from the columns, is not shown. The
// line's new end.
std::size_t rubout(const editing& e, int c, std::size_t start, std::size_t end) {
    if (end == start) return end;
    const bool one = c == e.erase;
    const bool word = !one && c == e.werase;
    if (!one && !word) {
        if (!e.echo) return start;
        if (!e.echok || !e.echoke || !e.echoe) {
            echochar(e, static_cast<unsigned char>(c));
            if (e.echok) show("\n", 1);
            return start;
        }
    }
    int letters = 0;
    while (end > start) {
        std::size_t at = end - 1;
        while (at > start && e.utf8 && (queue[at] & 0xC0) == 0x80)
            --at;
        const unsigned char d = queue[at];
        if (e.utf8 && (d & 0xC0) == 0x80) break;
        if (word) {
            if (wordbyte(d))
                ++letters;
            else if (letters > 0)
                break;
        }
        end = at;
        if (e.echo) {
            if (one && !e.echoe) {
                echochar(e, static_cast<unsigned char>(c));
            } else if (d != '\t') {
                const int cells = !control(d) ? 1 : e.echoctl ? 2 : 0;
                for (int i = 0; i < cells; ++i)
                    show("\b \b", 3);
            }
        }
        if (one) break;
    }
    return end;
}

// The line discipline for typed-ahead bytes, which the terminal neither echoed nor edited: the
// queue's first line of them is echoed and edited as the terminal would have done had they been
// typed at the reply, with its erase, kill, word erase and end-of-file characters. When the
// bytes typed ahead hold no end of the line, the rest of it is typed at the prompt: it is read in
// key mode and edited here too, so that the terminal's erase reaches the characters typed ahead
// as it reaches its own. The edited line then leads the queue, and the typed-ahead bytes after
// it follow. False when the reply ends with no byte: the end-of-file character at the start of
// the line, or the end of input.
bool editline() {
    termios modes;
    if (posixsys.tcgetattr(STDIN_FILENO, &modes) != 0) {
        qraw = qtail; // no terminal to ask: the bytes go to the reply as they are
        return true;
    }
    const editing e = rulesof(modes);
    std::size_t w = qhead;
    std::size_t r = qhead;
    bool inkeymode = false;
    bool ended = false;
    for (;;) {
        while (r < qtail && !ended) {
            const unsigned char c = queue[r++];
            if (c == e.erase || c == e.kill || c == e.werase) {
                w = rubout(e, c, qhead, w);
            } else if (c == e.eof) {
                ended = true; // the line so far, without a line end
            } else if (c == '\n') {
                if (e.echo || e.echonl) show("\n", 1);
                queue[w++] = c;
                ended = true;
            } else {
                if (e.echo) echochar(e, c);
                queue[w++] = c;
            }
        }
        if (ended) break;
        // Every typed-ahead byte is in the line, which leads the queue alone from here; the
        // reads that follow go after it.
        if (qhead > 0) {
            std::memmove(queue, queue + qhead, w - qhead);
            w -= qhead;
            qhead = 0;
        }
        r = qtail = w;
        // A line as long as the queue goes to the reply as it is, and its rest after it.
        if (qtail == QUEUESIZE) break;
        if (!inkeymode) {
            if (!keymodeson()) break;
            inkeymode = true;
        }
        if (fill(-1, true) <= 0) break; // at the end of input the line ends where it is
    }
    std::memmove(queue + w, queue + r, qtail - r);
    qtail -= r - w;
    qraw = w;
    if (inkeymode) keymodesoff();
    const bool empty = qhead == w;
    if (qhead == qtail) qhead = qraw = qtail = 0;
    return !empty;
}

} // namespace

// One key with echo and line editing off and the signal keys kept, the terminal's own modes
// back before returning. TCSANOW rather than TCSAFLUSH, so typed-ahead input is never dropped,
// and whatever arrived with the key is taken into the queue as typed ahead: the terminal would
// otherwise hand it to the next line read as one line, unechoed and unedited.
int termkey() {
    if (!keymodeson()) {
        int b = keybyte(-1);
        return b < 0 ? KEY_EOF : b;
    }
    int k = keybyte(-1);
    if (k == ESC) k = afterescape(escbyte);
    // A key that came with more behind it is a paste or keys typed ahead: the rest of such a
    // burst, which the terminal may hand over in parts, is read while key mode keeps it
    // unechoed, as long as it keeps coming and the queue has room.
    if (qhead < qtail)
        while (fill(ESCWAIT_MS, true) > 0) {
        }
    keymodesoff();
    return k < 0 ? KEY_EOF : k;
}

// A reply byte on a terminal: the rest of a line already edited, else a line edited here from
// the typed-ahead bytes (and those that the terminal held back, and whatever is typed after
// them until the line ends), else a line read in the terminal's own modes, with its own editing
// and echo. A read that gives nothing (Ctrl-D at the start of a line) ends only this reply.
int termreply() {
    if (qhead < qraw) return take();
    if (qraw < qtail || heldback) {
        if (!editline()) return EOF;
        if (qhead < qtail) return take();
    }
    const int n = fill(-1, false);
    if (n <= 0) return EOF;
    return take();
}

namespace {

// The stdin stream holds bytes already read, so that the next getc returns at once. Only glibc's
// stream is looked into; elsewhere the stream counts as empty, which costs a flush at most.
// What the look buys, measured on a piped session of 2,000 searches: 288 system calls in place
// of 19,476 (a poll for every byte read), about 220 instructions per search.
bool streambuffered() {
#ifdef __GLIBC__
    return stdin->_IO_read_ptr < stdin->_IO_read_end;
#else
    return false;
#endif
}

} // namespace

bool inputwaits() {
    if (isterm(stdin) ? qhead < qtail : streambuffered()) return false;
    // A stream without a descriptor cannot be asked: flushing costs nothing there.
    const int fd = fileno(stdin);
    if (fd < 0) return true;
    pollfd p{fd, POLLIN, 0};
    // Ready, at its end or failed: the read will not wait.
    return posixsys.poll(&p, 1, 0) <= 0;
}

// Asked of the system once for each standard stream: the answer stays the same for the whole
// run, and asking again would cost a system call per key. A stream without a descriptor
// (fmemopen, fopencookie) is never a terminal.
bool isterm(std::FILE* f) {
    constexpr int NSTD = 3; // standard input, output and error
    static signed char answer[NSTD] = {-1, -1, -1};
    const int fd = fileno(f);
    if (fd < 0) return false;
    if (fd >= NSTD) return posixsys.isatty(fd) == 1;
    if (answer[fd] < 0) answer[fd] = posixsys.isatty(fd) == 1 ? 1 : 0;
    return answer[fd] == 1;
}
