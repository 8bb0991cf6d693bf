// The form comment lines of the data file: "; form: 60 degrees, parallel, pipe, series NAME",
// read into the forms beside the table's records.
#include "table/forms.h"

#include <cstdio>
#include <cstring>

#include "valio/chars.h"

thread_form forms[MAXFORMS];
int nforms;
unsigned short recform[MAXTHREADS];

namespace {

const char* skipblanks(const char* s) {
    while (*s == ' ' || *s == '\t')
        ++s;
    return s;
}

// The text of s from its start up to end, trimmed of blanks at both ends, is word.
bool fieldis(const char* s, const char* end, const char* word) {
    s = skipblanks(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(end - s) == n && std::strncmp(s, word, n) == 0;
}

// A whole number of at most four digits at s; -1 when there is none. Advances s past it.
int smallnumber(const char*& s) {
    if (!isdigit09(*s)) return -1;
    int v = 0;
    int digits = 0;
    for (; isdigit09(*s); ++s) {
        if (++digits > 4) return -1;
        v = v * 10 + (*s - '0');
    }
    return v;
}

// "N degrees" with N a plain decimal of at most one decimal place: the angle in tenths.
bool readangle(const char* s, const char* end, int& angle10) {
    s = skipblanks(s);
    int whole = smallnumber(s);
    if (whole < 0) return false;
    int tenth = 0;
    if (*s == '.') {
        ++s;
        if (!isdigit09(*s)) return false;
        tenth = *s++ - '0';
        while (*s == '0') // 47.50 is 47.5
            ++s;
    }
    angle10 = whole * 10 + tenth;
    return angle10 > 0 && angle10 < 1800 && (*s == ' ' || *s == '\t') && fieldis(s, end, "degrees");
}

// "parallel" (0) or "taper 1:N" (N).
bool readtaper(const char* s, const char* end, int& taper) {
    if (fieldis(s, end, "parallel")) {
        taper = 0;
        return true;
    }
    s = skipblanks(s);
    if (std::strncmp(s, "taper", 5) != 0) return false;
    s = skipblanks(s + 5);
    if (std::strncmp(s, "1:", 2) != 0) return false;
    s += 2;
    taper = smallnumber(s);
    return taper > 0 && fieldis(s, end, "");
}

// Reads the fields after "form:" into f, false when they do not read. The series is the last
// field and takes the rest of the line, commas and all; every field before it is required in
// its order, but for "pipe".
bool readfields(const char* s, thread_form& f) {
    const char* comma = std::strchr(s, ',');
    if (comma == nullptr || !readangle(s, comma, f.angle10)) return false;
    s = comma + 1;
    comma = std::strchr(s, ',');
    const char* end = comma != nullptr ? comma : s + std::strlen(s);
    if (!readtaper(s, end, f.taper)) return false;
    f.known = true;
    if (comma == nullptr) return true;
    s = comma + 1;
    comma = std::strchr(s, ',');
    end = comma != nullptr ? comma : s + std::strlen(s);
    if (fieldis(s, end, "pipe")) {
        f.pipe = true;
        if (comma == nullptr) return true;
        s = comma + 1;
    }
    s = skipblanks(s);
    // A field out of its place: the line does not say what it means.
    if (std::strncmp(s, "series", 6) != 0 || (s[6] != ' ' && s[6] != '\t')) return false;
    s = skipblanks(s + 6);
    std::size_t n = std::strlen(s);
    while (n > 0 && isws(s[n - 1]))
        --n;
    if (n > static_cast<std::size_t>(SERIESLEN)) n = SERIESLEN;
    std::memcpy(f.series, s, n);
    f.series[n] = '\0';
    return true;
}

} // namespace

bool readformline(const char* line, thread_form& f) {
    if (line[0] != ';') return false;
    const char* s = skipblanks(line + 1);
    if (std::strncmp(s, "form:", 5) != 0) return false;
    // "unknown", like any line whose fields do not read, has no angle: the form is unknown.
    thread_form read{};
    f = readfields(s + 5, read) ? read : thread_form{};
    return true;
}
