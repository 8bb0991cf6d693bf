// Unit tests for threadid's pieces with rules: the reading of measurements as people write
// them, the names that stand for sizes and pitches, and each form's basic minor diameter.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "table/forms.h"
#include "table/table.h"
#include "threadid/measure.h"
#include "threadid/names.h"
#include "threadid/rank.h"

namespace {

// One text and what its reading must give: either a value with its unit, or the exact wording of
// the refusal. With why set, value and u are only fillers and are not compared, so a changed
// message in the reader must be changed here as well.
struct readcase {
    const char* text;
    bool pitch;      // read as a pitch, else as a diameter
    const char* why; // nullptr when it reads
    double value;
    unit u;
};

void PrintTo(const readcase& c, std::ostream* os) {
    *os << c.text;
}

class Reading : public testing::TestWithParam<readcase> {};

TEST_P(Reading, Reads) {
    const readcase& c = GetParam();
    measure m{};
    // Both readers return nullptr on success and the reason for refusal otherwise, so a non-null
    // result is the failure.
    const char* why = c.pitch ? readpitch(c.text, m) : readdiameter(c.text, m);
    if (c.why != nullptr) {
        ASSERT_NE(why, nullptr);
        EXPECT_STREQ(why, c.why);
        // A refused text must leave the measure marked as not given, so that a caller looking only
        // at given does not take it for a reading.
        EXPECT_FALSE(m.given);
        return;
    }
    ASSERT_EQ(why, nullptr) << why;
    EXPECT_TRUE(m.given);
    EXPECT_DOUBLE_EQ(m.value, c.value);
    EXPECT_EQ(m.u, c.u);
}

// A comma serves as a decimal point, a hyphen or a blank joins a whole number to a fraction
// (1-1/2in is 1 + 0.5 = 1.5), and a numbered size n is 0.060 + 0.013 n inches, so #10 is 0.190.
// Tests are named by position because the texts hold characters that GoogleTest names cannot; a
// row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Diameters, Reading,
    testing::Values(
        readcase{"0.247in", false, nullptr, 0.247, INCH},
        readcase{"0.247\"", false, nullptr, 0.247, INCH},
        readcase{".25IN", false, nullptr, 0.25, INCH}, readcase{"6.2mm", false, nullptr, 6.2, MM},
        readcase{"6,35mm", false, nullptr, 6.35, MM}, readcase{"6.2 mm", false, nullptr, 6.2, MM},
        readcase{"1/4in", false, nullptr, 0.25, INCH},
        readcase{"5/16\"", false, nullptr, 0.3125, INCH},
        readcase{"1-1/2in", false, nullptr, 1.5, INCH},
        readcase{"1 1/2in", false, nullptr, 1.5, INCH}, readcase{"2 in", false, nullptr, 2.0, INCH},
        readcase{"#0", false, nullptr, 0.060, INCH}, readcase{"#10", false, nullptr, 0.190, INCH},
        readcase{"#12", false, nullptr, 0.216, INCH},
        readcase{"#13", false, "a numbered size is #0 to #12", 0, INCH},
        readcase{"#", false, "a numbered size is #0 to #12", 0, INCH},
        readcase{"6.2", false, "no unit", 0, INCH},
        readcase{"6.2cm", false, "unknown unit", 0, INCH},
        readcase{"6.2mmm", false, "unknown unit", 0, INCH},
        readcase{"1.2.3mm", false, "unknown unit", 0, INCH},
        readcase{"1e3mm", false, "no exponents: write the number out", 0, INCH},
        readcase{"0mm", false, "a measurement is more than 0", 0, INCH},
        readcase{"-1mm", false, "a measurement is more than 0, never negative", 0, INCH},
        readcase{"1/4mm", false, "a fraction is of an inch, not of a millimetre", 0, INCH},
        readcase{"1/0in", false, "not a fraction such as 5/16", 0, INCH},
        readcase{"2001mm", false, "larger than any screw thread", 0, INCH},
        readcase{"1234567890123mm", false, "too many digits", 0, INCH},
        readcase{"", false, "empty", 0, INCH}, readcase{"mm", false, "not a number", 0, INCH}),
    [](const testing::TestParamInfo<readcase>& i) { return "d" + std::to_string(i.index); });

