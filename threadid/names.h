// A thread asked for by name: a record's name as the table writes it ("1/4 UNC", "G 3/4",
// "3/4 NPT"), or a size and pitch as people write them ("1/4-20", "#10-24", "M10x1.5", "M10",
// "Tr20x4"), turned into the measurements that name means.
#pragma once

#include <cstddef>

#include "threadid/measure.h"

constexpr std::size_t NAMEKEY = 64; // a name's key: more than a record's 12 characters

// The key a name is matched by: lower case, without blanks; false when it does not fit.
bool namekey(const char* name, char* key, std::size_t size);

// The record of the loaded table whose name has this key, or for "m<D>" alone the first
// record named "M<D>x..." (the coarse pitch comes first); -1 when none.
int findname(const char* key);

// The diameter and pitch that a size-and-pitch name gives; false when key is none.
bool namefigures(const char* key, measure& diameter, measure& pitch);

// Whether the record named by key is taken in millimetres (metric, trapezoidal and PG names)
// rather than in inches.
bool metricname(const char* key);
