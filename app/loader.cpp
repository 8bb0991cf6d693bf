// Where the thread table is loaded from: the user's own BOLTSPEC.DAT in the current directory,
// else the copy installed with the program, and the messages when neither loads.
#include "app/loader.h"

#include <cstdio>
#include <cstring>

#include "app/exits.h"
#include "platform/exepath.h"

namespace {

// A full path name as Linux's PATH_MAX bounds it, terminator included; a longer one counts
// as no installed table.
constexpr std::size_t PATHBUF = 4096;

// The installed table's folder relative to the program's own, with its trailing separator:
// the install layout's, given by the build.
constexpr const char* TABLE_FROM_BIN = THREADFIND_TABLE_FROM_BIN;

// Binary mode: the loader applies its own line rules, the same on every platform.
loadresult loadpath(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return UNREADABLE;
    const loadresult r = loadfile(f);
    std::fclose(f);
    return r;
}

} // namespace

bool installedtable(char* buf, std::size_t size) {
    if (!exedir(buf, size)) return false;
    const std::size_t used = std::strlen(buf);
    const int n = std::snprintf(buf + used, size - used, "%s%s", TABLE_FROM_BIN, DATAFILE);
    if (n >= 0 && static_cast<std::size_t>(n) < size - used) return true;
    buf[0] = '\0'; // a cut path names some other file
    return false;
}

unsigned char readdata() {
    loadresult r = loadpath(DATAFILE);
    if (r == UNREADABLE) {
        char path[PATHBUF];
        if (installedtable(path, sizeof path)) r = loadpath(path);
    }
    if (r == OVERFULL) {
        std::printf("More than maximum (%d) data items in data file\n", MAXTHREADS);
        std::printf("\a");
        finish(1);
    }
    if (r == UNREADABLE) {
        std::printf("FAILED TO OPEN DATA FILE: %s\n", DATAFILE);
        std::printf("\a");
        return 1;
    }
    return 0;
}
