// The record parser: finds the data section of BOLTSPEC.DAT between its marker lines and fills
// the table from the fixed-column record lines, each number from its own columns: the reading
// of one opened file.
#include <cstdio>
#include <cstring>

#include "table/datatext.h"
#include "table/forms.h"
#include "table/records.h"
#include "table/table.h"
#include "valio/chars.h"
#include "valio/decimal.h"

namespace {

constexpr int FIELDBUF = 7 + 1; // widest numeric field (diameter in mm) and its terminator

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
    return readdouble(text);
}

void fillrecord(thread_rec& r, const char* line) {
    const int len = static_cast<int>(std::strlen(line));
    fieldtext(line, len, F_NAME, r.name, sizeof r.name);
    r.diam_in = numfield(line, len, F_DIAM_IN);
    r.diam_mm = numfield(line, len, F_DIAM_MM);
    r.pitch_tpi = numfield(line, len, F_PITCH_TPI);
    r.pitch_mm = numfield(line, len, F_PITCH_MM);
}

void cleartable() {
    for (thread_rec& r : threads)
        r = thread_rec{};
    std::memset(recform, 0, sizeof recform);
    forms[0] = thread_form{};
    nforms = 1;
    nthreads = 0;
    ++tableserial;
}

// Fills the table from f: LOADED at the end line or the end of the file, UNREADABLE when a read
// error came first (the records read before it are left in the table), OVERFULL when a record
// line arrives with the table full.
loadresult readtable(std::FILE* f) {
    // Start from an empty table so that the records past nthreads are zero on every load.
    cleartable();

    textin in{f};
    char line[PIECELEN + 1]; // one piece and its terminator
    bool indata = false;
    // The form that the next records take: 0 (unknown) until a form line. The newest form that
    // no record has taken yet is written over by the next form line, so every form but the
    // newest has records.
    int form = 0;
    bool newestused = false;
    while (nextpiece(in, line)) {
        trim(line);
        if (std::strstr(line, "STARTOFDATA") != nullptr) {
            indata = true;
            continue;
        }
        if (!indata) continue;
        if (std::strstr(line, "ENDOFDATA") != nullptr) break;
        if (line[0] == '\0') continue;
        if (line[0] == ';') {
            thread_form f;
            if (readformline(line, f)) {
                if (!f.known) {
                    form = 0;
                } else {
                    if (nforms == 1 || newestused) {
                        ++nforms;
                        newestused = false;
                    }
                    form = nforms - 1;
                    forms[form] = f;
                }
            }
            continue;
        }
        if (nthreads >= MAXTHREADS) return OVERFULL;
        fillrecord(threads[nthreads], line);
        recform[nthreads] = static_cast<unsigned short>(form);
        if (form != 0) newestused = true;
        ++nthreads;
    }
    return in.failed ? UNREADABLE : LOADED;
}

} // namespace

loadresult loadfile(std::FILE* f) {
    const loadresult r = readtable(f);
    if (r == UNREADABLE) cleartable();
    return r;
}
