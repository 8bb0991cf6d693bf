// The search over the thread table and its listing.
#pragma once

// Lists every record whose field for option ('a'..'d') lies within err percent of value.
void listmatches(char option, double value, double err);

// Whether the listing writes each control character of a name (codes 0 to 31 and 127) as "?",
// as for a terminal, which would act on them, or the name's bytes as they are, as for a pipe
// or a file. Until this is called, the first listing asks outterm(), once.
void masknames(bool on);
