// The search over the thread table: lists every record whose chosen dimension lies within an
// allowable error, in percent, of the entered value.
#include "app/search.h"

#include <cstdio>
#include <cstring>

#include "app/menu.h"
#include "app/table.h"

namespace {

// A listed line depends on nothing but its record and index, and formatting its four numbers
// is most of a search's time; so each record's line is formatted the first time it is listed
// and written whole from then on. The record's bytes are kept beside the line, so a table
// loaded anew (tests, fuzzing) never gets a stale line.
// A line with numbers of up to 9 integer digits: "499:  " (6), the name (12), four times
// ", " and 9 + 1 + 4 digits (64), the line end and the terminator. A longer line is not kept.
constexpr std::size_t LINESIZE = 6 + NAMELEN + 4 * (2 + 14) + 1 + 1;

struct cachedline {
    thread_rec rec; // the record the line was made from (compared field by field)
    int len;        // 0 while nothing is kept
    char text[LINESIZE];
};
cachedline lines[MAXTHREADS];

// Same name and the same bits in every number: -0.0 and 0.0 print differently, a NaN is
// equal to itself here.
bool samerec(const thread_rec& a, const thread_rec& b) {
    return std::strcmp(a.name, b.name) == 0 &&
           std::memcmp(&a.diam_in, &b.diam_in, sizeof a.diam_in) == 0 &&
           std::memcmp(&a.diam_mm, &b.diam_mm, sizeof a.diam_mm) == 0 &&
           std::memcmp(&a.pitch_tpi, &b.pitch_tpi, sizeof a.pitch_tpi) == 0 &&
           std::memcmp(&a.pitch_mm, &b.pitch_mm, sizeof a.pitch_mm) == 0;
}

// Longest listed line: "499:  " and a name as above, and four numbers each after ", " with
// up to 309 integer digits (DBL_MAX), a sign and four decimals, then the line end and the
// terminator; so every line, kept or not, is formatted into a buffer and written whole.
constexpr std::size_t LONGLINE = 6 + NAMELEN + 4 * (2 + 1 + 309 + 5) + 1 + 1;

// The one format of a listed line; its length, or a negative number when it does not fit.
int formatline(char* buf, std::size_t size, int i, const thread_rec& r) {
    const int n = std::snprintf(buf, size, "%3d:  %s, %.4lf, %.4lf, %.4lf, %.4lf\n", i, r.name,
                                r.diam_in, r.pitch_tpi, r.diam_mm, r.pitch_mm);
    return n < 0 || static_cast<std::size_t>(n) >= size ? -1 : n;
}

void listline(int i) {
    const thread_rec& r = threads[i];
    cachedline& c = lines[i];
    if (c.len == 0 || !samerec(c.rec, r)) {
        c.len = 0;
        const int n = formatline(c.text, sizeof c.text, i, r);
        if (n <= 0) {
            // Too long to keep: formatted anew every time it is listed.
            char line[LONGLINE];
            const int m = formatline(line, sizeof line, i, r);
            if (m > 0) std::fwrite(line, 1, static_cast<std::size_t>(m), stdout);
            return;
        }
        c.rec = r;
        c.len = n;
    }
    std::fwrite(c.text, 1, static_cast<std::size_t>(c.len), stdout);
}

} // namespace

void listmatches(char option, double value, double err) {
    // The window is laid around the table's value, so it scales with each record.
    const double t = err * 0.01;
    const double lo = 1.0 - t;
    const double hi = t + 1.0;
    std::puts("\nName, diam (in), pitch (tpi), diam (mm), pitch (mm)\n");
    double thread_rec::*field = optionfield(option);
    if (field == nullptr) return;
    for (int i = 0; i < nthreads; ++i) {
        const double f = threads[i].*field;
        if (value >= lo * f && value <= hi * f) listline(i);
    }
}
