// The search options' table.
#include "app/options.h"

namespace {

// Values follow searchoption's member order; keys must be lower case, since askch lowers the reply
// before the lookup.
constexpr searchoption OPTIONS[] = {
    {'a', &thread_rec::diam_in, "Thread diameter", 0.138, "in", "Allowable diameter error", false},
    {'b', &thread_rec::diam_mm, "Thread diameter", 6.0, "mm", "Allowable diameter error", false},
    {'c', &thread_rec::pitch_tpi, "Thread pitch", 32.0, "tpi", "Allowable pitch error", true},
    {'d', &thread_rec::pitch_mm, "Thread pitch", 1.0, "mm", "Allowable pitch error", true},
};

} // namespace

// The result points into the static table, so it stays valid throughout the run; 'm' matches no
// entry and gives null.
const searchoption* findoption(int key) {
    for (const searchoption& o : OPTIONS)
        if (o.key == key) return &o;
    return nullptr;
}
