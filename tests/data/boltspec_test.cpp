// Checks the shipped thread table, data/BOLTSPEC.DAT, through the program's own loader: the
// capacity, the five columns of every record, the agreement of inch and millimetre figures,
// the names, the order of the families, values taken from the standards, and the numbers and
// lines of the records that earlier tables held.
#include "table/loader.h"
#include "table/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double INCH = 25.4; // millimetres per inch

// Column layout that every record line of the shipped table fills exactly.
struct column {
    int start;
    int width;
};
constexpr column C_DIAM_IN{12, 6};
constexpr column C_DIAM_MM{20, 7};
constexpr column C_TPI{28, 6};
constexpr column C_PITCH_MM{35, 6};
constexpr int RECORDLEN = 41;        // the last field ends at position 40
constexpr int MAXLINE = 79;          // longest line that the loader takes in one piece
const int GAPS[] = {18, 19, 27, 34}; // the unread positions between the fields

struct shipped {
    bool opened = false;
    bool fits = false;
    std::vector<std::string> lines;   // every line of the file, without its line feed
    std::vector<std::string> records; // the record lines of the data section, in order
};

// The file as read independently of the loader, and the table as the loader fills it.
shipped readshipped() {
    shipped s;
    std::ifstream in(BOLTSPEC_PATH, std::ios::binary);
    bool indata = false;
    for (std::string line; std::getline(in, line);) {
        s.lines.push_back(line);
        if (line.find("STARTOFDATA") != std::string::npos) {
            indata = true;
        } else if (indata && line.find("ENDOFDATA") != std::string::npos) {
            indata = false;
        } else if (indata && !line.empty() && line[0] != ';') {
            s.records.push_back(line);
        }
    }
    if (std::FILE* f = std::fopen(BOLTSPEC_PATH, "rb")) {
        s.opened = true;
        s.fits = loadfile(f) == LOADED;
        std::fclose(f);
    }
    return s;
}

const shipped& table() {
    static const shipped s = readshipped();
    return s;
}

std::string field(const std::string& line, column c) {
    return line.substr(static_cast<std::size_t>(c.start), static_cast<std::size_t>(c.width));
}

// Half a unit in the last decimal that a number's text carries: its rounding error.
double halfunit(const std::string& text) {
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

std::string nameof(int i) {
    std::string n = threads[i].name;
    return n.substr(0, n.find_last_not_of(' ') + 1);
}

int findname(const char* name) {
    for (int i = 0; i < nthreads; ++i)
        if (nameof(i) == name) return i;
    return -1;
}

bool endswith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Inch value of a size as the unified and British names write it: "#6", "5/16", "1-3/8", "2".
double inchsize(const std::string& size) {
    if (size[0] == '#') return 0.060 + 0.013 * std::atoi(size.c_str() + 1);
    const std::size_t slash = size.find('/');
    if (slash == std::string::npos) return std::atof(size.c_str());
    const std::size_t dash = size.find('-');
    const double whole = dash == std::string::npos ? 0.0 : std::atof(size.c_str());
    const std::size_t num = dash == std::string::npos ? 0 : dash + 1;
    return whole + std::atof(size.c_str() + num) / std::atof(size.c_str() + slash + 1);
}

// Every test starts from the table as loaded from the shipped file, whichever runs first.
class ShippedTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(table().opened) << BOLTSPEC_PATH; }
};

TEST_F(ShippedTable, LoadsEveryRecordLineWithinCapacity) {
    const shipped& s = table();
    EXPECT_TRUE(s.fits);
    EXPECT_LE(nthreads, MAXTHREADS);
    ASSERT_EQ(static_cast<std::size_t>(nthreads), s.records.size());
    for (int i = 0; i < nthreads; ++i) {
        const std::string& line = s.records[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::string(threads[i].name), line.substr(0, NAMELEN)) << line;
        EXPECT_EQ(threads[i].diam_in, std::atof(field(line, C_DIAM_IN).c_str())) << line;
        EXPECT_EQ(threads[i].diam_mm, std::atof(field(line, C_DIAM_MM).c_str())) << line;
        EXPECT_EQ(threads[i].pitch_tpi, std::atof(field(line, C_TPI).c_str())) << line;
        EXPECT_EQ(threads[i].pitch_mm, std::atof(field(line, C_PITCH_MM).c_str())) << line;
    }
}

