// The search over the thread table: lists every record whose chosen dimension lies within an
// allowable error, in percent, of the entered value.
#include "app/search.h"

#include <cstdio>
#include <cstring>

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

void listline(int i) {
    const thread_rec& r = threads[i];
    cachedline& c = lines[i];
    if (c.len == 0 || !samerec(c.rec, r)) {
        c.len = 0;
        const int n = std::snprintf(c.text, sizeof c.text, "%3d:  %s, %.4lf, %.4lf, %.4lf, %.4lf\n",
                                    i, r.name, r.diam_in, r.pitch_tpi, r.diam_mm, r.pitch_mm);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof c.text) {
            // Too long to keep: written straight through, as every time.
            std::printf("%3d:  %s, %.4lf, %.4lf, %.4lf, %.4lf\n", i, r.name, r.diam_in, r.pitch_tpi,
                        r.diam_mm, r.pitch_mm);
            return;
        }
        c.rec = r;
        c.len = n;
    }
    std::fwrite(c.text, 1, static_cast<std::size_t>(c.len), stdout);
}

// The dimension that an option compares; none for a key that names no search.
double thread_rec::*fieldfor(char option) {
    switch (option) {
    case 'a':
        return &thread_rec::diam_in;
    case 'b':
        return &thread_rec::diam_mm;
    case 'c':
        return &thread_rec::pitch_tpi;
    case 'd':
        return &thread_rec::pitch_mm;
    default:
        return nullptr;
    }
}

} // namespace

void listmatches(char option, double value, double err) {
    // The window is laid around the table's value, so it scales with each record.
    const double t = err * 0.01;
    const double lo = 1.0 - t;
    const double hi = t + 1.0;
    std::puts("\nName, diam (in), pitch (tpi), diam (mm), pitch (mm)\n");
    double thread_rec::*field = fieldfor(option);
    if (field == nullptr) return;
    for (int i = 0; i < nthreads; ++i) {
        const double f = threads[i].*field;
        if (value >= lo * f && value <= hi * f) listline(i);
    }
}
