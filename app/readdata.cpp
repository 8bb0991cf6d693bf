// threadfind's messages about its table: none found, or one too large to hold.
#include "app/readdata.h"

#include <cstdio>

#include "app/exits.h"
#include "table/loader.h"

unsigned char readdata() {
    const loadresult r = loadtable();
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
