// The ranking: each record's distance from the measurements, normalised by the tolerance on
// its side, and the best records of all tables kept in order. Only +, -, * and / on doubles,
// each rounded on its own (the build keeps multiply-adds apart), so every platform ranks and
// prints alike.
#include "threadid/rank.h"

#include <cstdio>
#include <cstring>

candidate cands[MAXCANDS];
int ncands;

namespace {

// The depth of a form's basic profile on both sides, as a multiple of the pitch: the basic
// minor diameter of its nut is the major diameter less this many pitches.
//  60 degrees, ISO 68-1 and ASME B1.1: 2 x 5/8 H with H = 0.866 P, so 1.0825 P.
//  60 degrees taper pipe (NPT, ASME B1.20.1): thread height 0.8 P, so 1.6 P.
//  55 degrees Whitworth (BS 84, ISO 228-1, ISO 7-1): 2 x 0.6403 P.
//  47.5 degrees BA (BS 93): depth 0.6 P, so 1.2 P.
//  29 degrees ACME (ASME B1.5) and 30 degrees trapezoidal (ISO 2904): basic height P / 2.
//  80 degrees PG (DIN 40430): depth 0.4767 P, so 0.9534 P.
// A form that is unknown or of another angle is taken as the commonest, 60 degrees.
double depthfactor(const thread_form& f) {
    if (!f.known) return 1.0825;
    switch (f.angle10) {
    case 600:
        return f.taper != 0 && f.pipe ? 1.6 : 1.0825;
    case 550:
        return 1.2806;
    case 475:
        return 1.2;
    case 290:
    case 300:
        return 1.0;
    case 800:
        return 0.9534;
    default:
        return 1.0825;
    }
}

double magnitude(double x) {
    return x < 0.0 ? -x : x;
}

bool sameform(const thread_form& a, const thread_form& b) {
    return a.known == b.known && a.angle10 == b.angle10 && a.taper == b.taper && a.pipe == b.pipe &&
           std::strcmp(a.series, b.series) == 0;
}

// The figures first: they tell most records apart without a look at the texts.
bool samerecord(const candidate& c, const thread_rec& r, const thread_form& f) {
    return c.rec.diam_in == r.diam_in && c.rec.diam_mm == r.diam_mm &&
           c.rec.pitch_tpi == r.pitch_tpi && c.rec.pitch_mm == r.pitch_mm &&
           std::strcmp(c.rec.name, r.name) == 0 && sameform(c.form, f);
}

// a before b in the list: the named record, then those within the tolerance, then the lower
// cost. Equal ones keep the order of the tables and records, which the strict test keeps.
bool before(const candidate& a, const candidate& b) {
    if (a.named != b.named) return a.named;
    if (a.within != b.within) return a.within;
    return a.cost < b.cost;
}

// Scores record r of form f into c's distances, cost and within; false when the record lacks a
// figure that the measurements need (a zero in the table). Copies nothing of the record: most
// records of a table are scored and dropped.
bool score(const query& q, const thread_rec& r, const thread_form& f, candidate& c) {
    c.within = true;
    c.cost = 0.0;
    const tolerance& t = q.tol;
    if (q.diameter.given) {
        const unit u = q.diameter.u;
        c.compared = q.internal ? basicminor(r, f, u) : (u == INCH ? r.diam_in : r.diam_mm);
        if (!(c.compared > 0.0)) return false;
        c.diamdelta = q.diameter.value - c.compared;
        c.diamoff = c.diamdelta / c.compared * 100.0;
        // The window runs from lo to hi percent; the likeliest reading, where the cost is
        // least, a quarter of the way in from the side readings lean to: a bolt reads a
        // little under its size, a nut's bore a little over its basic minor diameter.
        const double lo = q.internal ? -t.nutunder : -t.under;
        const double hi = q.internal ? t.nutover : t.over;
        const double likeliest = q.internal ? hi / 4.0 : lo / 4.0;
        const double off = c.diamoff;
        const double n = off < likeliest ? (likeliest - off) / (likeliest - lo)
                                         : (off - likeliest) / (hi - likeliest);
        c.within = n <= 1.0;
        c.cost += n * n;
    }
    if (q.pitch.given) {
        const double p = q.pitch.u == TPI ? r.pitch_tpi : r.pitch_mm;
        if (!(p > 0.0)) return false;
        c.pitchdelta = q.pitch.value - p;
        c.pitchoff = c.pitchdelta / p * 100.0;
        const double n = magnitude(c.pitchoff) / t.pitch;
        c.within = c.within && n <= 1.0;
        c.cost += n * n;
    }
    return true;
}

// How many candidates are kept: those asked for and room for their look-alikes.
int limit = MAXCANDS;

void insert(const candidate& c) {
    int at = ncands;
    while (at > 0 && before(c, cands[at - 1]))
        --at;
    if (at >= limit) return;
    const int keep = ncands < limit ? ncands : limit - 1;
    std::memmove(&cands[at + 1], &cands[at], static_cast<std::size_t>(keep - at) * sizeof cands[0]);
    cands[at] = c;
    if (ncands < limit) ++ncands;
}

// The whole-number and tenth of an angle, for the look-alike lines ("47.5", "60").
void angletext(int angle10, char* buf, std::size_t size) {
    if (angle10 % 10 == 0)
        std::snprintf(buf, size, "%d", angle10 / 10);
    else
        std::snprintf(buf, size, "%d.%d", angle10 / 10, angle10 % 10);
}

// What a gauge or the eye shows of a form of this angle.
const char* anglehint(int angle10) {
    switch (angle10) {
    case 550:
        return "a Whitworth gauge fits, rounded crests";
    case 600:
        return "a 60 degree (Unified or metric) gauge fits";
    case 475:
        return "a BA gauge fits";
    case 290:
        return "flat crests, an ACME gauge fits";
    case 300:
        return "flat crests, a trapezoidal gauge fits";
    case 800:
        return "shallow rounded threads, a PG gauge fits";
    default:
        return "a gauge of that angle fits";
    }
}

// Appends text to buf (size bytes, used of them so far), "; " between parts.
void addpart(char* buf, std::size_t size, std::size_t& used, const char* text) {
    if (used >= size) return;
    const int n = std::snprintf(buf + used, size - used, "%s%s", used > 0 ? "; " : "", text);
    if (n > 0) used += static_cast<std::size_t>(n);
    if (used >= size) used = size - 1; // cut short: the buffer is sized for the longest line
}

// Two figures differ by more than the table's rounding.
bool differ(double a, double b) {
    return magnitude(a - b) > 0.002 * (a > b ? a : b);
}

// A figure for the look-alike lines, with as few decimals as show it (at most four).
void figure(double v, char* buf, std::size_t size) {
    const long long q = static_cast<long long>(v * 10000.0 + 0.5);
    long long frac = q % 10000;
    int decimals = 4;
    while (decimals > 0 && frac % 10 == 0) {
        frac /= 10;
        --decimals;
    }
    if (decimals == 0)
        std::snprintf(buf, size, "%lld", q / 10000);
    else
        std::snprintf(buf, size, "%lld.%0*lld", q / 10000, decimals, frac);
}

} // namespace

