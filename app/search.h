// The search over the thread table and its listing.
#pragma once

#include "app/options.h"

// Writes the listing's heading, then, in table order, every record for which value lies within
// err percent of the record's field that option compares: value >= lo x field and
// value <= hi x field, both bounds inclusive, where t = err x 0.01, lo = 1 - t and hi = t + 1,
// each rounded to double on its own. The double 0.01 is a little above a hundredth, so t is not
// always err/100 (at err = 35, 41, 57 and a few more it is the double above): the edges are
// those of err x 0.01.
void listmatches(const searchoption& option, double value, double err);
