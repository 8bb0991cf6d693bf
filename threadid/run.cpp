// threadid's command line: its options, the measurements or the name, the tables, and the
// choice between a listing and one line of trouble. Every check comes before the first byte of
// the listing, so that a usage error leaves standard output empty.
#include "threadid/run.h"

#include <cstring>

#include "table/forms.h"
#include "table/table.h"
#include "threadid/measure.h"
#include "threadid/names.h"
#include "threadid/rank.h"
#include "threadid/report.h"
#include "threadid/tables.h"
#include "valio/chars.h"
#include "valio/decimal.h"

namespace {

constexpr std::size_t MAXARG = 256; // an argument's bytes: far past any measurement or name
constexpr int MAXWORDS = 4;         // words of a NAME ("3/4 NPT", "55/64-27 UNS")
// 4 x 257 = 1028 bytes: four words of the longest length, the three blanks between them and the
// closing null.
constexpr std::size_t NAMEBUF = MAXWORDS * (MAXARG + 1); // the words joined by blanks
constexpr int DEFAULT_COUNT = 5;
// -n 5 keeps 25 candidates. Above -n 80 the sum passes MAXCANDS and clearcandidates holds it at
// 100, so less room is left.
constexpr int ROOM = 20; // candidates kept past those shown, where their look-alikes are found
constexpr std::size_t SHOWN = 40;      // bytes of an argument a message quotes
constexpr std::size_t PERCENTBUF = 16; // a tolerance's digits: at most 25, a point, decimals

constexpr const char* USAGE = "usage: threadid [OPTION]... DIAMETER [PITCH] | -p PITCH | NAME; "
                              "threadid --help lists the options";

constexpr const char* HELP =
    "Usage: threadid [OPTION]... DIAMETER [PITCH]\n"
    "  or:  threadid [OPTION]... -p PITCH\n"
    "  or:  threadid [OPTION]... NAME\n"
    "Name the screw thread in your hand from its measured diameter and pitch: the\n"
    "records of the thread tables that explain them, best first.\n"
    "\n"
    "  DIAMETER   with its unit: 0.247in, 0.247\", 6.2mm, 6,35mm, 1/4in, 5/16\",\n"
    "             1-1/2in, \"1 1/2in\", or a numbered size #0 to #12\n"
    "  PITCH      20tpi, 11.5tpi or 1.25mm (a lone millimetre value is a diameter)\n"
    "  NAME       1/4-20, #10-24, M10x1.5, M10, Tr20x4, 3/4 NPT or a name as a table\n"
    "             writes it: that record and its look-alikes\n"
    "\n"
    "  -p PITCH        the pitch; alone, a search by pitch only\n"
    "  --internal, --nut\n"
    "                  the diameter is the bore of a nut or a tapped hole, compared\n"
    "                  with each form's basic minor diameter\n"
    "  -n N            list N candidates (1 to 100, default 5)\n"
    "  -e PERCENT      the tolerance: how far under its size a bolt may read\n"
    "                  (default 4); a quarter of it over, 3/8 of it for the pitch,\n"
    "                  a quarter under and 1.5 times over a nut's minor diameter\n"
    "  --table FILE    search FILE instead of the default tables (repeatable)\n"
    "  --json          the candidates as one JSON array, best first\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "By default threadid searches the standard and everyday tables installed with it\n"
    "and the current directory's BOLTSPEC.DAT.\n"
    "Exit status: 0 when a candidate lies within the tolerance, 1 when none does\n"
    "(the nearest are listed, marked), 2 for a usage error or a table that cannot\n"
    "be read.\n";

// What readoptions collects. The pointers lead into argv and nothing is copied, so argv must
// outlive this. The pitch and the words stay raw text until runthreadid reads them.
struct options {
    bool internal = false;
    bool json = false;
    int count = DEFAULT_COUNT;
    double percent = DEFAULT_TOLERANCE;
    const char* pitch = nullptr;
    const char* words[MAXWORDS] = {};
    int nwords = 0;
    bool tables = false;
};

// Bytes outside printable ASCII are written as escapes, a tab as \x09, so that an argument cannot
// send control characters to the terminal. SHOWN counts the argument's bytes, not the longer
// escapes.
void quoted(sink& err, const char* arg) {
    putch(err, '"');
    std::size_t i = 0;
    for (; arg[i] != '\0' && i < SHOWN; ++i) {
        const unsigned char c = static_cast<unsigned char>(arg[i]);
        if (c < 0x20 || c >= 0x7F)
            putf(err, "\\x%02x", c);
        else
            putch(err, arg[i]);
    }
    // The loop stopped at SHOWN with text left over; an argument of exactly 40 bytes gets no dots.
    if (arg[i] != '\0') puttext(err, "...");
    putch(err, '"');
}

// Writes the one line of trouble and returns TROUBLE, so that a caller can return the call itself.
// For -n 0 the line is: threadid: -n "0": not a count of candidates (1 to 100). A null arg leaves
// out the quoted part.
int trouble(sink& err, const char* what, const char* arg, const char* why, const char* forms) {
    puttext(err, "threadid: ");
    puttext(err, what);
    if (arg != nullptr) {
        putch(err, ' ');
        quoted(err, arg);
    }
    puttext(err, ": ");
    puttext(err, why);
    puttext(err, " (");
    puttext(err, forms);
    puttext(err, ")\n");
    return TROUBLE;
}

bool wellformed(const char* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p != 0) {
        const int n = utf8len(p);
        // A length of 0 is taken as a malformed sequence. Without this test p would not advance
        // and the loop would never end.
        if (n == 0) return false;
        p += n;
    }
    return true;
}