TEST_F(ShippedTable, IsPlainTextWithOneStartAndOneEndLine) {
    const std::vector<std::string>& lines = table().lines;
    std::size_t start = lines.size(), end = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(line.size(), static_cast<std::size_t>(MAXLINE)) << line;
        for (char c : line)
            EXPECT_TRUE(c >= ' ' && c <= '~') << "control or non-ASCII byte in: " << line;
        if (!line.empty()) {
            EXPECT_NE(line.back(), ' ') << "trailing blank in: " << line;
        }
        if (line.find("STARTOFDATA") != std::string::npos) {
            EXPECT_EQ(start, lines.size()) << "a second start line: " << line;
            start = i;
        } else if (start < i && end == lines.size() &&
                   line.find("ENDOFDATA") != std::string::npos) {
            end = i;
        }
    }
    ASSERT_LT(start, lines.size());
    EXPECT_EQ(lines[start], "STARTOFDATA");
    // Nothing may stand after the end line: the loader would never read it.
    EXPECT_EQ(end + 1, lines.size());
    EXPECT_EQ(lines.back(), "ENDOFDATA");
}

TEST_F(ShippedTable, EveryRecordFillsItsFiveColumns) {
    for (const std::string& line : table().records) {
        ASSERT_EQ(line.size(), static_cast<std::size_t>(RECORDLEN)) << line;
        for (int gap : GAPS)
            EXPECT_EQ(line[static_cast<std::size_t>(gap)], ' ') << line;
        for (column c : {C_DIAM_IN, C_DIAM_MM, C_TPI, C_PITCH_MM}) {
            // Right-aligned with as many decimals as fit: the number fills its field.
            const std::string text = field(line, c);
            EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << line;
            EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 1) << line;
            EXPECT_NE(text.back(), '.') << line;
            EXPECT_NE(text.front(), '.') << line;
            EXPECT_GT(std::atof(text.c_str()), 0.0) << line;
        }
    }
}

TEST_F(ShippedTable, NamesAreShortUniqueAndEndClearOfTheDiameter) {
    std::set<std::string> seen;
    for (int i = 0; i < nthreads; ++i) {
        const std::string name = nameof(i);
        // A name longer than its field shows as a broken inch diameter (checked above).
        ASSERT_FALSE(name.empty());
        // A name that fills its field must not read as part of the number after it.
        if (name.size() == static_cast<std::size_t>(NAMELEN)) {
            EXPECT_EQ(std::strchr("0123456789.+-", name.back()), nullptr) << name;
        }
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    }
}

// Where a family's diameter comes from: the size in its name (inches), or the standard's own
// figure in inches or in millimetres. The other unit's figure is worked out from it.
enum class diameter { named, inch, mm };

// The families in the order of the file, each told by how its names begin or end.
struct family {
    const char* label;
    const char* prefix;
    const char* suffix;
    const char* first;
    const char* last;
    int count;
    bool descending; // BA numbers count down in size, and the table lists them by number
    diameter source; // which diameter figure the standard gives
    bool mm_pitch;   // the standard gives the pitch in mm (else in tpi)
    // Where the size after the prefix tells two families apart (the two metric runs), the
    // range it lies in; maxsize 0 for any size.
    double minsize = 0;
    double maxsize = 0;

    bool member(const std::string& name) const {
        if (name.compare(0, std::strlen(prefix), prefix) != 0 || !endswith(name, suffix))
            return false;
        const double size = std::atof(name.c_str() + std::strlen(prefix));
        return maxsize == 0 || (size >= minsize && size <= maxsize);
    }
};

void PrintTo(const family& f, std::ostream* os) {
    *os << f.label;
}

const family FAMILIES[] = {
    {"UNC", "", " UNC", "#1 UNC", "4 UNC", 33, false, diameter::named, false},
    {"UNF", "", " UNF", "#0 UNF", "1-1/2 UNF", 24, false, diameter::named, false},
    {"UNEF", "", " UNEF", "#12 UNEF", "1-11/16 UNEF", 25, false, diameter::named, false},
    {"Metric", "M", "", "M1x0.25", "M68x1.5", 171, false, diameter::mm, true, 1, 68},
    {"BSW", "", " BSW", "1/8 BSW", "6 BSW", 30, false, diameter::named, false},
    {"BSF", "", " BSF", "3/16 BSF", "4-1/4 BSF", 30, false, diameter::named, false},
    {"BSP", "G ", "", "G 1/16", "G 6", 24, false, diameter::mm, false},
    {"NPT", "", " NPT", "1/16 NPT", "24 NPT", 24, false, diameter::inch, false},
    {"BA", "", " BA", "0 BA", "16 BA", 17, true, diameter::mm, true},
    {"ACME", "", " ACME", "1/4 ACME", "5 ACME", 23, false, diameter::named, false},
    {"Trapezoidal", "Tr", "", "Tr8x1.5", "Tr100x12", 35, false, diameter::mm, true},
    {"PG", "PG ", "", "PG 7", "PG 48", 10, false, diameter::mm, false},
    {"MetricLarge", "M", "", "M70x6", "M100x2", 42, false, diameter::mm, true, 70, 100},
};

