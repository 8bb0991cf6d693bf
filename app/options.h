// The search options of the menu, the one place a search is defined: the key of each, its menu
// line, the record field it compares and its two prompts. The menu writes its lines, its choice
// prompt and its questions from these rows and hands the chosen row to the search.
#pragma once

#include "table/table.h"

// One search option: its key and menu line, the record field it compares, its two prompts, and
// whether its reply is the pitch that C and D share or the diameter that A and B share.
struct searchoption {
    char key;          // a lower-case letter; the menu shows and accepts it in upper case too
    const char* title; // the menu line after "A - "
    double thread_rec::*field;
    const char* label;
    double def;
    const char* unit;
    const char* errlabel;
    bool pitch;
};

// To add a search, add its row here, in the place its menu line takes: a key that M and Q and
// no other row use, the menu line, the field, the value prompt with its default and unit, the
// error prompt, and which reply it shares. The menu line, the choice prompt "(A,...,M,Q) ? ",
// the questions and the search's order by the field all follow from the row. Outside the
// program, the page's on-screen menu keys (web/index.html) want a key for it, and the tests'
// copy of the texts (tests/common/texts.json) its menu line, choice prompt and questions.
inline constexpr searchoption OPTIONS[] = {
    {'a', "Find thread from diameter in inches", &thread_rec::diam_in, "Thread diameter", 0.138,
     "in", "Allowable diameter error", false},
    {'b', "Find thread from diameter in millimeters", &thread_rec::diam_mm, "Thread diameter", 6.0,
     "mm", "Allowable diameter error", false},
    {'c', "Find thread from pitch in tpi (threads per inch)", &thread_rec::pitch_tpi,
     "Thread pitch", 32.0, "tpi", "Allowable pitch error", true},
    {'d', "Find thread from pitch in millimeters", &thread_rec::pitch_mm, "Thread pitch", 1.0, "mm",
     "Allowable pitch error", true},
};
inline constexpr int NOPTIONS = static_cast<int>(sizeof OPTIONS / sizeof OPTIONS[0]);

namespace optioncheck {
// Each key a lower-case letter of its own, and neither the menu's M nor its Q.
constexpr bool keysapart() {
    for (int i = 0; i < NOPTIONS; ++i) {
        const char k = OPTIONS[i].key;
        if (k < 'a' || k > 'z' || k == 'm' || k == 'q') return false;
        for (int j = 0; j < i; ++j)
            if (OPTIONS[j].key == k) return false;
    }
    return true;
}
} // namespace optioncheck
static_assert(optioncheck::keysapart(), "each option's key is a letter of its own, not M or Q");

// The option of a key in lower case; null for a key that names no search.
const searchoption* findoption(int key);
