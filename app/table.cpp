// The thread table and its loader: reads BOLTSPEC.DAT as the platform's text mode does, cuts
// it into 80-character pieces, finds the data section between its markers and fills the table
// from the fixed-column record lines.
#include "app/table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/decimal.h"
#include "platform/exepath.h"
#include "valio/chars.h"

thread_rec threads[MAXTHREADS];
int nthreads;
unsigned tableserial;

namespace {

constexpr int PIECELEN = 80;    // characters of one piece, its line feed counted
constexpr int CTRLZ = 26;       // text-mode end of file
constexpr int FIELDBUF = 7 + 1; // widest numeric field (diameter in mm) and its terminator
// A full path name as Linux's PATH_MAX bounds it, terminator included; a longer one counts
// as no installed table.
constexpr std::size_t PATHBUF = 4096;

// The installed table's folder relative to the program's own, with its trailing separator:
// the install layout's, given by the build.
constexpr const char* TABLE_FROM_BIN = THREADFIND_TABLE_FROM_BIN;

// Column layout of a record line, counted from its first character after trimming.
struct field_pos {
    int start;
    int width;
};
constexpr field_pos F_NAME{0, NAMELEN};
constexpr field_pos F_DIAM_IN{12, 6};
constexpr field_pos F_DIAM_MM{20, 7};
constexpr field_pos F_PITCH_TPI{28, 6};
constexpr field_pos F_PITCH_MM{35, 6};
static_assert(F_DIAM_MM.width < FIELDBUF, "field buffer holds the widest numeric field");

// Bytes are taken from the stream a block at a time: one fread per block rather than a call per
// byte, with no stream lock per byte where the C library has one.
constexpr std::size_t BLOCKSIZE = 4096; // one stream buffer's worth

// Byte source with the platform's text-mode rules: CR directly before LF is dropped and a
// Ctrl-Z ends the file for good. A one-byte look-ahead replaces ungetc so that a CR that is
// not followed by LF keeps the byte after it.
struct textin {
    std::FILE* f;
    int ahead; // byte read past a lone CR, or EOF when none is held
    bool ended;
    bool failed;     // a read error came where the loader still wanted bytes
    std::size_t pos; // next byte of block
    std::size_t len; // bytes in block
    unsigned char block[BLOCKSIZE];
};

int rawnext(textin& in) {
    if (in.ahead != EOF) {
        int c = in.ahead;
        in.ahead = EOF;
        return c;
    }
    if (in.pos == in.len) {
        // Nothing more to read: the end of the file or a read error. The bytes of a block that
        // a read error cut short still count; the error matters only once the loader asks for
        // bytes past them, so an error beyond the end line or a Ctrl-Z is never met.
        in.len = std::fread(in.block, 1, sizeof in.block, in.f);
        in.pos = 0;
        if (in.len == 0) {
            in.failed = std::ferror(in.f) != 0;
            return EOF;
        }
    }
    return in.block[in.pos++];
}

int nextch(textin& in) {
    if (in.ended) return EOF;
    int c = rawnext(in);
    if (c == '\r') {
        int d = rawnext(in);
        if (d == '\n') {
            c = '\n';
        } else {
            in.ahead = d; // EOF here is kept as "nothing held", which is what it means
        }
    }
    if (c == CTRLZ || c == EOF) {
        // A read error ends the reading as the end of the file does, and as the text-mode end
        // mark does.
        in.ended = true;
        return EOF;
    }
    return c;
}

// Reads one piece of at most PIECELEN characters, ending after a line feed, into buf.
// False when nothing was left to read.
bool nextpiece(textin& in, char (&buf)[PIECELEN + 1]) {
    int n = 0;
    while (n < PIECELEN) {
        int c = nextch(in);
        if (c == EOF) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return n > 0;
}

// The characters of one field, cut short where the line ends; empty when the line ends
// before the field begins.
void fieldtext(const char* line, int len, field_pos fp, char* out, std::size_t outsize) {
    int n = 0;
    if (fp.start < len) {
        n = len - fp.start;
        if (n > fp.width) n = fp.width;
    }
    if (static_cast<std::size_t>(n) >= outsize) n = static_cast<int>(outsize) - 1;
    if (n > 0) std::memcpy(out, line + fp.start, static_cast<std::size_t>(n));
    out[n] = '\0';
}

// Length of the leading decimal number of s (white space before it included), 0 when there is
// none. Only plain decimal forms count, so a field such as "0x1A", "inf" or "nan" reads as 0
// whatever else the C library's strtod would accept.
std::size_t decimalprefix(const char* s) {
    std::size_t i = 0;
    while (isws(s[i]))
        ++i;
    if (s[i] == '+' || s[i] == '-') ++i;
    std::size_t digits = 0;
    for (; isdigit09(s[i]); ++i)
        ++digits;
    if (s[i] == '.')
        for (++i; isdigit09(s[i]); ++i)
            ++digits;
    if (digits == 0) return 0;
    std::size_t end = i;
    if (s[i] == 'e' || s[i] == 'E') {
        std::size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') ++j;
        if (isdigit09(s[j])) {
            while (isdigit09(s[j]))
                ++j;
            end = j;
        }
    }
    return end;
}

double numfield(const char* line, int len, field_pos fp) {
    char text[FIELDBUF];
    fieldtext(line, len, fp, text, sizeof text);
    text[decimalprefix(text)] = '\0';
    return decimalvalue(text);
}

void fillrecord(thread_rec& r, const char* line) {
    const int len = static_cast<int>(std::strlen(line));
    fieldtext(line, len, F_NAME, r.name, sizeof r.name);
    r.diam_in = numfield(line, len, F_DIAM_IN);
    r.diam_mm = numfield(line, len, F_DIAM_MM);
    r.pitch_tpi = numfield(line, len, F_PITCH_TPI);
    r.pitch_mm = numfield(line, len, F_PITCH_MM);
}

} // namespace

char* trim(char* s) {
    std::size_t len = std::strlen(s);
    while (len > 0 && isws(s[len - 1]))
        --len;
    s[len] = '\0';
    std::size_t lead = 0;
    while (lead < len && isws(s[lead]))
        ++lead;
    if (lead > 0) std::memmove(s, s + lead, len - lead + 1);
    return s;
}

namespace {

void cleartable() {
    for (thread_rec& r : threads)
        r = thread_rec{};
    nthreads = 0;
    ++tableserial;
}

} // namespace

namespace {

// Fills the table from f: LOADED at the end line or the end of the file, UNREADABLE when a read
// error came first (the records read before it are left in the table), OVERFULL when a record
// line arrives with the table full.
loadresult readtable(std::FILE* f) {
    // Start from an empty table so that the records past nthreads are zero on every load.
    cleartable();

    textin in{f, EOF, false, false, 0, 0, {}};
    char line[PIECELEN + 1]; // one piece and its terminator
    bool indata = false;
    while (nextpiece(in, line)) {
        trim(line);
        if (std::strstr(line, "STARTOFDATA") != nullptr) {
            indata = true;
            continue;
        }
        if (!indata) continue;
        if (std::strstr(line, "ENDOFDATA") != nullptr) break;
        if (line[0] == '\0' || line[0] == ';') continue;
        if (nthreads >= MAXTHREADS) return OVERFULL;
        fillrecord(threads[nthreads], line);
        ++nthreads;
    }
    return in.failed ? UNREADABLE : LOADED;
}

} // namespace

bool loadtable(std::FILE* f) {
    return readtable(f) != OVERFULL;
}

loadresult loadfile(std::FILE* f) {
    const loadresult r = readtable(f);
    if (r == UNREADABLE) cleartable();
    return r;
}

namespace {

loadresult loadpath(const char* path) {
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) return UNREADABLE;
    const loadresult r = loadfile(f);
    std::fclose(f);
    return r;
}

// The installed table's full path into buf; false when the program's folder is unknown or the
// path does not fit, which counts as no installed table.
bool installedtable(char* buf, std::size_t size) {
    if (!exedir(buf, size)) return false;
    const std::size_t used = std::strlen(buf);
    const int n = std::snprintf(buf + used, size - used, "%s%s", TABLE_FROM_BIN, DATAFILE);
    return n >= 0 && static_cast<std::size_t>(n) < size - used;
}

} // namespace

unsigned char readdata() {
    loadresult r = loadpath(DATAFILE);
    if (r == UNREADABLE) {
        char path[PATHBUF];
        if (installedtable(path, sizeof path)) r = loadpath(path);
    }
    if (r == OVERFULL) {
        std::printf("More than maximum (%d) data items in data file\n", MAXTHREADS);
        std::printf("\a");
        std::exit(1); // flushes and closes every stream still open
    }
    if (r == UNREADABLE) {
        std::printf("FAILED TO OPEN DATA FILE: %s\n", DATAFILE);
        std::printf("\a");
        return 1;
    }
    return 0;
}
