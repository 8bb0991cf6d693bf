// The thread table's storage, which the loader fills and the search reads.
#include "app/table.h"

thread_rec threads[MAXTHREADS];
int nthreads;
unsigned tableserial;
