// The search over the thread table and its listing.
#pragma once

// Writes the listing's heading, then, in table order, every record for which value lies within
// err percent of the record's field for option ('a' to 'd'): value >= (1 - err/100) x field and
// value <= (1 + err/100) x field, both bounds inclusive. A key that names no search lists the
// heading alone.
void listmatches(char option, double value, double err);

// Whether the listing writes each control character of a name (codes 0 to 31 and 127) as "?",
// as for a terminal, which would act on them, or the name's bytes as they are, as for a pipe
// or a file. Until this is called, the first listing asks outterm(), once.
void masknames(bool on);
