// Fuzz target: the POSIX key and reply readers, through the table of their system calls, on the
// stand-in terminal of the key tests (tests/platform/faketerm.h), under the whole menu loop. The
// same keys (from tests/common/keys.txt) are typed once ahead, as one burst with the first menu
// key, once one key per read, and once partly ahead and the rest one key per read (the rest of a
// line typed at its prompt, say); the program's output and the terminal's screen must agree, and
// the terminal's modes be as they were. The first two bytes pick the terminal's modes (and
// whether many keys may follow); each byte after them is a key, by its low seven bits, and the
// first with its high bit set is the first key typed after the burst. (Keys typed in one go
// while a reply is read in the terminal's own modes, past that reply's end, are echoed by the
// terminal itself: no reader of the line can take that back, so the keys after the burst come
// one at a time.)
#include "app/menu.h"
#include "fuzz/harness.h"
#include "platform/console.h"
#include "table/loader.h"
#include "table/table.h"
#include "tests/platform/faketerm.h"
#include "valio/valio.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzzh::check;

constexpr char TABLE[] = "STARTOFDATA\n"
                         "#6-32 UNC   0.1380  3.50520 32.000 0.7938\n"
                         "1/4-20 UNC  0.2500  6.35000 20.000 1.2700\n"
                         "M6x1.0      0.2362  6.00000 25.400 1.0000\n"
                         "M3x0.5      0.1181  3.00000 50.800 0.5000\n"
                         "ENDOFDATA\n";

// Most bytes of keys taken from one input that asks for many (two mode bits): more than the
// reader's queue holds, so that the terminal holds some back from a burst, but no more than the
// queue and the terminal's buffer together, so that none is still outside the terminal when its
// own modes come back (whether it then enters before or after the change is the machine's
// timing, not the property's). Other inputs stay within an eighth of the terminal's buffer, and
// run faster.
constexpr std::size_t MAXBYTES = 3 * faketty::TERMBUF - 16;
constexpr std::size_t FEWBYTES = faketty::TERMBUF / 8;
// Longest run of key bytes without a line end, past which one is typed: a terminal's line holds
// at most a buffer's worth, and a line cut short (which the reader never does) is not the
// property's either.
constexpr std::size_t MAXLINE = faketty::TERMBUF / 4;

// Typed after the input's keys, so that a run ends at the quit key rather than at the end of
// input: a line left open there is handed over by the reader and dropped by a terminal hung up.
const std::vector<std::string> TAIL = {"\r", "\r", "q"};

std::vector<std::string> keytable;

void loadkeys() {
    std::FILE* f = std::fopen(THREADFIND_KEYS, "r");
    if (!f) fuzzh::fail("the key table " THREADFIND_KEYS " opens");
    char line[256]; // far longer than a key's line
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n') continue;
        std::string key;
        char* p = std::strchr(line, ' ');
        while (p && *p) {
            char* end = nullptr;
            const unsigned long b = std::strtoul(p, &end, 16);
            if (end == p) break;
            key += static_cast<char>(b);
            p = end;
        }
        check(!key.empty(), "every key of the table sends a byte");
        keytable.push_back(key);
    }
    std::fclose(f);
    check(keytable.size() > 1 && keytable.back() == "\x1b", "the key table ends with Escape");
}

termios modesof(unsigned char a, unsigned char b) {
    termios t = faketty::sane((a & 0x40) != 0 ? 0x08 : 0x7f);
    const tcflag_t flags[] = {ECHOCTL, ECHOE, ECHOK, ECHOKE, IEXTEN};
    for (int i = 0; i < 5; ++i)
        if ((a & (1 << i)) == 0) t.c_lflag &= ~flags[i];
    if ((a & 0x20) == 0) t.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
    if ((a & 0x80) != 0) t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    if ((b & 1) != 0) t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    if ((b & 2) != 0) t.c_lflag |= ECHONL;
    return t;
}

bool samemodes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct seen {
    std::string out;
    std::string screen;
};

seen session(const std::vector<std::string>& bursts, const termios& modes) {
    faketty::term = faketty::terminal{};
    faketty::term.modes = modes;
    faketty::term.bursts.assign(bursts.begin(), bursts.end());
    fuzzh::sink out;
    {
        fuzzh::swapio io(nullptr, &out);
        menuloop();
    }
    check(samemodes(faketty::term.modes, modes), "the terminal's own modes back after the run");
    check(faketty::term.strays == 0, "every call on the terminal's descriptor");
    seen s{out.kept, faketty::term.screen};
    // What the quit key left in the reader's queue is read to the end, so that it reaches no
    // other run.
    faketty::term.bursts.clear();
    for (int i = 0; i < 100000 && readkey() != KEY_EOF; ++i) {
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzh::source src{reinterpret_cast<const unsigned char*>(TABLE), sizeof TABLE - 1};
    std::FILE* f = fuzzh::openread(src);
    check(loadfile(f) == LOADED, "the small table loads");
    std::fclose(f);
    loadkeys();
    posixsys = faketty::calls();
    setvinreader(replybyte);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const termios modes = modesof(data[0], data[1]);
    // Every key of the table but its last, Escape: typed ahead with keys after it, an Escape
    // is the start of an Alt chord, as on any terminal.
    const std::size_t nkeys = keytable.size() - 1;
    const std::size_t most = (data[1] & 0x0c) == 0x0c ? MAXBYTES : FEWBYTES;
    std::vector<std::string> keys;
    std::vector<std::string> split{""}; // the burst typed ahead, then one key per read
    std::size_t bytes = 0;
    std::size_t linebytes = 0;
    auto type = [&keys, &split, &bytes, &linebytes](const std::string& k, bool after) {
        keys.push_back(k);
        if (after || split.size() > 1)
            split.push_back(k);
        else
            split.back() += k;
        bytes += k.size();
        linebytes = k == "\r" || k == "\n" ? 0 : linebytes + k.size();
    };
    for (std::size_t i = 2; i < size; ++i) {
        const std::string& k = keytable[(data[i] & 0x7f) % nkeys];
        if (bytes + k.size() + 1 + TAIL.size() > most) break;
        if (linebytes + k.size() > MAXLINE) type("\r", false);
        type(k, (data[i] & 0x80) != 0);
    }
    for (const std::string& k : TAIL)
        type(k, false);
    std::string all;
    for (const std::string& k : keys)
        all += k;
    const seen slow = session(keys, modes);
    const seen ahead = session({all}, modes);
    check(ahead.out == slow.out, "the same output, typed ahead or one key at a time");
    check(ahead.screen == slow.screen, "the same screen, typed ahead or one key at a time");
    const seen partly = session(split, modes);
    check(partly.out == slow.out, "the same output, partly typed ahead or one key at a time");
    check(partly.screen == slow.screen, "the same screen, partly typed ahead or one key at a time");
    return 0;
}
