// threadfind's start on its table: loads it and tells the user when there is none.
#pragma once

// Loads the table (table/loader.h says from where). 0 when loaded, 1 when no place gave a
// table (message and bell written). More than MAXTHREADS records: message, bell, exit code 1
// (2 when output failed); does not return.
unsigned char readdata();