// The unit decides what a pitch means: 20tpi counts threads per inch while 1.25mm is a distance,
// so a bare 20 is refused rather than guessed. Inches are refused with a message of their own.
INSTANTIATE_TEST_SUITE_P(
    Pitches, Reading,
    testing::Values(
        readcase{"20tpi", true, nullptr, 20.0, TPI}, readcase{"11.5TPI", true, nullptr, 11.5, TPI},
        readcase{"1.25mm", true, nullptr, 1.25, MM}, readcase{"1,5 mm", true, nullptr, 1.5, MM},
        readcase{"20", true, "no unit", 0, TPI},
        readcase{"0.3in", true, "a pitch is in tpi or mm; a second diameter is not taken", 0, TPI},
        readcase{"1/2mm", true, "a pitch is a decimal number", 0, TPI},
        readcase{"0tpi", true, "a pitch is more than 0", 0, TPI},
        readcase{"1001tpi", true, "larger than any screw thread's", 0, TPI}),
    [](const testing::TestParamInfo<readcase>& i) { return "p" + std::to_string(i.index); });

// A name's key and the diameter and pitch it stands for, each with its unit. Where reads is false
// the figures are not compared.
struct namecase {
    const char* key;
    bool reads;
    double diameter;
    unit du;
    double pitch;
    unit pu;
};

void PrintTo(const namecase& c, std::ostream* os) {
    *os << c.key;
}

class NameFigures : public testing::TestWithParam<namecase> {};

TEST_P(NameFigures, Reads) {
    const namecase& c = GetParam();
    measure d{};
    measure p{};
    ASSERT_EQ(namefigures(c.key, d, p), c.reads) << c.key;
    if (!c.reads) return;
    EXPECT_DOUBLE_EQ(d.value, c.diameter);
    EXPECT_EQ(d.u, c.du);
    EXPECT_DOUBLE_EQ(p.value, c.pitch);
    EXPECT_EQ(p.u, c.pu);
}

// The pitch follows the last hyphen, so 1-1/2-6 is 1.5 inches at 6 tpi. A whole number before it
// can be inches or a numbered size: 1-8 is one inch, but 10-24 is size #10, 0.060 + 10 x 0.013 =
// 0.19 inch. Letters after the pitch change nothing, and a key lacking either figure, such as m10
// or -20, does not read.
INSTANTIATE_TEST_SUITE_P(
    Keys, NameFigures,
    testing::Values(namecase{"1/4-20", true, 0.25, INCH, 20.0, TPI},
                    namecase{"1/4-20unc", true, 0.25, INCH, 20.0, TPI},
                    namecase{"1-1/2-6", true, 1.5, INCH, 6.0, TPI},
                    namecase{"1-8", true, 1.0, INCH, 8.0, TPI},
                    namecase{"10-24", true, 0.19, INCH, 24.0, TPI},
                    namecase{"#6-32", true, 0.138, INCH, 32.0, TPI},
                    namecase{"m10x1.5", true, 10.0, MM, 1.5, MM},
                    namecase{"m2.5x0.45", true, 2.5, MM, 0.45, MM},
                    namecase{"tr20x4", true, 20.0, MM, 4.0, MM},
                    namecase{"m10", false, 0, MM, 0, MM}, namecase{"1/4", false, 0, MM, 0, MM},
                    namecase{"unc", false, 0, MM, 0, MM}, namecase{"-20", false, 0, MM, 0, MM}),
    [](const testing::TestParamInfo<namecase>& i) { return "n" + std::to_string(i.index); });

