// The four search options of the menu: the key of each, the record field it compares and the
// texts of its two prompts. The menu asks with them; the search finds its field by the key.
#pragma once

#include "table/table.h"

// One search option: the record field it compares, its two prompts, and whether its reply is
// the pitch that C and D share or the diameter that A and B share.
struct searchoption {
    char key; // 'a' to 'd'
    double thread_rec::*field;
    const char* label;
    double def;
    const char* unit;
    const char* errlabel;
    bool pitch;
};

// The option of a key in lower case; null for a key that names no search.
const searchoption* findoption(int key);
