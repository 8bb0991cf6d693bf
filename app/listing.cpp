// The listing of a search: the one format of a record's line, the lines kept from one listing
// to the next, and the block that gathers the output.
#include "app/listing.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "table/table.h"

namespace {

// How names are written. A terminal acts on the control characters in a name (a title set, a
// screen cleared mid-listing), so there each is shown as "?", as ls shows file names; a pipe
// or a file gets the table's bytes.
enum class namemode : unsigned char { UNASKED, RAW, MASKED };
namemode names = namemode::UNASKED;

bool isctrl(unsigned char c) {
    return c < 32 || c == 127;
}

// A listed line depends on nothing but its record, its index and the name mode, and formatting
// its four numbers is most of a search's time; so each record's line is formatted the first
// time it is listed and copied whole from then on. The record's bytes are kept beside the
// line, so a record that changes under it (a table loaded anew) never gets a stale line.
// What it buys (bench/instructions.py, the shipped table): a search of a piped session, prompts
// and listing included, takes 5,300 instructions against 57,600 when every line is formatted.
//
// A kept line has numbers of up to 9 integer digits: "499:  " (6), the name (12), four times
// ", " and 9 + 1 + 4 digits (64), the line end and the terminator. A longer line is not kept.
constexpr std::size_t LINESIZE = 6 + NAMELEN + 4 * (2 + 14) + 1 + 1;

// Longest listed line: "499:  " and a name as above, and four numbers each after ", " with
// up to 309 integer digits (DBL_MAX), a sign and four decimals, then the line end and the
// terminator; so every line, kept or not, is formatted into a buffer and written whole.
constexpr std::size_t LONGLINE = 6 + NAMELEN + 4 * (2 + 1 + 309 + 5) + 1 + 1;
static_assert(LONGLINE <= OUTBLOCK, "any one line fits into an emptied block");

struct keptline {
    thread_rec rec; // the record the line was made from (compared byte by byte)
    int len;        // 0 while nothing is kept
    char text[LINESIZE];
};
keptline lines[MAXTHREADS];

// The same bytes in the whole record, padding included: -0.0 and 0.0 print differently, a NaN is
// equal to itself here. Bytes after a name's terminator or in the padding count too, which can
// only make a line be formatted once more than needed, never kept when it is stale.
bool samerec(const thread_rec& a, const thread_rec& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The one format of a listed line; its length, or a negative number when it does not fit.
int formatline(char* buf, std::size_t size, int i, const thread_rec& r) {
    char shown[sizeof r.name]; // the name as written, bounded by its field
    int len = 0;
    for (; len < NAMELEN && r.name[len] != '\0'; ++len) {
        const unsigned char c = static_cast<unsigned char>(r.name[len]);
        shown[len] = names == namemode::MASKED && isctrl(c) ? '?' : r.name[len];
    }
    const int n = std::snprintf(buf, size, "%3d:  %.*s, %.4lf, %.4lf, %.4lf, %.4lf\n", i, len,
                                shown, r.diam_in, r.pitch_tpi, r.diam_mm, r.pitch_mm);
    return n < 0 || static_cast<std::size_t>(n) >= size ? -1 : n;
}

// The listing is gathered in the block and handed to the output stream in one call per search
// (or per block, for a long one) rather than one call per line. The write calls stay the same
// either way, since the stream's own buffer gathers them too (249 for 2,000 searches into a
// file); what the block buys is the stream's per-call work: 5,300 instructions per search
// against 5,900 with one fwrite per line (bench/instructions.py).
void flush(listing& l) {
    if (l.len > 0) std::fwrite(l.text, 1, l.len, stdout);
    l.len = 0;
}

// Adds n bytes, n at most LONGLINE, so that they always fit once the block is flushed.
void put(listing& l, const char* s, std::size_t n) {
    if (n > sizeof l.text - l.len) flush(l);
    std::memcpy(l.text + l.len, s, n);
    l.len += n;
}

} // namespace

void masknames(bool on) {
    const namemode mode = on ? namemode::MASKED : namemode::RAW;
    if (mode == names) return;
    names = mode;
    for (keptline& k : lines)
        k.len = 0;
}

void startlisting(listing& l) {
    if (names == namemode::UNASKED) masknames(outterm());
    static constexpr char HEADING[] = "\nName, diam (in), pitch (tpi), diam (mm), pitch (mm)\n\n";
    static_assert(sizeof HEADING - 1 <= LONGLINE, "the heading is one of put's short texts");
    l.len = 0;
    put(l, HEADING, sizeof HEADING - 1);
}

void listrecord(listing& l, int i) {
    const thread_rec& r = threads[i];
    keptline& k = lines[i];
    if (k.len == 0 || !samerec(k.rec, r)) {
        k.len = 0;
        const int n = formatline(k.text, sizeof k.text, i, r);
        if (n <= 0) {
            // Too long to keep: formatted anew every time it is listed.
            char line[LONGLINE];
            const int m = formatline(line, sizeof line, i, r);
            if (m > 0) put(l, line, static_cast<std::size_t>(m));
            return;
        }
        std::memcpy(&k.rec, &r, sizeof r); // the padding too, which samerec compares
        k.len = n;
    }
    put(l, k.text, static_cast<std::size_t>(k.len));
}

void endlisting(listing& l) {
    flush(l);
}
