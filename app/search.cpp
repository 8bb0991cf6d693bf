// The search over the thread table: lists every record whose chosen dimension lies within an
// allowable error, in percent, of the entered value.
#include "app/search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/options.h"
#include "app/table.h"
#include "platform/console.h"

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
// A line with numbers of up to 9 integer digits: "499:  " (6), the name (12), four times
// ", " and 9 + 1 + 4 digits (64), the line end and the terminator. A longer line is not kept.
constexpr std::size_t LINESIZE = 6 + NAMELEN + 4 * (2 + 14) + 1 + 1;

// Longest listed line: "499:  " and a name as above, and four numbers each after ", " with
// up to 309 integer digits (DBL_MAX), a sign and four decimals, then the line end and the
// terminator; so every line, kept or not, is formatted into a buffer and written whole.
constexpr std::size_t LONGLINE = 6 + NAMELEN + 4 * (2 + 1 + 309 + 5) + 1 + 1;

struct cachedline {
    thread_rec rec; // the record the line was made from (compared field by field)
    int len;        // 0 while nothing is kept
    char text[LINESIZE];
};
cachedline lines[MAXTHREADS];

// A record's four numbers lie side by side, so one comparison covers them.
constexpr std::size_t NUMBYTES = 4 * sizeof(double);
static_assert(offsetof(thread_rec, pitch_mm) - offsetof(thread_rec, diam_in) ==
                  NUMBYTES - sizeof(double),
              "the numbers of a record follow each other");

// Same bytes in the name's field and the same bits in every number: -0.0 and 0.0 print
// differently, a NaN is equal to itself here. Bytes after a name's terminator count too, which
// can only make a line be formatted once more than needed, never kept when it is stale.
bool samerec(const thread_rec& a, const thread_rec& b) {
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 &&
           std::memcmp(&a.diam_in, &b.diam_in, NUMBYTES) == 0;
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

// The listing is gathered here and handed to the output stream in one call per search (or
// per block, for a long one) rather than one call per line.
constexpr std::size_t OUTBLOCK = 4096; // a few dozen lines; the longest line fits after a flush
static_assert(LONGLINE <= OUTBLOCK, "any one line fits into an emptied block");

struct outblock {
    std::size_t len;
    char text[OUTBLOCK];
};

void flushout(outblock& o) {
    if (o.len > 0) std::fwrite(o.text, 1, o.len, stdout);
    o.len = 0;
}

void put(outblock& o, const char* s, std::size_t n) {
    if (n > sizeof o.text - o.len) flushout(o);
    if (n > sizeof o.text) return; // never: every caller's text is bounded by LONGLINE
    std::memcpy(o.text + o.len, s, n);
    o.len += n;
}

void listline(outblock& o, int i) {
    const thread_rec& r = threads[i];
    cachedline& c = lines[i];
    if (c.len == 0 || !samerec(c.rec, r)) {
        c.len = 0;
        const int n = formatline(c.text, sizeof c.text, i, r);
        if (n <= 0) {
            // Too long to keep: formatted anew every time it is listed.
            char line[LONGLINE];
            const int m = formatline(line, sizeof line, i, r);
            if (m > 0) put(o, line, static_cast<std::size_t>(m));
            return;
        }
        c.rec = r;
        c.len = n;
    }
    // A kept line is copied as its whole slot, a fixed size that the compiler copies in a few
    // moves, and only its own length counted.
    if (sizeof o.text - o.len < sizeof c.text) flushout(o);
    std::memcpy(o.text + o.len, c.text, sizeof c.text);
    o.len += static_cast<std::size_t>(c.len);
}

// The records ordered by one field, so that a search finds its matches by binary search rather
// than by testing every record. Made at the first search on the field after the table is
// filled (tableserial), so that start-up and a quit without a search never pay for it. A NaN
// field matches nothing and has no place in the order.
struct ordering {
    double thread_rec::*field; // null while the slot is unused
    unsigned serial;           // tableserial when made
    int nrecs;                 // nthreads when made
    int count;                 // records in the order: those whose field is no NaN
    std::uint16_t at[MAXTHREADS];
};
static_assert(MAXTHREADS <= UINT16_MAX, "a record index fits into an order's entries");

constexpr int NFIELDS = 4; // the numbers of a record, one order each
ordering orders[NFIELDS];

const ordering& orderby(double thread_rec::*field) {
    ordering* o = &orders[0]; // a fifth field cannot be: the first slot is reused then
    for (ordering& s : orders) {
        if (s.field == field || s.field == nullptr) {
            o = &s;
            break;
        }
    }
    if (o->field == field && o->serial == tableserial && o->nrecs == nthreads) return *o;
    o->field = field;
    o->serial = tableserial;
    o->nrecs = nthreads;
    o->count = 0;
    for (int i = 0; i < nthreads; ++i) {
        const double f = threads[i].*field;
        if (!std::isnan(f)) o->at[o->count++] = static_cast<std::uint16_t>(i);
    }
    std::sort(o->at, o->at + o->count, [field](std::uint16_t a, std::uint16_t b) {
        return threads[a].*field < threads[b].*field;
    });
    return *o;
}

// The records between two places of an order, marked in a set of record indices so that they
// are listed in table order.
constexpr int MARKWORDS = (MAXTHREADS + 63) / 64;

// The index of the lowest bit set in a word that has one (a de Bruijn sequence's 64 distinct
// six-bit windows name the 64 places).
constexpr std::uint64_t DEBRUIJN = 0x03f79d71b4cb0a89u;
struct bitplaces {
    unsigned char at[64];
};
constexpr bitplaces makeplaces() {
    bitplaces p{};
    for (int i = 0; i < 64; ++i)
        p.at[((std::uint64_t{1} << i) * DEBRUIJN) >> 58] = static_cast<unsigned char>(i);
    return p;
}
constexpr bitplaces BITPLACES = makeplaces();

int lowestbit(std::uint64_t w) {
    return BITPLACES.at[((w & (~w + 1)) * DEBRUIJN) >> 58];
}

} // namespace

