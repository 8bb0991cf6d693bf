// A stand-in terminal on standard input for the POSIX console's system calls (the table of
// platform/posixcalls.h), shared by the key reader's tests and its property fuzz target: its
// buffer, its modes, its own line editing and echo, as Linux's terminal line discipline does them.
#pragma once

#include "platform/posixcalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace faketty {

// What the terminal's own buffer holds, as Linux's: the rest waits outside it.
constexpr std::size_t TERMBUF = 4096;

// Input comes in bursts: the next one arrives only when the reader waits without a bound (a
// bounded wait, such as the one for the rest of an escape sequence, sees only what has arrived),
// unless the bursts are the pieces of one paste, which come within any wait that has a time. Its
// buffer holds TERMBUF bytes; the rest of a burst waits to enter it until a read makes room. A
// byte entering goes through the input processing of the modes in force (a carriage return made a
// line feed) and, with line editing on, through the line discipline, which echoes and edits the
// line being typed and hands it over whole at its end (or at the end-of-file character, which
// hands over what the line holds, nothing at the start of a line). Without line editing a byte is
// readable at once, echoed if echo is on. Bytes that entered without line editing and are still
// unread when line editing comes back form one line, however many line ends they hold, as Linux
// hands them over. After the last burst, input is at its end.
struct terminal {
    std::deque<std::string> bursts;
    std::string waiting;          // arrived, not yet in the buffer
    std::string pending;          // in the buffer, readable
    std::deque<std::size_t> cuts; // with line editing: the length of each read that pending holds
    std::string line;             // with line editing: the line being typed, not readable yet
    bool pieces = false;          // bursts come within a bounded wait too
    std::size_t undercount = 0;   // bytes that the count of held bytes leaves out
    termios modes{};              // in force
    std::string screen;           // everything shown: the terminal's echo and the reader's
    long outatread = -1;          // the bytes of standard output at the last wait, -1: none
    int waits = 0;                // reads that waited
    std::string waitedin;         // for each of them, in line editing (l) or without it (k)
    int strays = 0;               // calls on another descriptor than standard input's

    bool canon() const { return (modes.c_lflag & ICANON) != 0; }
    bool lflag(tcflag_t f) const { return (modes.c_lflag & f) != 0; }
    bool readable() const { return canon() ? !cuts.empty() : !pending.empty(); }

    // Whether c is the special character at index i of the modes, which is not disabled.
    bool is(unsigned char c, int i) const {
        return modes.c_cc[i] != _POSIX_VDISABLE && c == modes.c_cc[i];
    }

    static bool cntrl(unsigned char c) { return c < 0x20 || c == 0x7f; }

    // A byte of a word for the word erase: Linux's own ctype, where the Latin-1 letters (which
    // include every UTF-8 lead byte from 0xC3 on) are letters.
    static bool wordbyte(unsigned char c) {
        if (c >= 0xc0) return c != 0xd7 && c != 0xf7;
        return c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }

    bool continues(unsigned char c) const {
        return (modes.c_iflag & IUTF8) != 0 && (c & 0xc0) == 0x80;
    }

    // A control character echoed as ^X under ECHOCTL, all else as itself.
    void echo(unsigned char c) {
        if (lflag(ECHOCTL) && cntrl(c) && c != '\t') {
            screen += '^';
            screen += static_cast<char>(c ^ 0x40);
        } else {
            screen += static_cast<char>(c);
        }
    }

    void handover(const std::string& s) {
        pending += s;
        cuts.push_back(s.size());
    }

    // The erase, word erase or kill character c on the line being typed, as Linux's eraser.
    void rubout(unsigned char c) {
        if (line.empty()) return;
        const bool one = is(c, VERASE);
        const bool word = !one && is(c, VWERASE);
        if (!one && !word) {
            if (!lflag(ECHO)) {
                line.clear();
                return;
            }
            if (!lflag(ECHOK) || !lflag(ECHOKE) || !lflag(ECHOE)) {
                line.clear();
                echo(c);
                if (lflag(ECHOK)) screen += '\n';
                return;
            }
        }
        int alnums = 0;
        while (!line.empty()) {
            std::size_t head = line.size();
            unsigned char d = 0;
            do {
                d = static_cast<unsigned char>(line[--head]);
            } while (continues(d) && head > 0);
            if (continues(d)) break;
            if (word) {
                if (wordbyte(d))
                    ++alnums;
                else if (alnums > 0)
                    break;
            }
            line.resize(head);
            if (lflag(ECHO)) {
                if (one && !lflag(ECHOE)) {
                    echo(modes.c_cc[VERASE]);
                } else {
                    if (cntrl(d) && lflag(ECHOCTL)) screen += "\b \b";
                    if (!cntrl(d) || lflag(ECHOCTL)) screen += "\b \b";
                }
            }
            if (one) break;
        }
    }