TEST(NameKey, LowerCaseWithoutBlanks) {
    char key[NAMEKEY];
    ASSERT_TRUE(namekey(" 3/4  NPT ", key, sizeof key));
    EXPECT_STREQ(key, "3/4npt");
    char tiny[4];
    // The key g3/4 has four characters and needs a fifth byte for its terminator, so it is refused
    // rather than cut.
    EXPECT_FALSE(namekey("G 3/4", tiny, sizeof tiny));
}

TEST(FindName, ExactThenTheCoarseOfAMetricSize) {
    const thread_rec recs[] = {{"1/4 UNC     ", 0.25, 6.35, 20, 1.27},
                               {"M10x1.5     ", 0.3937, 10, 16.933, 1.5},
                               {"M10x1.25    ", 0.3937, 10, 20.32, 1.25},
                               {"M1x0.25     ", 0.0394, 1, 101.6, 0.25}};
    nthreads = 4;
    for (int i = 0; i < nthreads; ++i)
        threads[i] = recs[i];
    // The table was filled by hand, not by a load, so the serial is moved on here, after the
    // records are in place.
    ++tableserial;
    EXPECT_EQ(findname("1/4unc"), 0);
    EXPECT_EQ(findname("m10x1.25"), 2);
    // Two records share the size M10; the bare size gives the one with the larger pitch, 1.5
    // rather than 1.25.
    EXPECT_EQ(findname("m10"), 1);
    // The size must match whole: m1 is also the start of M10x1.5, but only M1x0.25 has that
    // diameter.
    EXPECT_EQ(findname("m1"), 3);
    EXPECT_EQ(findname("m1x"), -1);
    EXPECT_EQ(findname("1/4"), -1);
    nthreads = 0;
}

// A thread's form, major diameter and pitch with the minor diameter expected of them; angle10 of 0
// stands for an unknown form.
struct minorcase {
    const char* what;
    int angle10;
    int taper;
    bool pipe;
    double major_mm;
    double pitch_mm;
    double minor_mm;
};

void PrintTo(const minorcase& c, std::ostream* os) {
    *os << c.what;
}

class BasicMinor : public testing::TestWithParam<minorcase> {};

TEST_P(BasicMinor, ByForm) {
    const minorcase& c = GetParam();
    thread_form f{};
    f.known = c.angle10 != 0;
    f.angle10 = c.angle10;
    f.taper = c.taper;
    f.pipe = c.pipe;
    thread_rec r{};
    r.diam_mm = c.major_mm;
    r.pitch_mm = c.pitch_mm;
    r.diam_in = c.major_mm / 25.4;
    r.pitch_tpi = 25.4 / c.pitch_mm;
    // For a 60 degree parallel thread the minor diameter is the major less 1.0825 pitches: 10 -
    // 1.0825 x 1.5 = 8.376. The trapezoidal and ACME rows take off one whole pitch instead: 20 - 4
    // = 16.
    EXPECT_NEAR(basicminor(r, f, MM), c.minor_mm, 0.0005);
    // The same tolerance in inches: 0.0005 / 25.4 is about 0.00002.
    EXPECT_NEAR(basicminor(r, f, INCH), c.minor_mm / 25.4, 0.00002);
}

// The minor diameters of the standards' tables for these sizes.
INSTANTIATE_TEST_SUITE_P(
    Forms, BasicMinor,
    testing::Values(minorcase{"M10, ISO 68-1", 600, 0, false, 10.0, 1.5, 8.376},
                    minorcase{"1/4 UNC", 600, 0, false, 6.35, 1.27, 4.975},
                    minorcase{"1/4 BSW", 550, 0, false, 6.35, 1.27, 4.724},
                    minorcase{"G 1/2, ISO 228-1", 550, 0, true, 20.955, 1.814, 18.632},
                    minorcase{"2 BA", 475, 0, false, 4.7, 0.81, 3.728},
                    minorcase{"Tr20x4 nut", 300, 0, false, 20.0, 4.0, 16.0},
                    minorcase{"1/2 ACME nut", 290, 0, false, 12.7, 2.54, 10.16},
                    minorcase{"PG 9", 800, 0, false, 15.2, 1.4111, 13.855},
                    minorcase{"1/2 NPT", 600, 16, true, 21.336, 1.8143, 18.433},
                    minorcase{"form unknown, as 60", 0, 0, false, 10.0, 1.5, 8.376}),
    [](const testing::TestParamInfo<minorcase>& i) { return "f" + std::to_string(i.index); });

} // namespace