tolerance tolerancefor(double percent) {
    // The default 4 % gives a bolt 4 % under and 1 % over, a nut's bore 1 % under and 6 % over
    // its basic minor diameter (a nut's minor diameter is toleranced upwards), a pitch 1.5 %.
    return tolerance{percent, percent / 4.0, percent / 4.0, percent * 1.5, percent * 0.375};
}

double basicminor(const thread_rec& r, const thread_form& f, unit u) {
    const double k = depthfactor(f);
    if (u == INCH) return r.pitch_tpi > 0.0 ? r.diam_in - k / r.pitch_tpi : 0.0;
    return r.pitch_mm > 0.0 ? r.diam_mm - k * r.pitch_mm : 0.0;
}

void clearcandidates(int keep) {
    ncands = 0;
    limit = keep < 1 ? 1 : keep > MAXCANDS ? MAXCANDS : keep;
}

void rankloaded(const query& q, int t, int named) {
    candidate c{};
    for (int i = 0; i < nthreads; ++i) {
        const thread_rec& r = threads[i];
        const thread_form& f = forms[recform[i]];
        if (!score(q, r, f, c)) continue;
        c.named = i == named;
        if (ncands == limit && !before(c, cands[limit - 1])) continue;
        bool seen = false;
        for (int k = 0; k < ncands && !seen; ++k)
            seen = samerecord(cands[k], r, f);
        if (seen) continue;
        c.rec = r;
        c.form = f;
        c.table = t;
        c.index = i;
        insert(c);
    }
}

void findlookalikes() {
    for (int i = 0; i < ncands; ++i) {
        candidate& a = cands[i];
        a.nlookalikes = 0;
        if (!a.within || !a.form.known) continue;
        for (int j = 0; j < ncands && a.nlookalikes < MAXLOOKALIKES; ++j) {
            const candidate& b = cands[j];
            if (j == i || !b.within || !b.form.known || sameform(a.form, b.form)) continue;
            a.lookalikes[a.nlookalikes++] = j;
        }
    }
}

void tellapart(const candidate& a, const candidate& b, char* buf, std::size_t size) {
    // Each part is one short phrase; a part's text is at most this long.
    constexpr std::size_t PARTBUF = 128;
    char part[PARTBUF];
    constexpr std::size_t FIGBUF = 32; // a long long's 20 digits, its sign, a point, 4 decimals
    char x[FIGBUF];
    char y[FIGBUF];
    std::size_t used = 0;
    buf[0] = '\0';
    if (a.form.angle10 != b.form.angle10) {
        angletext(b.form.angle10, x, sizeof x);
        angletext(a.form.angle10, y, sizeof y);
        std::snprintf(part, sizeof part, "%s degree form against %s: %s", x, y,
                      anglehint(b.form.angle10));
        addpart(buf, size, used, part);
    }
    if ((a.form.taper != 0) != (b.form.taper != 0)) {
        if (b.form.taper != 0)
            std::snprintf(part, sizeof part, "taper 1:%d: the thread tightens as it goes in",
                          b.form.taper);
        else
            std::snprintf(part, sizeof part, "parallel: the thread runs in freely");
        addpart(buf, size, used, part);
    }
    if (b.form.pipe && !a.form.pipe)
        addpart(buf, size, used, "a pipe thread, named by its pipe size");
    if (differ(a.rec.pitch_tpi, b.rec.pitch_tpi)) {
        figure(b.rec.pitch_tpi, x, sizeof x);
        figure(a.rec.pitch_tpi, y, sizeof y);
        std::snprintf(part, sizeof part, "%s against %s tpi", x, y);
        addpart(buf, size, used, part);
    }
    if (used == 0) {
        if (b.form.series[0] != '\0')
            std::snprintf(part, sizeof part, "the same form and figures, series %s", b.form.series);
        else
            std::snprintf(part, sizeof part, "the same form and figures, another series");
        addpart(buf, size, used, part);
    }
}
