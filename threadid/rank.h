// The ranking of the table's records against the measurements: each record's signed distance
// from them, whether it lies within the tolerance, and the best candidates of every table
// searched, best first, with the look-alikes among them.
#pragma once

#include <cstddef>

#include "table/forms.h"
#include "table/table.h"
#include "threadid/measure.h"

// Candidates kept over all tables: the most -n asks for, and the room in which look-alikes
// are found.
constexpr int MAXCANDS = 100;
constexpr int MAXLOOKALIKES = 3; // look-alike lines under one candidate: the nearest forms

// The tolerance in percent: a bolt's major diameter may read up to under below and over
// above the record's; a nut's bore up to nutunder below and nutover above the basic minor
// diameter of the record's form; the pitch within pitch either way. One figure, -e, sets all.
struct tolerance {
    double under, over, nutunder, nutover, pitch;
};
constexpr double DEFAULT_TOLERANCE = 4.0;
tolerance tolerancefor(double percent);

struct query {
    measure diameter;
    measure pitch;
    bool internal; // the diameter is a nut's or a tapped hole's bore
    tolerance tol;
};

struct candidate {
    thread_rec rec;
    thread_form form;
    int table; // which table searched, in the order searched
    int index; // the record's number in its table, from 0
    bool within;
    bool named; // the record a NAME asked for, which comes first
    double cost;
    double diamoff;    // percent: measurement against the record (its minor for a nut)
    double diamdelta;  // the same in the measurement's unit
    double pitchoff;   // percent, in the measurement's unit
    double pitchdelta; // tpi or mm
    double compared;   // the record's figure the diameter was compared with
    int nlookalikes;
    int lookalikes[MAXLOOKALIKES]; // positions in the candidate list
};

extern candidate cands[MAXCANDS];
extern int ncands;

// Empties the candidates, to keep the best keep (at most MAXCANDS) of the tables to come.
void clearcandidates(int keep);

// Ranks every record of the loaded table (threads, forms) against q, as table number t, into
// the candidates; a record already there from an earlier table (same name, figures and form)
// is left out. named, when not negative, is the record of this table that a NAME asked for.
void rankloaded(const query& q, int t, int named);

// After every table: finds each candidate's look-alikes among the candidates within the
// tolerance.
void findlookalikes();

// The basic minor diameter of a record in the unit of the diameter measured, by its form.
double basicminor(const thread_rec& r, const thread_form& f, unit u);

// How two forms differ, as one short line that tells the user how to tell them apart, into buf.
void tellapart(const candidate& a, const candidate& b, char* buf, std::size_t size);