// A whole number from 1 to most, all of text.
bool count(const char* text, int most, int& n) {
    // n is written even when the text is refused, so a caller must not use it after false.
    n = 0;
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        if (!isdigit09(*text)) return false;
        n = n * 10 + (*text - '0');
        // Testing after each digit keeps n from overflowing however long the text is: with most at
        // 100, n can reach 1009 at the highest before the return.
        if (n > most) return false;
    }
    return n >= 1;
}

// A percentage above 0 and at most 25, with or without its "%" sign.
bool percentage(const char* text, double& v) {
    char num[PERCENTBUF];
    std::size_t n = 0;
    bool point = false;
    for (; *text != '\0' && *text != '%'; ++text) {
        // A decimal comma counts as the point, so "2,5" is 2.5, and "2,5.1" is refused for its
        // second point.
        const char c = *text == ',' ? '.' : *text;
        // The n + 1 keeps a byte for the closing null, so at most 15 characters are taken.
        if (!(isdigit09(c) || (c == '.' && !point)) || n + 1 >= sizeof num) return false;
        point = point || c == '.';
        num[n++] = c;
    }
    // The sign may only come last: "4%" passes, "4%x" and a lone "%" do not.
    if (n == 0 || (*text == '%' && text[1] != '\0')) return false;
    num[n] = '\0';
    v = readdouble(num);
    // Zero has to be refused because score divides by widths derived from this percentage.
    return v > 0.0 && v <= 25.0;
}

// The value of an option: the rest of its argument ("-n5") or the next argument.
const char* valueof(int argc, const char* const* argv, int& i, std::size_t skip) {
    if (argv[i][skip] != '\0') return argv[i] + skip;
    if (i + 1 >= argc) return nullptr;
    // Moves the caller's i as well, so that the option loop does not read the value again as a
    // word. The next argument is taken even when it starts with "-".
    return argv[++i];
}

