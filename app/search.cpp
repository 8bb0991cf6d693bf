// The search over the thread table: lists every record whose chosen dimension lies within an
// allowable error, in percent, of the entered value.
#include "app/search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/listing.h"
#include "app/options.h"
#include "app/table.h"

namespace {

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

void listmatches(char option, double value, double err) {
    // The window is laid around the table's value, so it scales with each record.
    const double t = err * 0.01;
    const double lo = 1.0 - t;
    const double hi = t + 1.0;
    listing o;
    startlisting(o);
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
                    listrecord(o, w * 64 + lowestbit(bits));
        } else {
            // A factor of zero or less (an error of 100 % or more either way, or no number):
            // every record tested.
            for (int i = 0; i < nthreads; ++i) {
                const double f = threads[i].*field;
                if (above(f) && below(f)) listrecord(o, i);
            }
        }
    }
    endlisting(o);
}
