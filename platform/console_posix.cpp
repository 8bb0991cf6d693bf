// The terminal adapter's primitives on POSIX: the key and reply readers over termios, poll and
// read on file descriptor 0 through one input queue, with signal handlers that give the terminal
// its own modes back on every way out of a key wait. The screen set-up and the escape-sequence
// reader are the ECMA-48 ones shared with the browser build (ecma48.cpp).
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
// qraw on were read in key mode, or held back from it, so the terminal neither echoed nor
// edited them (typed ahead); the bytes before it are a reply line that the terminal's own line
// editing has handed over. Room for twice what the terminal's own buffer holds (TERMBUF, as
// Linux's: a line of 4095 bytes and its end), so that a paste as long as the longest line the
// terminal itself takes is read whole in key mode, still unechoed. A longer paste waits in the
// terminal until the queue has room again; what of it the terminal holds from key mode is
// counted (heldback).
constexpr std::size_t TERMBUF = 4096;
constexpr std::size_t QUEUESIZE = 2 * TERMBUF;
unsigned char queue[QUEUESIZE];
std::size_t qhead = 0;
std::size_t qraw = 0;
std::size_t qtail = 0;

// The bytes that the terminal still held from key mode when its own modes came back, counted
// just before, less those read since. It hands them over as one line, whatever line ends they
// hold, neither echoed nor edited: they are typed ahead like the ones before them. What comes
// after them the terminal has echoed and edited itself.
std::size_t heldback = 0;

// The next byte of the queue, which holds one.
int take() {
    const int b = queue[qhead++];
    if (qraw < qhead) qraw = qhead;
    if (qhead == qtail) qhead = qraw = qtail = 0;
    return b;
}

// Reads what fd 0 has into the queue's free end, after waiting at most waitms (-1: for ever).
// Bytes read in key mode, or held back from it (typed), count as typed ahead; the others must
// find the queue empty. The count read, TIMEOUT when nothing came, KEY_EOF at end of input or
// on an error; 0 when the queue is full.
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
        int r = posixsys.poll(&p, 1, waitms);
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

// Takes bytes held back from key mode into the queue, as many as it has room for. The terminal
// gives no more than their line in one read, and may give a few more than were counted: those
// came in key mode in the moment between the count and the change of modes.
void takeheld() {
    const int n = fill(0, true);
    if (n == 0) return; // no room yet
    const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : heldback;
    heldback -= got < heldback ? got : heldback;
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

// Whether a byte takes a cell on the screen when echoed; control bytes stay unseen.
bool printing(unsigned char c) {
    return c >= 0x20 && c != 0x7f;
}

// The line discipline for typed-ahead bytes, which the terminal neither echoed nor edited: the
// queue's first line of them (up to and with its line end, or all there are) is echoed and
// edited as the terminal would have done had they been typed at the reply: its erase character
// removes the character before it (a whole UTF-8 character where the terminal counts them so).
// The edited bytes then lead the queue, and the typed-ahead bytes after the line follow them.
void editline() {
    termios modes;
    if (posixsys.tcgetattr(STDIN_FILENO, &modes) != 0) {
        qraw = qtail; // no terminal to ask: the bytes go to the reply as they are
        return;
    }
    const bool canerase = (modes.c_lflag & ICANON) != 0 && modes.c_cc[VERASE] != _POSIX_VDISABLE;
    const bool utf8 = (modes.c_iflag & IUTF8) != 0;
    const bool echo = (modes.c_lflag & ECHO) != 0;
    std::size_t w = qhead;
    std::size_t r = qhead;
    while (r < qtail) {
        const unsigned char c = queue[r++];
        if (canerase && c == modes.c_cc[VERASE]) {
            if (w == qhead) continue;
            do {
                --w;
            } while (utf8 && w > qhead && (queue[w] & 0xC0) == 0x80);
            if (echo && (modes.c_lflag & ECHOE) != 0 && printing(queue[w])) show("\b \b", 3);
            continue;
        }
        if (echo && (printing(c) || c == '\n')) show(reinterpret_cast<const char*>(&c), 1);
        queue[w++] = c;
        if (c == '\n') break;
    }
    std::memmove(queue + w, queue + r, qtail - r);
    qtail -= r - w;
    qraw = w;
    if (qhead == qtail) qhead = qraw = qtail = 0;
}

} // namespace

// One key with echo and line editing off and the signal keys kept, the terminal's own modes
// back before returning. TCSANOW rather than TCSAFLUSH, so typed-ahead input is never dropped,
// and whatever arrived with the key is taken into the queue as typed ahead: the terminal would
// otherwise hand it to the next line read as one line, unechoed and unedited.
int termkey() {
    termios own;
    if (posixsys.tcgetattr(STDIN_FILENO, &own) != 0) {
        int b = keybyte(-1);
        return b < 0 ? KEY_EOF : b;
    }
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
    // Any bytes still held from an earlier wait now come as keys, typed ahead all the same.
    heldback = 0;
    int k = keybyte(-1);
    if (k == ESC) k = afterescape(escbyte);
    // A key that came with more behind it is a paste or keys typed ahead: the rest of such a
    // burst, which the terminal may hand over in parts, is read while key mode keeps it
    // unechoed, as long as it keeps coming and the queue has room.
    if (qhead < qtail)
        while (fill(ESCWAIT_MS, true) > 0) {
        }
    // Whatever the terminal still holds from key mode is counted: it hands it over after the
    // modes change, as one line, before anything typed from then on, to the reply reader.
    int held = 0;
    if (posixsys.inqueue(STDIN_FILENO, &held) == 0 && held > 0)
        heldback = static_cast<std::size_t>(held);
    // Cleared first, so a resume that slips in between cannot bring the key modes back.
    keymodeon = 0;
    posixsys.tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    disarm();
    return k < 0 ? KEY_EOF : k;
}

// A reply byte on a terminal: the rest of a line already edited, else the typed-ahead bytes
// (with those that the terminal held back, which it gives at once) through the line
// discipline, else a line read in the terminal's own modes, with its own editing and echo. A
// read that gives nothing (Ctrl-D at the start of a line) ends only this reply.
int termreply() {
    if (qhead == qtail && heldback > 0) takeheld();
    if (qhead < qtail && qhead == qraw) editline();
    if (qhead < qtail) return take();
    const int n = fill(-1, false);
    if (n <= 0) return EOF;
    return take();
}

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