class Family : public ::testing::TestWithParam<family> {
  protected:
    void SetUp() override { ASSERT_TRUE(table().opened) << BOLTSPEC_PATH; }
};

TEST_P(Family, StandsInOneRunOrderedBySize) {
    const family& f = GetParam();
    int first = -1, last = -1, count = 0;
    for (int i = 0; i < nthreads; ++i) {
        if (!f.member(nameof(i))) continue;
        if (first < 0) first = i;
        last = i;
        ++count;
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(count, f.count);
    EXPECT_EQ(last - first + 1, count) << "records of another family among them";
    EXPECT_EQ(nameof(first), f.first);
    EXPECT_EQ(nameof(last), f.last);
    for (int i = first + 1; i <= last; ++i) {
        // By diameter; on one diameter (metric), the coarse pitch first, then finer ones.
        const thread_rec &a = threads[f.descending ? i : i - 1],
                         &b = threads[f.descending ? i - 1 : i];
        EXPECT_LE(a.diam_mm, b.diam_mm) << nameof(i);
        if (a.diam_mm == b.diam_mm) {
            EXPECT_GT(a.pitch_mm, b.pitch_mm) << nameof(i);
        }
    }
}

TEST_P(Family, DerivedFiguresAreTheStandardOnesConvertedAndRounded) {
    // Each figure is the exact conversion of the standard's figure, rounded once at its own
    // field's width; "#n" is 0.060 + 0.013 n inches.
    const family& f = GetParam();
    const std::vector<std::string>& records = table().records;
    for (int i = 0; i < nthreads; ++i) {
        const std::string name = nameof(i);
        if (!f.member(name)) continue;
        const std::string& line = records[static_cast<std::size_t>(i)];
        const std::string in = field(line, C_DIAM_IN), mm = field(line, C_DIAM_MM);
        const std::string tpi = field(line, C_TPI), p = field(line, C_PITCH_MM);
        const double vin = std::atof(in.c_str()), vmm = std::atof(mm.c_str());
        const double vtpi = std::atof(tpi.c_str()), vp = std::atof(p.c_str());
        if (f.source == diameter::mm) {
            EXPECT_NEAR(vin, vmm / INCH, halfunit(in) + 1e-9) << line;
        } else {
            double exact = vin;
            if (f.source == diameter::named) {
                exact = inchsize(name.substr(0, name.find(' ')));
                EXPECT_NEAR(vin, exact, halfunit(in) + 1e-9) << line;
            }
            EXPECT_NEAR(vmm, exact * INCH, halfunit(mm) + 1e-9) << line;
        }
        if (f.mm_pitch) {
            EXPECT_NEAR(vtpi, INCH / vp, halfunit(tpi) + 1e-9) << line;
        } else {
            EXPECT_NEAR(vp, INCH / vtpi, halfunit(p) + 1e-9) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedTable, Family, ::testing::ValuesIn(FAMILIES),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ShippedTable, FamiliesCoverEveryRecordInTheirOrder) {
    // Each record is checked against its standard through exactly one family.
    for (int i = 0; i < nthreads; ++i) {
        const std::string name = nameof(i);
        EXPECT_EQ(std::count_if(std::begin(FAMILIES), std::end(FAMILIES),
                                [&](const family& f) { return f.member(name); }),
                  1)
            << name;
    }
    int previous = -1, total = 0;
    for (const family& f : FAMILIES) {
        total += f.count;
        int first = -1;
        for (int i = 0; i < nthreads && first < 0; ++i)
            if (f.member(nameof(i))) first = i;
        EXPECT_GT(first, previous) << f.label;
        previous = first;
    }
    EXPECT_EQ(total, nthreads);
}

TEST_F(ShippedTable, MetricNamesGiveDiameterAndPitch) {
    // ISO metric "M10x1.25" and trapezoidal "Tr20x4": diameter x pitch, in mm.
    int named = 0;
    for (int i = 0; i < nthreads; ++i) {
        const std::string name = nameof(i);
        const std::size_t prefix = name[0] == 'M' ? 1 : name.compare(0, 2, "Tr") == 0 ? 2 : 0;
        if (prefix == 0) continue;
        ++named;
        const std::size_t x = name.find('x');
        ASSERT_NE(x, std::string::npos) << name;
        EXPECT_EQ(threads[i].diam_mm, std::atof(name.c_str() + prefix)) << name;
        EXPECT_EQ(threads[i].pitch_mm, std::atof(name.c_str() + x + 1)) << name;
    }
    EXPECT_EQ(named, 171 + 35 + 42);
}

// The largest error that rounding both figures at their fields' widths allows between a
// figure and the other unit's figure converted: |a - k b| <= ua + k ub, and for the pitch
// |p - 25.4 / t| <= up + 25.4 / t^2 ut to first order (t is never near 0 here).
TEST_F(ShippedTable, EveryRecordAgreesWithItselfInBothUnits) {
    for (const std::string& line : table().records) {
        const std::string in = field(line, C_DIAM_IN), mm = field(line, C_DIAM_MM);
        const std::string tpi = field(line, C_TPI), p = field(line, C_PITCH_MM);
        const double vin = std::atof(in.c_str()), vmm = std::atof(mm.c_str());
        const double vtpi = std::atof(tpi.c_str()), vp = std::atof(p.c_str());
        ASSERT_GT(vtpi, 1.0) << line;
        EXPECT_NEAR(vmm, vin * INCH, halfunit(mm) + INCH * halfunit(in) + 1e-9) << line;
        const double slope = INCH / ((vtpi - halfunit(tpi)) * (vtpi - halfunit(tpi)));
        EXPECT_NEAR(vp, INCH / vtpi, halfunit(p) + slope * halfunit(tpi) + 1e-9) << line;
    }
}

TEST_F(ShippedTable, BritishAssociationFollowsItsDefiningSeries) {
    // BS 93: pitch 0.9^n mm to two decimals, diameter 6 p^1.2 mm rounded as the standard gives it.
    for (int n = 0; n <= 16; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%d BA", n);
        const int i = findname(name);
        ASSERT_GE(i, 0) << name;
        const double p = std::pow(0.9, n);
        EXPECT_NEAR(threads[i].pitch_mm, p, 0.005 + 1e-9) << name;
        EXPECT_NEAR(threads[i].diam_mm, 6.0 * std::pow(p, 1.2), 0.05) << name;
    }
}

// The families that earlier tables held, where they stood and what their lines were: a
// record's number is its position, and listings that users and scripts kept refer to it.
// The digest is 64-bit FNV-1a over the family's record lines, each followed by a line feed.
struct kept {
    const char* label;
    int first;
    int count;
    std::uint64_t digest;
};

void PrintTo(const kept& k, std::ostream* os) {
    *os << k.label;
}

std::uint64_t fnv1a(const std::vector<std::string>& lines, int first, int count) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (int i = first; i < first + count; ++i) {
        for (char c : lines[static_cast<std::size_t>(i)] + "\n") {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3u;
        }
    }
    return h;
}

class Kept : public ::testing::TestWithParam<kept> {
  protected:
    void SetUp() override { ASSERT_TRUE(table().opened) << BOLTSPEC_PATH; }
};

TEST_P(Kept, RecordsKeepTheirNumbersAndLines) {
    const kept& k = GetParam();
    const std::vector<std::string>& records = table().records;
    ASSERT_LE(static_cast<std::size_t>(k.first + k.count), records.size());
    const family* f = std::find_if(std::begin(FAMILIES), std::end(FAMILIES),
                                   [&](const family& x) { return !std::strcmp(x.label, k.label); });
    ASSERT_NE(f, std::end(FAMILIES));
    EXPECT_EQ(nameof(k.first), f->first);
    EXPECT_EQ(nameof(k.first + k.count - 1), f->last);
    EXPECT_EQ(fnv1a(records, k.first, k.count), k.digest)
        << "a record from " << nameof(k.first) << " to " << nameof(k.first + k.count - 1)
        << " was changed, moved, added or taken out";
}

INSTANTIATE_TEST_SUITE_P(ShippedTable, Kept,
                         ::testing::Values(kept{"UNC", 0, 33, 0x0ecff7cdd91522b9u},
                                           kept{"UNF", 33, 24, 0xc0d6b657265e2b09u},
                                           kept{"UNEF", 57, 25, 0x46270bee8ddc411cu},
                                           kept{"Metric", 82, 171, 0xf7ef94f6b6781901u},
                                           kept{"BSW", 253, 30, 0xf1174a2af1720a4bu},
                                           kept{"BSF", 283, 30, 0x33ba85bb3fb55d6au},
                                           kept{"BSP", 313, 24, 0x1563edfb858d367bu},
                                           kept{"NPT", 337, 24, 0x5833ca00a21b41fcu},
                                           kept{"BA", 361, 17, 0x436a4f014607b0b0u},
                                           kept{"ACME", 378, 23, 0x1e10c34b86f61024u},
                                           kept{"Trapezoidal", 401, 35, 0xdd1710edaaef1b4fu},
                                           kept{"PG", 436, 10, 0x6f5b35908ac9fa16u}),
                         [](const auto& info) { return std::string(info.param.label); });

// Whole records of the families after BA, worked out by hand from the standards' figures
// (mm = 25.4 x in, pitch = 25.4 / tpi): the number, then each field's text as the file must
// hold it.
struct row {
    int number;
    const char* name;
    const char* diam_in;
    const char* diam_mm;
    const char* tpi;
    const char* pitch_mm;
};

void PrintTo(const row& r, std::ostream* os) {
    *os << r.name;
}

class Appended : public ::testing::TestWithParam<row> {
  protected:
    void SetUp() override { ASSERT_TRUE(table().opened) << BOLTSPEC_PATH; }
};

TEST_P(Appended, RecordHoldsItsFigures) {
    const row& r = GetParam();
    ASSERT_LT(r.number, nthreads);
    const std::string& line = table().records[static_cast<std::size_t>(r.number)];
    const thread_rec& t = threads[r.number];
    EXPECT_EQ(nameof(r.number), r.name);
    EXPECT_EQ(field(line, C_DIAM_IN), r.diam_in);
    EXPECT_EQ(field(line, C_DIAM_MM), r.diam_mm);
    EXPECT_EQ(field(line, C_TPI), r.tpi);
    EXPECT_EQ(field(line, C_PITCH_MM), r.pitch_mm);
    EXPECT_EQ(t.diam_in, std::atof(r.diam_in));
    EXPECT_EQ(t.diam_mm, std::atof(r.diam_mm));
    EXPECT_EQ(t.pitch_tpi, std::atof(r.tpi));
    EXPECT_EQ(t.pitch_mm, std::atof(r.pitch_mm));
}

INSTANTIATE_TEST_SUITE_P(
    ShippedTable, Appended,
    ::testing::Values(row{378, "1/4 ACME", "0.2500", "6.35000", "16.000", "1.5875"},
                      row{387, "1-1/8 ACME", "1.1250", "28.5750", "5.0000", "5.0800"},
                      row{393, "2-1/4 ACME", "2.2500", "57.1500", "3.0000", "8.4667"},
                      row{400, "5 ACME", "5.0000", "127.000", "2.0000", "12.700"},
                      row{401, "Tr8x1.5", "0.3150", "8.00000", "16.933", "1.5000"},
                      row{409, "Tr20x4", "0.7874", "20.0000", "6.3500", "4.0000"},
                      row{426, "Tr55x9", "2.1654", "55.0000", "2.8222", "9.0000"},
                      row{435, "Tr100x12", "3.9370", "100.000", "2.1167", "12.000"},
                      row{436, "PG 7", "0.4921", "12.5000", "20.000", "1.2700"},
                      row{439, "PG 13.5", "0.8031", "20.4000", "18.000", "1.4111"},
                      row{445, "PG 48", "2.3346", "59.3000", "16.000", "1.5875"},
                      row{446, "M70x6", "2.7559", "70.0000", "4.2333", "6.0000"},
                      row{450, "M70x1.5", "2.7559", "70.0000", "16.933", "1.5000"},
                      row{456, "M75x4", "2.9528", "75.0000", "6.3500", "4.0000"},
                      row{465, "M78x2", "3.0709", "78.0000", "12.700", "2.0000"},
                      row{471, "M82x2", "3.2283", "82.0000", "12.700", "2.0000"},
                      row{474, "M85x3", "3.3465", "85.0000", "8.4667", "3.0000"},
                      row{484, "M100x6", "3.9370", "100.000", "4.2333", "6.0000"},
                      row{487, "M100x2", "3.9370", "100.000", "12.700", "2.0000"}),
    [](const auto& info) {
        std::string id;
        for (const char* c = info.param.name; *c; ++c)
            id += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
        return id;
    });

// Figures as the standards give them: the diameter (inches, or mm where marked) and the pitch
// (tpi, or mm where marked).
struct spot {
    const char* name;
    double diam;
    bool diam_is_mm;
    double pitch;
    bool pitch_is_mm;
};

class Standard : public ::testing::TestWithParam<spot> {
  protected:
    void SetUp() override { ASSERT_TRUE(table().opened) << BOLTSPEC_PATH; }
};

void PrintTo(const spot& s, std::ostream* os) {
    *os << s.name;
}

TEST_P(Standard, RecordHoldsTheStandardFigures) {
    const spot& s = GetParam();
    const int i = findname(s.name);
    ASSERT_GE(i, 0) << s.name;
    EXPECT_DOUBLE_EQ(s.diam_is_mm ? threads[i].diam_mm : threads[i].diam_in, s.diam);
    EXPECT_DOUBLE_EQ(s.pitch_is_mm ? threads[i].pitch_mm : threads[i].pitch_tpi, s.pitch);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedTable, Standard,
    ::testing::Values(
        spot{"#1 UNC", 0.073, false, 64, false}, spot{"#6 UNC", 0.138, false, 32, false},
        spot{"1/4 UNC", 0.25, false, 20, false}, spot{"1/2 UNC", 0.5, false, 13, false},
        spot{"2-1/4 UNC", 2.25, false, 4.5, false}, spot{"4 UNC", 4.0, false, 4, false},
        spot{"#0 UNF", 0.06, false, 80, false}, spot{"#5 UNF", 0.125, false, 44, false},
        spot{"1-1/2 UNF", 1.5, false, 12, false}, spot{"#12 UNEF", 0.216, false, 32, false},
        spot{"1-11/16 UNEF", 1.6875, false, 18, false}, spot{"M1x0.25", 1.0, true, 0.25, true},
        spot{"M6x1", 6.0, true, 1.0, true}, spot{"M10x1.25", 10.0, true, 1.25, true},
        spot{"M30x3", 30.0, true, 3.0, true}, spot{"M68x6", 68.0, true, 6.0, true},
        spot{"M70x6", 70.0, true, 6.0, true}, spot{"M72x1.5", 72.0, true, 1.5, true},
        spot{"M76x3", 76.0, true, 3.0, true}, spot{"M80x1.5", 80.0, true, 1.5, true},
        spot{"M90x4", 90.0, true, 4.0, true}, spot{"M95x2", 95.0, true, 2.0, true},
        spot{"1/8 BSW", 0.125, false, 40, false}, spot{"1/2 BSW", 0.5, false, 12, false},
        spot{"4-1/2 BSW", 4.5, false, 2.875, false}, spot{"6 BSW", 6.0, false, 2.5, false},
        spot{"3/16 BSF", 0.1875, false, 32, false}, spot{"1/4 BSF", 0.25, false, 26, false},
        spot{"4-1/4 BSF", 4.25, false, 4, false}, spot{"G 1/16", 7.723, true, 28, false},
        spot{"G 1/8", 9.728, true, 28, false}, spot{"G 1/4", 13.157, true, 19, false},
        spot{"G 1/2", 20.955, true, 14, false}, spot{"G 1", 33.249, true, 11, false},
        spot{"G 6", 163.830, true, 11, false}, spot{"1/16 NPT", 0.3125, false, 27, false},
        spot{"1/2 NPT", 0.840, false, 14, false}, spot{"1 NPT", 1.315, false, 11.5, false},
        spot{"2-1/2 NPT", 2.875, false, 8, false}, spot{"24 NPT", 24.0, false, 8, false},
        spot{"0 BA", 6.0, true, 1.0, true}, spot{"4 BA", 3.6, true, 0.66, true},
        spot{"16 BA", 0.79, true, 0.19, true}),
    [](const auto& info) {
        std::string id;
        for (const char* c = info.param.name; *c; ++c)
            id += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
        return id;
    });

} // namespace