// 0 to go on, or the exit code: TROUBLE, or FOUND after --help or --version.
int readoptions(int argc, const char* const* argv, options& o, sink& out, sink& err) {
    // Set by "--": from there on arguments that start with "-" are words too.
    bool onlywords = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const std::size_t len = std::strlen(a);
        // This limit is what lets runthreadid join the words into NAMEBUF without a further check.
        // The message gives the length and does not quote the text.
        if (len > MAXARG) {
            putf(err,
                 "threadid: an argument of %lu bytes: too long, the longest taken is %lu (%s)\n",
                 static_cast<unsigned long>(len), static_cast<unsigned long>(MAXARG), USAGE);
            return TROUBLE;
        }
        if (!wellformed(a)) return trouble(err, "argument", a, "not UTF-8 text", USAGE);
        if (len == 0) return trouble(err, "an empty argument", nullptr, "nothing to read", USAGE);
        // A lone "-" is no option and goes on to the words.
        if (!onlywords && a[0] == '-' && len > 1) {
            if (std::strcmp(a, "--") == 0) {
                onlywords = true;
            } else if (std::strcmp(a, "--help") == 0) {
                puttext(out, HELP);
                // Negative means finished without a search; runthreadid turns it into FOUND.
                // Arguments after --help are not looked at.
                return -1;
            } else if (std::strcmp(a, "--version") == 0) {
                puttext(out, "threadid " THREADFIND_VERSION "\n");
                return -1;
            } else if (std::strcmp(a, "--internal") == 0 || std::strcmp(a, "--nut") == 0) {
                o.internal = true;
            } else if (std::strcmp(a, "--json") == 0) {
                o.json = true;
            } else if (std::strcmp(a, "--table") == 0 || std::strncmp(a, "--table=", 8) == 0) {
                // a[7] is the "=" of "--table=FILE" or the end of a bare "--table", which takes
                // the next argument instead.
                const char* v = a[7] == '=' ? a + 8 : (i + 1 < argc ? argv[++i] : nullptr);
                if (v == nullptr || *v == '\0')
                    return trouble(err, "--table", nullptr, "needs a file", "--table FILE");
                if (!addplace(v))
                    return trouble(err, "--table", v, "too many tables", "at most 16");
                o.tables = true;
            } else if (a[1] == 'n' && a[2] != '-') {
                // "-n-5" does not get here and ends as an unknown option, while "-n -5" does and
                // is refused by count.
                const char* v = valueof(argc, argv, i, 2);
                if (v == nullptr || !count(v, MAXCANDS, o.count))
                    return trouble(err, "-n", v, "not a count of candidates", "1 to 100");
            } else if (a[1] == 'e' && a[2] != '-') {
                const char* v = valueof(argc, argv, i, 2);
                if (v == nullptr || !percentage(v, o.percent))
                    return trouble(err, "-e", v, "not a tolerance in percent",
                                   "above 0 and at most 25, such as 4 or 2.5");
            } else if (a[1] == 'p' && a[2] != '-') {
                const char* v = valueof(argc, argv, i, 2);
                if (v == nullptr) return trouble(err, "-p", nullptr, "needs a pitch", PITCH_FORMS);
                // A repeated -p is an error, whereas for a repeated -n or -e the last one counts.
                if (o.pitch != nullptr)
                    return trouble(err, "pitch", v, "a second pitch", "one pitch is taken");
                o.pitch = v;
            } else if (isdigit09(a[1]) || a[1] == '.' || a[1] == ',') {
                return trouble(err, "measurement", a,
                               "a measurement is more than 0, never "
                               "negative",
                               DIAMETER_FORMS);
            } else {
                return trouble(err, "option", a, "unknown", USAGE);
            }
            continue;
        }
        if (o.nwords >= MAXWORDS) return trouble(err, "argument", a, "one too many", USAGE);
        o.words[o.nwords++] = a;
    }
    return 0;
}

// Picks the message for text that is neither a diameter nor a name: when it starts like a number,
// the reason it is no diameter helps more than being told that it is no name.
bool numberlike(const char* s) {
    return isdigit09(s[0]) || s[0] == '.' || s[0] == ',' || s[0] == '#' || s[0] == '+' ||
           s[0] == '-';
}

// The record a NAME names, searched table by table: its place and index, with the measures it
// stands for; place -1 when no table holds it. False after a given table failed.
bool lookup(const char* key, measure& d, measure& p, int& place, int& index, sink& err) {
    // Set before the search, so that a name found nowhere returns true with place -1, and d and p
    // untouched.
    place = -1;
    index = -1;
    bool fatal = false;
    for (int t = 0; t < nplaces; ++t) {
        // A table that fails without being fatal is passed over and the search goes on with the
        // next.
        if (!loadplace(t, err, fatal)) {
            if (fatal) return false;
            continue;
        }
        const int i = findname(key);
        if (i < 0) continue;
        // r refers to the loaded table, so its figures are copied into d and p before another
        // table can be loaded.
        const thread_rec& r = threads[i];
        // The key decides the unit of both measures: "m10x1.5" is ranked in millimetres, "1/4unc"
        // in inches and tpi.
        const bool mm = metricname(key);
        d = measure{true, mm ? r.diam_mm : r.diam_in, mm ? MM : INCH};
        // A record with no pitch in either unit leaves the pitch not given, and score then ranks
        // by the diameter alone.
        p = measure{r.pitch_tpi > 0.0 || r.pitch_mm > 0.0, mm ? r.pitch_mm : r.pitch_tpi,
                    mm ? MM : TPI};
        place = t;
        index = i;
        // The first table that holds the name wins; the later ones are not searched for it.
        return true;
    }
    return true;
}

} // namespace

