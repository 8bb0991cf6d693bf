// The terminal adapter's primitives on POSIX: the screen set-up as ECMA-48 control sequences and
// the one-key reader over termios, poll and read on file descriptor 0, with signal handlers that
// give the terminal its own modes back on every way out of a key wait.
#include "platform/console.h"
#include "platform/primitives.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bright yellow text, green background, then erase the whole screen and home the cursor. The
// colours come first so the erased cells take the green background. 33 is the ECMA-48 yellow;
// the 93 after it (bright yellow) wins where the terminal knows it and is ignored where not.
constexpr char SCREENSEQ[] = "\033[33;93;42m\033[2J\033[H";

constexpr int ESC = KEY_ESC;
constexpr int TIMEOUT = -2; // readbyte: nothing arrived within the wait

// How long the rest of an escape sequence may take after its ESC. A terminal writes a cursor or
// function key's sequence in one go, so tens of milliseconds separate it from a lone Escape
// with room for a slow link, yet stay below what a person notices.
constexpr int ESCWAIT_MS = 40;

// Most bytes read for one escape sequence after its ESC; the longest keys (modified function
// keys such as ESC [ 1 5 ; 5 ~) take under ten, and the bound keeps a stream of junk finite.
constexpr int MAXSEQ = 32;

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
    tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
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
    tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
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
    if (keymodeon) tcsetattr(STDIN_FILENO, TCSANOW, &keymodes);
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
        tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    }
}

// One byte straight from fd 0, so that nothing is pulled into a buffer that the stdin stream
// would not see. Waits at most waitms (-1: for ever); TIMEOUT when nothing came, KEY_EOF at end
// of input or on an error.
int readbyte(int waitms) {
    for (int i = 0; i < MAXRETRY; ++i) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int r = poll(&p, 1, waitms);
        if (r < 0) {
            if (errno == EINTR) continue;
            return KEY_EOF;
        }
        if (r == 0) return TIMEOUT;
        unsigned char b = 0;
        ssize_t n = read(STDIN_FILENO, &b, 1);
        if (n == 1) return b;
        if (n == 0) return KEY_EOF;
        if (errno != EINTR && errno != EAGAIN) return KEY_EOF;
    }
    return KEY_EOF;
}

// After an ESC: a lone Escape gives 27; a cursor or function key's sequence (CSI: ESC [, or
// SS3: ESC O, each up to its final byte) or an Alt-chord (ESC and one byte) is read whole and
// gives 0, which is no option.
int afterescape() {
    int b = readbyte(ESCWAIT_MS);
    if (b == TIMEOUT || b == KEY_EOF) return ESC;
    // Some terminals send Alt with a cursor key as an extra ESC in front of the sequence.
    for (int i = 0; b == ESC && i < MAXSEQ; ++i)
        b = readbyte(ESCWAIT_MS);
    if (b == TIMEOUT || b == KEY_EOF) return ESC;
    if (b != '[' && b != 'O') return 0;
    // Parameter and intermediate bytes (0x20..0x3F) run up to one final byte (0x40..0x7E).
    for (int i = 0; i < MAXSEQ; ++i) {
        b = readbyte(ESCWAIT_MS);
        if (b < 0x20 || b > 0x3F) break;
    }
    return 0;
}

// One key with echo and line editing off and the signal keys kept, the terminal's own modes
// back before returning. TCSANOW rather than TCSAFLUSH, so typed-ahead input is never dropped.
// Reading fd 0 past the stdin stream skips nothing: on a terminal in its own (canonical) modes
// each read hands the stream one line at most, and the value prompts consume whole lines.
} // namespace

int termkey() {
    termios own;
    if (tcgetattr(STDIN_FILENO, &own) != 0) {
        int b = readbyte(-1);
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
    tcsetattr(STDIN_FILENO, TCSANOW, &keymodes);
    int k = readbyte(-1);
    if (k == ESC) k = afterescape();
    // Cleared first, so a resume that slips in between cannot bring the key modes back.
    keymodeon = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &ownmodes);
    disarm();
    return k < 0 ? KEY_EOF : k;
}

// Asked of the system once for each standard stream: the answer stays the same for the whole
// run, and asking again would cost a system call per key. A stream without a descriptor
// (fmemopen, fopencookie) is never a terminal.
bool isterm(std::FILE* f) {
    constexpr int NSTD = 3; // standard input, output and error
    static signed char answer[NSTD] = {-1, -1, -1};
    const int fd = fileno(f);
    if (fd < 0) return false;
    if (fd >= NSTD) return isatty(fd) == 1;
    if (answer[fd] < 0) answer[fd] = isatty(fd) == 1 ? 1 : 0;
    return answer[fd] == 1;
}

void paintscreen() {
    std::fputs(SCREENSEQ, stdout);
    std::fflush(stdout);
}