    // One byte into the buffer through the modes in force.
    void receive(unsigned char c) {
        if ((modes.c_iflag & ICRNL) != 0 && c == '\r') c = '\n';
        if (!canon()) {
            if (lflag(ECHO)) {
                if (c == '\n')
                    screen += '\n';
                else
                    echo(c);
            }
            pending += static_cast<char>(c);
            return;
        }
        if (is(c, VERASE) || is(c, VKILL) || (lflag(IEXTEN) && is(c, VWERASE))) {
            rubout(c);
            return;
        }
        if (is(c, VEOF)) {
            handover(line);
            line.clear();
            return;
        }
        if (c == '\n') {
            if (lflag(ECHO) || lflag(ECHONL)) screen += '\n';
            handover(line + '\n');
            line.clear();
            return;
        }
        if (lflag(ECHO)) echo(c);
        line += static_cast<char>(c);
    }

    // Arrived bytes into the buffer, as far as it has room.
    void enter() {
        std::size_t n = 0;
        while (n < waiting.size() && pending.size() + line.size() < TERMBUF)
            receive(static_cast<unsigned char>(waiting[n++]));
        waiting.erase(0, n);
    }

    void arrive() {
        waiting += bursts.front();
        bursts.pop_front();
        enter();
    }

    // A change of modes: what line editing holds becomes readable without it, and what is
    // readable without it becomes one line when it comes back.
    void setmodes(const termios& m) {
        const bool was = canon();
        modes = m;
        if (was && !canon()) {
            pending += line;
            line.clear();
            cuts.clear();
        } else if (!was && canon()) {
            cuts.clear();
            if (!pending.empty()) cuts.push_back(pending.size());
        }
    }

    std::size_t read(void* buf, std::size_t count) {
        std::size_t n = std::min(count, pending.size());
        if (canon()) {
            if (cuts.empty()) return 0;
            n = std::min(count, cuts.front());
            cuts.front() -= n;
            if (cuts.front() == 0) cuts.pop_front();
        }
        std::memcpy(buf, pending.data(), n);
        pending.erase(0, n);
        enter();
        return n;
    }
};

inline terminal term;

// The size of what standard output has written to its descriptor so far.
inline long outsize() {
    struct stat st {};
    return fstat(STDOUT_FILENO, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// A wait without a bound lasts until the line discipline has something readable, however many
// bursts that takes.
inline void mine(int fd) {
    if (fd != STDIN_FILENO) ++term.strays;
}

inline int poll(pollfd* fds, nfds_t nfds, int timeout) {
    if (nfds != 1) ++term.strays;
    mine(fds[0].fd);
    if (!term.readable() && !term.bursts.empty()) {
        if (timeout == 0 || (timeout > 0 && !term.pieces)) return 0;
        ++term.waits;
        term.waitedin += term.canon() ? 'l' : 'k';
        term.outatread = outsize();
        while (!term.readable() && !term.bursts.empty())
            term.arrive();
    }
    // At its end a read gives 0 at once.
    fds[0].revents = term.readable() ? POLLIN : POLLHUP;
    return 1;
}

inline ssize_t read(int fd, void* buf, std::size_t count) {
    mine(fd);
    return static_cast<ssize_t>(term.read(buf, count));
}

// The echo goes to the terminal.
inline ssize_t write(int fd, const void* buf, std::size_t count) {
    mine(fd);
    term.screen.append(static_cast<const char*>(buf), count);
    return static_cast<ssize_t>(count);
}

inline int tcgetattr(int fd, termios* modes) {
    mine(fd);
    *modes = term.modes;
    return 0;
}

// TCSAFLUSH drops what has arrived unread, as the terminal does.
inline int tcsetattr(int fd, int when, const termios* modes) {
    mine(fd);
    if (when == TCSAFLUSH) {
        term.pending.clear();
        term.cuts.clear();
        term.line.clear();
    }
    term.setmodes(*modes);
    return 0;
}

inline int inqueue(int fd, int* count) {
    mine(fd);
    const std::size_t n = term.pending.size() + term.line.size();
    *count = static_cast<int>(n - std::min(n, term.undercount));
    return 0;
}

// Standard input is the terminal; standard output is not, so the reader shows typed-ahead bytes
// on the terminal itself (fd 0), where the stand-in keeps them.
inline int isatty(int fd) {
    if (fd == STDIN_FILENO) return 1;
    errno = ENOTTY;
    return 0;
}

// A terminal's modes as `stty sane` leaves them, with the given erase character: line editing,
// echo with visual erase and kill, control characters echoed as ^X, the word erase, signals,
// carriage return read as line feed, UTF-8 input.
inline termios sane(unsigned char erase) {
    termios t{};
    t.c_iflag = ICRNL | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ECHOKE | ECHOCTL | ISIG | IEXTEN;
    t.c_cc[VERASE] = erase;
    t.c_cc[VKILL] = 0x15;   // Ctrl-U
    t.c_cc[VWERASE] = 0x17; // Ctrl-W
    t.c_cc[VEOF] = 0x04;    // Ctrl-D
    t.c_cc[VMIN] = 1;
    return t;
}

// The stand-in's calls in place of the system's.
inline posixcalls calls() {
    return {poll, read, write, tcgetattr, tcsetattr, isatty, inqueue};
}

} // namespace faketty