// Runs one search: options, then the words as a diameter and pitch or else as a name, then the
// ranking over all tables and the report. A name is looked up in the tables first and read as a
// size and pitch only when none holds it. The return value is the exit status.
int runthreadid(int argc, const char* const* argv, sink& out, sink& err) {
    // The list of tables is global, so a second call would otherwise start with the first one's.
    // It has to come before readoptions, which adds the --table files.
    nplaces = 0;
    options o;
    const int r = readoptions(argc, argv, o, out, err);
    if (r != 0) {
        // Drops whatever was put in out before the error. After --help or --version the text must
        // stay.
        if (r == TROUBLE) out.len = 0;
        return r < 0 ? FOUND : r;
    }
    if (!o.tables) defaultplaces();

    query q{};
    q.internal = o.internal;
    q.tol = tolerancefor(o.percent);
    if (o.pitch != nullptr) {
        if (const char* why = readpitch(o.pitch, q.pitch))
            return trouble(err, "pitch", o.pitch, why, PITCH_FORMS);
    }
    // Stays empty unless the words turn out to be a name; byname below relies on that.
    char named[NAMEBUF] = "";
    int namedplace = -1;
    int namedindex = -1;
    if (o.nwords == 0) {
        if (o.pitch == nullptr)
            return trouble(err, "nothing to search", nullptr, "no measurement or name", USAGE);
    } else if (readdiameter(o.words[0], q.diameter) == nullptr) {
        // A diameter takes one more word at most, its pitch, so words[2] is the first one too
        // many.
        if (o.nwords > 2) return trouble(err, "argument", o.words[2], "one too many", USAGE);
        if (o.nwords == 2) {
            if (o.pitch != nullptr)
                return trouble(err, "pitch", o.words[1], "a second pitch", "one pitch is taken");
            if (const char* why = readpitch(o.words[1], q.pitch))
                return trouble(err, "pitch", o.words[1], why, PITCH_FORMS);
        }
    } else {
        // Not a diameter: a name, of one word or several.
        std::size_t used = 0;
        // Joining makes 3/4 NPT the same name whether it came as one quoted argument or as two;
        // namekey then drops the blanks and gives "3/4npt".
        for (int w = 0; w < o.nwords; ++w) {
            const std::size_t n = std::strlen(o.words[w]);
            if (w > 0) named[used++] = ' ';
            std::memcpy(named + used, o.words[w], n);
            used += n;
        }
        named[used] = '\0';
        char key[NAMEKEY];
        // A name with 64 or more characters besides its blanks does not fit the key and is refused
        // as no name, as is one of blanks alone.
        bool isname = namekey(named, key, sizeof key) && key[0] != '\0';
        if (isname) {
            measure d{};
            measure p{};
            if (!lookup(key, d, p, namedplace, namedindex, err)) return TROUBLE;
            if (namedplace >= 0) {
                q.diameter = d;
                q.pitch = p;
            } else {
                // No table holds the name, so its own figures are searched and no record is marked
                // as named. For "10-24" these are 24 tpi and, by way of #10, 0.060 + 0.13 = 0.190
                // in.
                isname = namefigures(key, q.diameter, q.pitch);
            }
        }
        if (!isname) {
            if (numberlike(o.words[0])) {
                measure m{};
                // Called again only for its reason. It is not null, since the same text already
                // failed as a diameter above.
                return trouble(err, "diameter", o.words[0], readdiameter(o.words[0], m),
                               DIAMETER_FORMS);
            }
            return trouble(err, "argument", named,
                           "neither a measurement nor a thread name of the tables searched",
                           "a diameter such as 0.247in or 6.2mm, or a name such as 1/4-20, "
                           "M10x1.5 or 3/4 NPT");
        }
        // A name sets both measures itself, so a pitch from -p would have been overwritten
        // unnoticed. The test stands here because only now are the words known to be a name.
        if (o.pitch != nullptr || o.internal)
            return trouble(err, "name", named, "a name takes no pitch and no --internal", USAGE);
    }

    // The candidates shown and, below them, room for look-alikes that rank lower.
    clearcandidates(o.count + ROOM);
    bool fatal = false;
    // A table given by --table that fails ends the search there: its line is the one line of
    // trouble, however many more given tables would fail too.
    for (int t = 0; t < nplaces && !fatal; ++t)
        if (loadplace(t, err, fatal)) rankloaded(q, t, t == namedplace ? namedindex : -1);
    // The report comes last, so no part of a listing has been written when a table fails.
    if (fatal) return TROUBLE;
    // Must follow the last table: inserting a candidate shifts those after it, and look-alikes are
    // stored as positions.
    findlookalikes();
    const int within = withincount();
    // A name lists its record and its look-alikes: the records within the tolerance alone.
    const bool byname = named[0] != '\0';
    int shown = o.count;
    // Cutting to the count is enough because the list is ordered that way. The named record comes
    // first and is itself within, its distance of 0 lying half way from the likeliest reading to
    // the upper limit, and the others within the tolerance follow it. A search by measurement is
    // not cut and shows the nearest records outside too.
    if (byname && within < shown) shown = within;
    if (o.json)
        reportjson(out, q, shown);
    else
        reporttext(out, q, shown, byname ? named : nullptr);
    // The status depends on the tolerance and not on what was listed: a listing of marked records
    // alone still gives NONE.
    return within > 0 ? FOUND : NONE;
}
