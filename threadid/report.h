// threadid's listing of the candidates: text lines for a person, or one JSON array.
#pragma once

#include "threadid/rank.h"
#include "threadid/sink.h"

// The first n candidates (all when fewer) as text, under a line that says what was measured
// and with how much tolerance. named, when not null, is the name the user asked for.
void reporttext(sink& out, const query& q, int n, const char* named);

// The first n candidates as one JSON array, best first, one object a line.
void reportjson(sink& out, const query& q, int n);

// How many of the candidates lie within the tolerance.
int withincount();
