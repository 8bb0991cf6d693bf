// The search over the thread table: lists every record whose chosen dimension lies within an
// allowable error, in percent, of the entered value.
#include "app/search.h"

#include <cstdio>

#include "app/threads.h"

namespace {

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
        const thread_rec& r = threads[i];
        const double f = r.*field;
        if (value >= lo * f && value <= hi * f) {
            std::printf("%3d:  %s, %.4lf, %.4lf, %.4lf, %.4lf\n", i, r.name, r.diam_in, r.pitch_tpi,
                        r.diam_mm, r.pitch_mm);
        }
    }
}
