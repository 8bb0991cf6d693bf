// The listing: for each candidate its number, name and four figures as the table holds them,
// the signed distance of each measurement from it, where it came from, its form and its
// look-alikes; the same facts as JSON objects for programs and for the page.
#include "threadid/report.h"

#include <cstdio>
#include <cstring>

#include "threadid/tables.h"

namespace {

// A look-alike line's text: a few phrases of at most 128 bytes each.
constexpr std::size_t TELLBUF = 512;

// The record's name without the blanks that pad it to its field.
void trimmedname(const thread_rec& r, char (&buf)[NAMELEN + 1]) {
    // Cutting is done on the copy, so the record keeps its padding. The array comes by reference,
    // so sizeof is its NAMELEN + 1 bytes and not a pointer's size.
    std::snprintf(buf, sizeof buf, "%s", r.name);
    std::size_t n = std::strlen(buf);
    // Only the end is cut: "1/4 UNC  " becomes "1/4 UNC" with its inner blank kept. A name of
    // blanks alone ends at n = 0 and comes out empty.
    while (n > 0 && (buf[n - 1] == ' ' || buf[n - 1] == '\t'))
        --n;
    buf[n] = '\0';
}

const char* unitname(unit u) {
    return u == INCH ? "in" : u == MM ? "mm" : "tpi";
}

// Decimals of a distance in its unit: a ten-thousandth of an inch, a thousandth of a
// millimetre, a hundredth of a thread per inch, as fine as the tools read.
int decimalsof(unit u) {
    return u == INCH ? 4 : u == MM ? 3 : 2;
}

// The angle is held in tenths of a degree: 475 prints as 47.5, 600 as 60 without a point.
void angle(sink& out, int angle10) {
    putf(out, "%d", angle10 / 10);
    if (angle10 % 10 != 0) putf(out, ".%d", angle10 % 10);
}

void formtext(sink& out, const thread_form& f) {
    // An unknown form ends here, so that its angle, taper and series are not shown as if they were
    // known.
    if (!f.known) {
        puttext(out, "form unknown");
        return;
    }
    angle(out, f.angle10);
    puttext(out, " degrees, ");
    // taper is the second figure of the ratio, so 16 prints as "taper 1:16"; 0 stands for a
    // parallel thread.
    if (f.taper != 0)
        putf(out, "taper 1:%d", f.taper);
    else
        puttext(out, "parallel");
    if (f.series[0] != '\0') {
        puttext(out, ", series ");
        putplain(out, f.series);
    }
}

void measured(sink& out, const query& q, bool byname) {
    if (q.diameter.given) {
        // With a name the diameter is the one the name stands for, not a reading of a bolt or a
        // bore, so it gets the neutral word.
        puttext(out, byname ? "diameter " : q.internal ? "nut bore " : "bolt diameter ");
        putfixed(out, q.diameter.value, 4, false, true);
        putf(out, " %s", unitname(q.diameter.u));
        if (q.pitch.given) puttext(out, ", ");
    }
    if (q.pitch.given) {
        puttext(out, "pitch ");
        putfixed(out, q.pitch.value, 4, false, true);
        putf(out, " %s", unitname(q.pitch.u));
    }
}

void percent(sink& out, double v) {
    putfixed(out, v, 2, false, true);
}

// States the window that score applies, so the same side of the tolerance must be picked here as
// there. At the default 4 % a bolt has 4 under and 1 over, a nut's bore 1 under and 6 over.
void tolerancetext(sink& out, const query& q) {
    const tolerance& t = q.tol;
    if (q.diameter.given) {
        puttext(out, q.internal ? "bore " : "diameter ");
        percent(out, q.internal ? t.nutunder : t.under);
        puttext(out, " % under to ");
        percent(out, q.internal ? t.nutover : t.over);
        puttext(out, " % over");
        if (q.internal) puttext(out, " the basic minor diameter");
        if (q.pitch.given) puttext(out, ", ");
    }
    if (q.pitch.given) {
        puttext(out, "pitch ");
        percent(out, t.pitch);
        puttext(out, " %");
    }
}

void distance(sink& out, double off, double delta, unit u) {
    putfixed(out, off, 2, true, false);
    puttext(out, " % (");
    putfixed(out, delta, decimalsof(u), true, false);
    putf(out, " %s)", unitname(u));
}

// Writes one candidate as a line of figures, a line of distances, a line for the form and then any
// notes. It reads the record and form copied into the candidate, because the loaded table may by
// now be a later one.
void textline(sink& out, const query& q, const candidate& c) {
    char name[NAMELEN + 1];
    trimmedname(c.rec, name);
    // This is the record's number in its own table, not its rank, so lines from different tables
    // can show the same number.
    putf(out, "%5d  ", c.index);
    putplain(out, name);
    // Pads to NAMELEN + 1 columns, counted in bytes, so that even a name filling its whole field
    // is followed by a blank.
    for (std::size_t i = std::strlen(name); i < static_cast<std::size_t>(NAMELEN) + 1; ++i)
        putch(out, ' ');
    putfixed(out, c.rec.diam_in, 4, false, false);
    puttext(out, "  ");
    putfixed(out, c.rec.diam_mm, 4, false, false);
    puttext(out, "  ");
    putfixed(out, c.rec.pitch_tpi, 4, false, false);
    puttext(out, "  ");
    putfixed(out, c.rec.pitch_mm, 4, false, false);
    puttext(out, "  ");
    putplain(out, places[c.table].label);
    if (!c.within) puttext(out, "  outside the tolerance");
    puttext(out, "\n       ");
    // score sets the distances only for a measurement that was given, hence the same test before
    // they are printed.
    if (q.diameter.given) {
        puttext(out, q.internal ? "bore " : "diameter ");
        distance(out, c.diamoff, c.diamdelta, q.diameter.u);
        // The figure a bore was compared with is none of the four columns, so it is written out.
        // For a 60 degree 1/4-20 it is 0.25 - 1.0825 / 20 = 0.195875 in.
        if (q.internal) {
            puttext(out, " from the basic minor diameter ");
            putfixed(out, c.compared, decimalsof(q.diameter.u), false, false);
            putf(out, " %s", unitname(q.diameter.u));
        }
        if (q.pitch.given) puttext(out, ", ");
    }
    if (q.pitch.given) {
        puttext(out, "pitch ");
        distance(out, c.pitchoff, c.pitchdelta, q.pitch.u);
    }
    puttext(out, "\n       ");
    formtext(out, c.form);
    puttext(out, "\n");
    if (c.form.pipe)
        puttext(out, "       a pipe thread: its figure is the pipe's outside diameter, which is "
                     "what is measured, not its nominal size\n");
    for (int k = 0; k < c.nlookalikes; ++k) {
        // lookalikes holds positions in cands, so the list must not change order between
        // findlookalikes and the report.
        const candidate& b = cands[c.lookalikes[k]];
        char tell[TELLBUF];
        // The order of the arguments matters: the text describes b as seen against c.
        tellapart(c, b, tell, sizeof tell);
        // The candidate's own name is already written, so its buffer can take the look-alike's.
        trimmedname(b.rec, name);
        putf(out, "       look-alike %d ", b.index);
        putplain(out, name);
        puttext(out, " (");
        putplain(out, places[b.table].label);
        puttext(out, "): ");
        putplain(out, tell);
        puttext(out, "\n");
    }
}

// Starts with a comma, so another member must already stand before it in the object.
void jsonnumber(sink& out, const char* key, double v, int decimals) {
    putf(out, ",\"%s\":", key);
    putfixed(out, v, decimals, false, true);
}

// Like jsonnumber it brings its own leading comma. An unknown form is null in place of the object,
// so the key is there either way.
void jsonform(sink& out, const thread_form& f) {
    puttext(out, ",\"form\":");
    if (!f.known) {
        puttext(out, "null");
        return;
    }
    puttext(out, "{\"angle_deg\":");
    angle(out, f.angle10);
    puttext(out, ",\"taper\":");
    if (f.taper != 0)
        putf(out, "\"1:%d\"", f.taper);
    else
        puttext(out, "null");
    putf(out, ",\"pipe\":%s,\"series\":", f.pipe ? "true" : "false");
    putjson(out, f.series);
    puttext(out, "}");
}

// The members for the diameter and the pitch are written only when that measurement was given; a
// reader of the JSON has to expect them to be absent.
void jsonobject(sink& out, const query& q, const candidate& c) {
    char name[NAMELEN + 1];
    trimmedname(c.rec, name);
    putf(out, "{\"index\":%d,\"name\":", c.index);
    putjson(out, name);
    // The figures as the table holds them: its fields carry at most five decimals.
    jsonnumber(out, "diam_in", c.rec.diam_in, 6);
    jsonnumber(out, "pitch_tpi", c.rec.pitch_tpi, 6);
    jsonnumber(out, "diam_mm", c.rec.diam_mm, 6);
    jsonnumber(out, "pitch_mm", c.rec.pitch_mm, 6);
    puttext(out, ",\"table\":");
    // Programs get the table's path here, where the text listing shows its label.
    putjson(out, places[c.table].path);
    if (q.diameter.given) {
        jsonnumber(out, "diameter_off_percent", c.diamoff, 2);
        jsonnumber(out, "diameter_off", c.diamdelta, decimalsof(q.diameter.u));
        putf(out, ",\"diameter_unit\":\"%s\",\"compared_with\":\"%s\"", unitname(q.diameter.u),
             q.internal ? "basic minor diameter" : "major diameter");
        jsonnumber(out, "compared_figure", c.compared, 4);
    }
    if (q.pitch.given) {
        jsonnumber(out, "pitch_off_percent", c.pitchoff, 2);
        jsonnumber(out, "pitch_off", c.pitchdelta, decimalsof(q.pitch.u));
        putf(out, ",\"pitch_unit\":\"%s\"", unitname(q.pitch.u));
    }
    jsonform(out, c.form);
    putf(out, ",\"within\":%s,\"lookalikes\":[", c.within ? "true" : "false");
    // A candidate without look-alikes leaves the array empty. Each entry carries its table, since
    // an index alone does not identify a record across tables.
    for (int k = 0; k < c.nlookalikes; ++k) {
        const candidate& b = cands[c.lookalikes[k]];
        char tell[TELLBUF];
        tellapart(c, b, tell, sizeof tell);
        trimmedname(b.rec, name);
        putf(out, "%s{\"index\":%d,\"name\":", k > 0 ? "," : "", b.index);
        putjson(out, name);
        puttext(out, ",\"table\":");
        putjson(out, places[b.table].path);
        puttext(out, ",\"tell\":");
        putjson(out, tell);
        puttext(out, "}");
    }
    puttext(out, "]}");
}

} // namespace

