// The search window's edges to the last bit: lo = 1.0 - t and hi = t + 1.0, with t = err * 0.01,
// each rounded to double on its own. A multiply-add that forms 1.0 - err * 0.01 or err * 0.01 +
// 1.0 in one rounding moves the edge by a unit in the last place, and at these errors that is
// enough to list a record that lies outside the window or to drop one that lies on its edge.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/search.h"
#include "capture.h"
#include "table/table.h"
#include "texts.h"

namespace {

const char* const HEADING = texts::HEADING;

struct edgecase {
    const char* name;
    char option;
    double value;
    double err;
    double field;      // all four numbers of the one record
    const char* shown; // each of them as listed
    bool listed;
};

void PrintTo(const edgecase& c, std::ostream* os) {
    *os << c.name;
}

class WindowEdge : public testing::TestWithParam<edgecase> {};

TEST_P(WindowEdge, ListedExactlyWhenInside) {
    const edgecase& c = GetParam();
    nthreads = 1;
    ++tableserial;
    threads[0] = thread_rec{"EDGE", c.field, c.field, c.field, c.field};
    std::string want = HEADING;
    if (c.listed) {
        want += "  0:  EDGE";
        for (int k = 0; k < 4; ++k)
            want += std::string(", ") + c.shown;
        want += "\n";
    }
    EXPECT_EQ(capture([&] { listmatches(*findoption(c.option), c.value, c.err); }).out, want);
}

// "Outside" rows: the value lies below lo * field (or above hi * field) by less than the unit
// that a fused lo or hi would move the product. "OnEdge" rows: the value is the product itself,
// listed as the bounds are inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEdge,
    testing::Values(
        // lo = 0.16000000000000003: lo * 6.25 = 1.0000000000000002.
        edgecase{"Err84OneBelow6mm25", 'b', 1.0, 84.0, 6.25, "6.2500", false},
        edgecase{"Err84OnEdge6mm25", 'b', 0x1.0000000000001p+0, 84.0, 6.25, "6.2500", true},
        // lo = 0.040000000000000036: lo * 25 = 1.0000000000000009.
        edgecase{"Err96OneBelow25mm", 'b', 1.0, 96.0, 25.0, "25.0000", false},
        edgecase{"Err96OnEdge25mm", 'b', 0x1.0000000000004p+0, 96.0, 25.0, "25.0000", true},
        // lo = 0.030000000000000027: lo * 10 = 0.30000000000000027.
        edgecase{"Err97PointThreeBelow10tpi", 'c', 0.3, 97.0, 10.0, "10.0000", false},
        edgecase{"Err97OnEdge10tpi", 'c', 0x1.3333333333338p-2, 97.0, 10.0, "10.0000", true},
        // lo = 0.020000000000000018: lo * 25 = 0.5000000000000004.
        edgecase{"Err98HalfBelow25mm", 'b', 0.5, 98.0, 25.0, "25.0000", false},
        edgecase{"Err98OnEdge25mm", 'b', 0x1.0000000000004p-1, 98.0, 25.0, "25.0000", true},
        // lo = 0.010000000000000009: lo * 25 = 0.2500000000000002.
        edgecase{"Err99QuarterBelow25mm", 'b', 0.25, 99.0, 25.0, "25.0000", false},
        edgecase{"Err99OnEdge25mm", 'b', 0x1.0000000000004p-2, 99.0, 25.0, "25.0000", true},
        edgecase{"Err99HundredthBelowOneInch", 'a', 0.01, 99.0, 1.0, "1.0000", false},
        edgecase{"Err99OnEdgeOneInch", 'a', 0x1.47ae147ae1480p-7, 99.0, 1.0, "1.0000", true},
        // lo = 0 exactly, so nothing below zero is inside; a fused lo is a little below zero.
        edgecase{"Err100TinyNegativeBelowZero", 'd', -1e-20, 100.0, 6.25, "6.2500", false},
        edgecase{"Err100ZeroOnEdge", 'd', 0.0, 100.0, 6.25, "6.2500", true},
        // The upper edge moves both ways. hi = 1.1400000000000001: hi * 10 = 11.400000000000002,
        // so 11.4 is inside (a fused hi, 1.14, puts it outside).
        edgecase{"Err14ElevenPointFourInside10mm", 'b', 11.4, 14.0, 10.0, "10.0000", true},
        edgecase{"Err14OneAboveEdge10mm", 'b', 0x1.6cccccccccccfp+3, 14.0, 10.0, "10.0000", false},
        // hi = 1.3599999999999999, below 1.36, which a fused hi is.
        edgecase{"Err36OnePointThirtySixAbove1mm", 'b', 1.36, 36.0, 1.0, "1.0000", false},
        edgecase{"Err36OnEdge1mm", 'b', 0x1.5c28f5c28f5c2p+0, 36.0, 1.0, "1.0000", true},
        // t is err times the double 0.01: 41 / 100 and 57 / 100 round to other doubles, which
        // put these values outside.
        edgecase{"Err41LowerEdgeTimesHundredth", 'b', 0.59, 41.0, 1.0, "1.0000", true},
        edgecase{"Err57UpperEdgeTimesHundredth", 'd', 1.57, 57.0, 1.0, "1.0000", true}),
    [](const testing::TestParamInfo<edgecase>& i) { return std::string(i.param.name); });

} // namespace
