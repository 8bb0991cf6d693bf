// The search options' lookup by key (the table itself is in app/options.h, where the menu
// composes its texts from it at compile time).
#include "app/options.h"

// The result points into the static table, so it stays valid throughout the run; 'm' matches no
// entry and gives null.
const searchoption* findoption(int key) {
    for (const searchoption& o : OPTIONS)
        if (o.key == key) return &o;
    return nullptr;
}