// Counts over all the candidates kept, including those past the ones shown, so the total can
// exceed the number of rows listed.
int withincount() {
    int n = 0;
    for (int i = 0; i < ncands; ++i)
        n += cands[i].within ? 1 : 0;
    return n;
}

void reporttext(sink& out, const query& q, int n, const char* named) {
    if (named != nullptr) {
        puttext(out, "named ");
        putplain(out, named);
        puttext(out, ": ");
    }
    measured(out, q, named != nullptr);
    const int within = withincount();
    putf(out, ": %d within the tolerance (", within);
    tolerancetext(out, q);
    puttext(out, ")\n");
    // Without any candidate there is not even a nearest record to show: score drops a record that
    // has a zero where a measured figure is needed.
    if (ncands == 0) {
        puttext(out, "no record of the tables searched has the figures to compare\n");
        return;
    }
    // -n is at least 1, so n is 0 only when a name was asked for and none of the candidates lies
    // within the tolerance.
    if (n == 0) {
        puttext(out, "no record of the tables searched has these figures\n");
        return;
    }
    puttext(out, "  no.  name          in      mm        tpi      pitch mm  table\n");
    // Both limits are needed: more candidates than n are kept for finding look-alikes, and a small
    // table can yield fewer than n.
    for (int i = 0; i < ncands && i < n; ++i)
        textline(out, q, cands[i]);
}

// Writes no heading and no message, so with nothing to list the output is still a valid, empty
// array.
void reportjson(sink& out, const query& q, int n) {
    puttext(out, "[");
    for (int i = 0; i < ncands && i < n; ++i) {
        puttext(out, i > 0 ? ",\n" : "\n");
        jsonobject(out, q, cands[i]);
    }
    puttext(out, "\n]\n");
}
