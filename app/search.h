// The search over the thread table and its listing.
#pragma once

// Lists every record whose field for option ('a'..'d') lies within err percent of value.
void listmatches(char option, double value, double err);
