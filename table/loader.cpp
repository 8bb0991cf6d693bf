// Where the thread table is loaded from: the user's own BOLTSPEC.DAT in the current directory,
// else the copy installed with the program.
#include "table/loader.h"

#include <cstdio>
#include <cstring>

#include "platform/exepath.h"

namespace {

// A full path name as Linux's PATH_MAX bounds it, terminator included; a longer one counts
// as no installed table.
constexpr std::size_t PATHBUF = 4096;

// The installed tables' folder relative to the program's own, with its trailing separator:
// the install layout's, given by the build.
constexpr const char* TABLE_FROM_BIN = THREADFIND_TABLE_FROM_BIN;

} // namespace

bool installedtable(const char* file, char* buf, std::size_t size) {
    if (!exedir(buf, size)) return false;
    const std::size_t used = std::strlen(buf);
    const int n = std::snprintf(buf + used, size - used, "%s%s", TABLE_FROM_BIN, file);
    if (n >= 0 && static_cast<std::size_t>(n) < size - used) return true;
    buf[0] = '\0'; // a cut path names some other file
    return false;
}

// Binary mode: the loader applies its own line rules, the same on every platform.
loadresult loadpath(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return UNREADABLE;
    const loadresult r = loadfile(f);
    std::fclose(f);
    return r;
}

loadresult loadtable() {
    loadresult r = loadpath(DATAFILE);
    if (r == UNREADABLE) {
        char path[PATHBUF];
        if (installedtable(DATAFILE, path, sizeof path)) r = loadpath(path);
    }
    return r;
}
