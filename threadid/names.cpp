// Names of threads: the matching of a name with the table's, and the sizes and pitches that
// people write as a name.
#include "threadid/names.h"

#include <cstdio>
#include <cstring>

#include "table/table.h"
#include "valio/chars.h"

bool namekey(const char* name, char* key, std::size_t size) {
    std::size_t n = 0;
    for (; *name != '\0'; ++name) {
        if (isws(*name)) continue;
        if (n + 1 >= size) return false;
        key[n++] = lower(*name);
    }
    key[n] = '\0';
    return true;
}

int findname(const char* key) {
    char k[NAMEKEY];
    for (int i = 0; i < nthreads; ++i)
        if (namekey(threads[i].name, k, sizeof k) && std::strcmp(k, key) == 0) return i;
    // "M10": the first of the M10 records, its coarse pitch.
    if (key[0] != 'm' || !isdigit09(key[1])) return -1;
    for (const char* s = key + 1; *s != '\0'; ++s)
        if (!isdigit09(*s) && *s != '.') return -1;
    const std::size_t n = std::strlen(key);
    for (int i = 0; i < nthreads; ++i)
        if (namekey(threads[i].name, k, sizeof k) && std::strncmp(k, key, n) == 0 && k[n] == 'x')
            return i;
    return -1;
}

bool metricname(const char* key) {
    return (key[0] == 'm' && isdigit09(key[1])) || std::strncmp(key, "tr", 2) == 0 ||
           std::strncmp(key, "pg", 2) == 0;
}

namespace {

// "<prefix><D>x<P>" in millimetres: M10x1.5, Tr20x4.
bool metricfigures(const char* s, measure& diameter, measure& pitch) {
    const char* x = std::strchr(s, 'x');
    if (x == nullptr) return false;
    char text[NAMEKEY + 2]; // one side of the name and its unit
    std::snprintf(text, sizeof text, "%.*smm", static_cast<int>(x - s), s);
    if (readdiameter(text, diameter) != nullptr) return false;
    std::snprintf(text, sizeof text, "%smm", x + 1);
    return readpitch(text, pitch) == nullptr;
}

} // namespace

bool namefigures(const char* key, measure& diameter, measure& pitch) {
    diameter = measure{};
    pitch = measure{};
    if (key[0] == 'm' && isdigit09(key[1])) return metricfigures(key + 1, diameter, pitch);
    if (std::strncmp(key, "tr", 2) == 0 && isdigit09(key[2]))
        return metricfigures(key + 2, diameter, pitch);
    // An inch size, "-", the tpi, and perhaps the series' letters: 1/4-20, 1-1/2-6, #10-24unc.
    std::size_t end = std::strlen(key);
    while (end > 0 && key[end - 1] >= 'a' && key[end - 1] <= 'z')
        --end;
    std::size_t dash = end;
    while (dash > 0 && key[dash - 1] != '-')
        --dash;
    if (dash == 0 || dash == end) return false;
    char text[NAMEKEY + 4]; // one side of the name and its unit
    std::snprintf(text, sizeof text, "%.*stpi", static_cast<int>(end - dash), key + dash);
    if (readpitch(text, pitch) != nullptr) return false;
    const int sizelen = static_cast<int>(dash - 1);
    // A plain whole number before a fine pitch is a numbered size (10-24 is #10-24, 1-8 is one
    // inch): the numbered sizes have 24 tpi or more, the inch sizes 20 or fewer.
    bool plain = sizelen > 0;
    for (int i = 0; i < sizelen; ++i)
        plain = plain && isdigit09(key[i]);
    if (key[0] == '#')
        std::snprintf(text, sizeof text, "%.*s", sizelen, key);
    else if (plain && pitch.value >= 24.0)
        std::snprintf(text, sizeof text, "#%.*s", sizelen, key);
    else
        std::snprintf(text, sizeof text, "%.*sin", sizelen, key);
    return readdiameter(text, diameter) == nullptr;
}
