// The tables threadid searches and their loading, one after another, into the table reader's
// one table: the caller ranks each before the next is loaded.
#include "threadid/tables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "table/loader.h"
#include "table/records.h"
#include "table/table.h"

place places[MAXPLACES];
int nplaces;

namespace {

// A full path name as Linux's PATH_MAX bounds it, terminator included; a longer one counts as
// no installed table.
constexpr std::size_t PATHBUF = 4096;
char standardpath[PATHBUF];
char everydaypath[PATHBUF];

constexpr const char* EVERYDAY = "everyday/BOLTSPEC.DAT";

void add(const char* path, const char* label, bool given) {
    places[nplaces++] = place{path, label, given, false};
}

} // namespace

void defaultplaces() {
    nplaces = 0;
    if (installedtable(DATAFILE, standardpath, sizeof standardpath))
        add(standardpath, "standard", false);
    if (installedtable(EVERYDAY, everydaypath, sizeof everydaypath))
        add(everydaypath, "everyday", false);
    add(DATAFILE, DATAFILE, false);
}

bool addplace(const char* path) {
    if (nplaces >= MAXTABLEARGS) return false;
    add(path, path, true);
    return true;
}

bool loadplace(int p, sink& err, bool& fatal) {
    place& pl = places[p];
    if (pl.skip) return false;
    errno = 0;
    std::FILE* f = std::fopen(pl.path, "rb");
    if (f == nullptr) {
        const int e = errno;
        pl.skip = true;
        if (!pl.given && (e == ENOENT || e == ENOTDIR || e == 0)) return false; // absent
        puttext(err, "threadid: table ");
        putplain(err, pl.path);
        putf(err, ": %s%s\n", e != 0 ? std::strerror(e) : "cannot be opened",
             pl.given ? "" : "; searching the others");
        fatal = fatal || pl.given;
        return false;
    }
    const loadresult r = loadfile(f);
    std::fclose(f);
    if (r == LOADED) return true;
    pl.skip = true;
    puttext(err, "threadid: table ");
    putplain(err, pl.path);
    const char* others = pl.given ? "" : "; searching the others";
    if (r == OVERFULL)
        putf(err, ": more than %d records, not searched%s\n", MAXTHREADS, others);
    else
        putf(err, ": cannot be read to its end%s\n", others);
    fatal = fatal || pl.given;
    return false;
}
