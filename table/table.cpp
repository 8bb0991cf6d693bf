// The thread table's storage, which the loader fills and the search reads.
#include "table/table.h"

thread_rec threads[MAXTHREADS];
int nthreads;
unsigned tableserial;