// The ranking over a small table of its own: three records of one pitch whose diameters lie
// 1 % apart.
class Ranking : public testing::Test {
  protected:
    void SetUp() override {
        const thread_rec recs[] = {{"A 9.9       ", 0.3898, 9.9, 16.933, 1.5},
                                   {"B 10        ", 0.3937, 10.0, 16.933, 1.5},
                                   {"C 10.1      ", 0.3976, 10.1, 16.933, 1.5}};
        nthreads = 3;
        for (int i = 0; i < nthreads; ++i) {
            threads[i] = recs[i];
            // The records share entry 0, an unknown form, which basicminor works out as 60
            // degrees; the nut test's minor diameters rest on this.
            recform[i] = 0;
        }
        forms[0] = thread_form{};
        ++tableserial;
    }
    void TearDown() override { nthreads = 0; }

    // The names of the candidates, best first.
    static std::string order(double diameter_mm, bool internal) {
        query q{};
        q.diameter = measure{true, diameter_mm, MM};
        q.pitch = measure{true, 1.5, MM};
        q.internal = internal;
        q.tol = tolerancefor(DEFAULT_TOLERANCE);
        // Candidates must be cleared before ranking, or those of an earlier call would still
        // stand. The -1 below means that no record is named.
        clearcandidates(MAXCANDS);
        rankloaded(q, 0, -1);
        std::string names;
        for (int i = 0; i < ncands; ++i)
            names += std::string(cands[i].rec.name, 1) + (cands[i].within ? "" : "-");
        return names;
    }
};

// Each letter is a record's initial, and a dash after it marks a candidate outside the tolerance.
// The first order is a close call: 9.9 is 1.98 % under C's 10.1, so C is 0.98 points from a
// reading 1 % under, and A is 1 point from it.
TEST_F(Ranking, ABoltReadsALittleUnderItsSize) {
    // 9.9 mm is record A's own figure, 1 % under B's and 2 % under C's: B is the likeliest
    // thread, C still closer to the likeliest reading than A.
    EXPECT_EQ(order(9.9, false), "BCA");
    // 10.12 mm is over A and B by more than 1 %: outside, after C.
    EXPECT_EQ(order(10.12, false), "CB-A-");
}

// Measured from 1.5 % over, A is about 1.20 points away and C about 1.22, so a small change to the
// likeliest reading or to the minor diameters can swap the last two.
TEST_F(Ranking, ANutReadsALittleOverItsMinorDiameter) {
    // The basic minor diameters are 8.276, 8.376 and 8.476 mm: 8.5 mm is 1.5 % over B's, the
    // likeliest reading, 0.3 % over C's and 2.7 % over A's.
    EXPECT_EQ(order(8.5, true), "BAC");
}

// With room for one candidate, B would win on diameter, as in the bolt test above. Naming record 2
// must put C there instead. The pitch is left as not given, so the ranking also has to work from a
// diameter alone.
TEST_F(Ranking, KeepsOnlyTheBestAndNamedFirst) {
    query q{};
    q.diameter = measure{true, 9.9, MM};
    q.tol = tolerancefor(DEFAULT_TOLERANCE);
    clearcandidates(1);
    rankloaded(q, 0, 2);
    ASSERT_EQ(ncands, 1);
    EXPECT_EQ(cands[0].index, 2); // the named record, however it ranks
    EXPECT_TRUE(cands[0].named);
}