void masknames(bool on) {
    const namemode mode = on ? namemode::MASKED : namemode::RAW;
    if (mode == names) return;
    names = mode;
    for (cachedline& c : lines)
        c.len = 0;
}

void listmatches(char option, double value, double err) {
    if (names == namemode::UNASKED) masknames(outterm());
    // The window is laid around the table's value, so it scales with each record.
    const double t = err * 0.01;
    const double lo = 1.0 - t;
    const double hi = t + 1.0;
    static constexpr char HEADING[] = "\nName, diam (in), pitch (tpi), diam (mm), pitch (mm)\n\n";
    outblock o;
    o.len = 0;
    put(o, HEADING, sizeof HEADING - 1);
    if (const searchoption* so = findoption(static_cast<unsigned char>(option))) {
        double thread_rec::*field = so->field;
        // The two bounds, each inclusive; a record matches when both hold.
        const auto above = [&](double f) { return value >= lo * f; };
        const auto below = [&](double f) { return value <= hi * f; };
        if (lo > 0.0 && hi > 0.0) {
            // Both factors positive: lo * f and hi * f grow with f, rounding included, so in
            // the order by f the records that the upper bound admits come last and those that
            // the lower bound admits first, and the matches are the run where both meet.
            const ordering& ord = orderby(field);
            const std::uint16_t* end = ord.at + ord.count;
            const std::uint16_t* first = std::partition_point(
                ord.at, end, [&](std::uint16_t k) { return !below(threads[k].*field); });
            const std::uint16_t* last = std::partition_point(
                first, end, [&](std::uint16_t k) { return above(threads[k].*field); });
            std::uint64_t marks[MARKWORDS] = {};
            for (const std::uint16_t* p = first; p < last; ++p)
                marks[*p / 64u] |= std::uint64_t{1} << (*p % 64u);
            for (int w = 0; w < MARKWORDS; ++w)
                for (std::uint64_t bits = marks[w]; bits != 0; bits &= bits - 1)
                    listline(o, w * 64 + lowestbit(bits));
        } else {
            // A factor of zero or less (an error of 100 % or more either way, or no number):
            // every record tested.
            for (int i = 0; i < nthreads; ++i) {
                const double f = threads[i].*field;
                if (above(f) && below(f)) listline(o, i);
            }
        }
    }
    flushout(o);
}
