// The search over the thread table: finds every record for which the entered value lies within
// an allowable error, in percent, of the record's chosen dimension, and hands them to the
// listing in table order.
#include "app/search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/listing.h"
#include "app/options.h"
#include "table/table.h"

namespace {

// The records ordered by one field, so that a search finds its matches by binary search rather
// than by testing every record. Made at the first search on the field after the table is
// filled (tableserial), so that start-up and a quit without a search never pay for it. A NaN
// field matches nothing and has no place in the order.
// What it buys (bench/instructions.py, the shipped table): a search of a piped session, prompts
// and listing included, takes 5,300 instructions against 9,400 when every record is tested.
struct ordering {
    double thread_rec::*field; // null while the slot is unused
    unsigned serial;           // tableserial when made
    int nrecs;                 // nthreads when made
    int count;                 // records in the order: those whose field is no NaN
    std::uint16_t at[MAXTHREADS];
};
static_assert(MAXTHREADS <= UINT16_MAX, "a record index fits into an order's entries");

// One order for each option's field; options that compare the same field share one.
constexpr int NFIELDS = NOPTIONS;
ordering orders[NFIELDS];

const ordering& orderby(double thread_rec::*field) {
    // Every slot taken by another field (only for an option from outside the table): the first
    // slot is made anew.
    ordering* o = &orders[0];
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

} // namespace

void listmatches(const searchoption& option, double value, double err) {
    // The window is laid around the table's value, so it scales with each record.
    const double t = err * 0.01;
    const double lo = 1.0 - t;
    const double hi = t + 1.0;
    listing o;
    startlisting(o);
    double thread_rec::*const field = option.field;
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
        // The run in table order, as the listing shows it.
        std::uint16_t run[MAXTHREADS];
        const std::ptrdiff_t n = last - first;
        std::copy(first, last, run);
        std::sort(run, run + n);
        for (std::ptrdiff_t k = 0; k < n; ++k)
            listrecord(o, run[k]);
    } else {
        // A factor of zero or less (an error of 100 % or more either way, or no number):
        // every record tested.
        for (int i = 0; i < nthreads; ++i) {
            const double f = threads[i].*field;
            if (above(f) && below(f)) listrecord(o, i);
        }
    }
    endlisting(o);
}
