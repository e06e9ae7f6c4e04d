// JPath measures, per-point transforms and print form. Every rounding here is
// fixed, so the expected floats are exact; hex literals were worked out
// separately (double arithmetic, float after each step).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geometry/JPath.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/JPointPrinter.h"

namespace {

// Quiet NaN serves two roles: as an input coordinate, and as an expected coordinate that samePoint
// matches with isnan, since NaN == NaN is false.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity appears only as an expected result, where a transform divides a non-zero coordinate by
// zero.
const float kInf = std::numeric_limits<float>::infinity();

JPath pathOf(const std::vector<JPoint>& points) { return JPath(points); }

// Like pointsEqual, but a NaN expected coordinate asks for a NaN and a zero
// for a zero of the same sign.
::testing::AssertionResult samePoint(const JPoint& actual, const JPoint& expected) {
    // A NaN expectation accepts any NaN. Otherwise the values must be equal and share a sign bit,
    // so 0.0 and -0.0 are told apart even though == treats them as equal. The -0 y that scale(-1)
    // gives from 0 depends on this.
    const auto same = [](float a, float e) {
        return std::isnan(e) ? std::isnan(a) : a == e && std::signbit(a) == std::signbit(e);
    };
    if (same(actual.x, expected.x) && same(actual.y, expected.y) && same(actual.z, expected.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

::testing::AssertionResult samePoints(const JPath& path, const std::vector<JPoint>& expected) {
    // The size is compared first so that the loop below never indexes past the shorter vector.
    if (path.points.size() != expected.size()) {
        return ::testing::AssertionFailure() << path.points.size() << " points, expected " << expected.size();
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const ::testing::AssertionResult r = samePoint(path.points[i], expected[i]);
        // Only the first differing point is reported, prefixed with its index. The later points
        // are not checked.
        if (!r) return ::testing::AssertionFailure() << "point " << i << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
}

// Settings that differ from every default, to see that nothing touches them.
void setOddSettings(JPath& path) {
    path.width = 3.25f;
    path.filled = false;
    path.outlined = true;
    path.widthFactor = -2.0f;
    path.widthMode = 7;
}

void expectOddSettings(const JPath& path) {
    // Exact float equality holds here because the values are only stored and read back, never
    // computed.
    EXPECT_EQ(path.width, 3.25f);
    EXPECT_FALSE(path.filled);
    EXPECT_TRUE(path.outlined);
    EXPECT_EQ(path.widthFactor, -2.0f);
    EXPECT_EQ(path.widthMode, 7);
}

// Each row lists the points with the expected max, min and centre. The rows expect z to be 0 in
// all three results and the origin for an empty path. They also expect the first point, not (0, 0,
// 0), to seed the search.
TEST(JPathMeasures, BoundingBoxAndCentre) {
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        JPoint max, min, centre;
    };
    // In the NaN rows, a comparison against NaN is false. So a later NaN never replaces a bound,
    // and a NaN first point is never replaced. For {1, 2}, {NaN, 5}, {0, -1}, x gives max 1, min 0
    // and centre 0.5.
    const Row rows[] = {
        {"empty: the start value", {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"one point: z dropped", {{3, -7, 5}}, {3, -7, 0}, {3, -7, 0}, {3, -7, 0}},
        {"all negative: (0, 0, 0) must not compete", {{-5, -1}, {-2, -3}}, {-2, -1, 0}, {-5, -3, 0},
         {-3.5f, -2, 0}},
        {"all positive: min must not stay at 0", {{4, 6}, {9, 2}}, {9, 6, 0}, {4, 2, 0}, {6.5f, 4, 0}},
        {"x and y taken from different points", {{0, 0}, {10, 4}}, {10, 4, 0}, {0, 0, 0}, {5, 2, 0}},
        {"z never enters, not even for the centre", {{1, 2, 100}, {3, 4, -50}}, {3, 4, 0}, {1, 2, 0}, {2, 3, 0}},
        {"equal values keep the first, middle points count", {{0, 0}, {7, -3}, {7, 1}, {2, 0}}, {7, 1, 0},
         {0, -3, 0}, {3.5f, -1, 0}},
        // (1 + 16777218) / 2 would round 16777219 up to 16777220 first and give 8388610.
        {"centre is min + (max - min) / 2, rounded in that form", {{1, 0}, {16777218.0f, 0}},
         {16777218.0f, 0, 0}, {1, 0, 0}, {8388609.0f, 0, 0}},
        {"a NaN x after the first point replaces nothing", {{1, 2}, {kNaN, 5}, {0, -1}}, {1, 5, 0}, {0, -1, 0},
         {0.5f, 2, 0}},
        {"a NaN y after the first point replaces nothing", {{1, 2}, {-4, kNaN}}, {1, 2, 0}, {-4, 2, 0},
         {-1.5f, 2, 0}},
        {"a NaN seed is never replaced", {{kNaN, 0}, {5, 1}, {-5, -1}}, {kNaN, 1, 0}, {kNaN, -1, 0},
         {kNaN, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const JPath path = pathOf(row.points);
        EXPECT_TRUE(samePoint(path.getMax(), row.max)) << "getMax";
        EXPECT_TRUE(samePoint(path.getMin(), row.min)) << "getMin";
        // For the rounding row, max - min = 16777217 is not a float and rounds to the even
        // 16777216. Half of that is 8388608, and adding min 1 gives 8388609.
        EXPECT_TRUE(samePoint(path.getCenter(), row.centre)) << "getCenter";
    }
}

// Unlike getCenter, the centroid keeps z and averages every point rather than the bounds.
TEST(JPathMeasures, Centroid) {
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        JPoint expected;
    };
    const Row rows[] = {
        {"empty: (0, 0, 0), not the NaN of 0 / 0", {}, {0, 0, 0}},
        {"one point: itself, z included", {{3, -7, 5}}, {3, -7, 5}},
        {"z averaged like x and y", {{0, 0, 0}, {2, 4, 6}}, {1, 2, 3}},
        {"negative coordinates", {{-5, -1, 0}, {-2, -3, 0}, {-2, -2, -3}}, {-3, -2, -1}},
        // 5 * float(1/3) would give 0x1.aaaaacp+0.
        {"a true division by the count", {{1, 0, 0}, {2, 0, 0}, {2, 0, 0}}, {0x1.aaaaaap+0f, 0, 0}},
        // A double sum 16777218 would give 5592406.
        {"the sum is rounded to float after each addition", {{16777216.0f, 0, 0}, {1, 0, 0}, {1, 0, 0}},
         {5592405.5f, 0, 0}},
    };
    // Trace of the float row: 16777216 + 1 rounds back to 16777216, and so does the second + 1.
    // Dividing by 3 gives 5592405.33, and floats near there are 0.5 apart, so the result is
    // 5592405.5.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_TRUE(samePoint(pathOf(row.points).getCentroid(), row.expected));
    }
}

// The rows fit a sum of 3D Euclidean distances between consecutive points. The sum stays open, so
// the unit square gives 3, not 4.
TEST(JPathMeasures, Length) {
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        float expected;
    };
    const Row rows[] = {
        {"empty", {}, 0},
        {"one point", {{3, 4, 5}}, 0},
        {"coincident points", {{1, 1, 1}, {1, 1, 1}}, 0},
        {"segments summed, the last one in z", {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 17},
        {"open: no segment back to the first point", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3},
        {"negative coordinates", {{-3, -4, 0}, {0, 0, 0}, {0, 0, -2}}, 7},
        // A double accumulator would reach 16777218.
        {"accumulated in float", {{0, 0, 0}, {16777216.0f, 0, 0}, {16777216.0f, 1, 0}, {16777216.0f, 2, 0}},
         16777216.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Exact equality works because every segment here has an integer length: 5 + 12 = 17, and
        // 5 + 2 = 7.
        EXPECT_EQ(pathOf(row.points).getLength(), row.expected);
    }
}

// The rows fit p + t * (c - p), with c the centroid of the unmoved points. For {0, 2} and t = 0.5,
// c = 1, giving 0.5 and 1.5. With t = 2 the two points swap places.
TEST(JPathMeasures, Contract) {
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        float t;
        std::vector<JPoint> expected;
    };
    const Row rows[] = {
        {"empty stays empty", {}, 0.5f, {}},
        {"one point is its own centroid", {{3, -7, 5}}, 0.5f, {{3, -7, 5}}},
        {"t = 1 puts every point on the centroid", {{0, 0, 0}, {2, 0, 0}}, 1, {{1, 0, 0}, {1, 0, 0}}},
        // Recomputing the centroid after the first point moved would put the
        // second at 1.625.
        {"centroid taken once, before any point moves", {{0, 0, 0}, {2, 0, 0}}, 0.5f,
         {{0.5f, 0, 0}, {1.5f, 0, 0}}},
        {"t = 0 moves nothing", {{0, 0, 0}, {2, 0, 0}}, 0, {{0, 0, 0}, {2, 0, 0}}},
        {"t < 0 pushes away", {{0, 0, 0}, {2, 0, 0}}, -1, {{-1, 0, 0}, {3, 0, 0}}},
        {"t > 1 carries past", {{0, 0, 0}, {2, 0, 0}}, 2, {{2, 0, 0}, {0, 0, 0}}},
        {"z moves too", {{0, 0, 0}, {0, 0, 4}}, 0.5f, {{0, 0, 1}, {0, 0, 3}}},
        {"negative coordinates", {{-4, -2, 0}, {-2, -6, 0}}, 0.5f, {{-3.5f, -3, 0}, {-2.5f, -5, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path = pathOf(row.points);
        // The odd settings go in before contract so that expectOddSettings can show that only the
        // points changed.
        setOddSettings(path);
        path.contract(row.t);
        EXPECT_TRUE(samePoints(path, row.expected));
        expectOddSettings(path);
    }
}

// Each row's lambda runs first on a filled path and then on an empty one. Both runs must leave the
// width settings alone, and the empty path must gain no points.
TEST(JPathTransforms, EveryPointInPlace) {
    struct Row {
        const char* note;
        std::function<void(JPath&)> apply;
        std::vector<JPoint> points;
        std::vector<JPoint> expected;
    };
    // In the IEEE row, 1 / 0 gives +inf, -1 / 0 gives -inf and 0 / 0 gives NaN. In the last row,
    // 16777216 + 1 rounds back to 16777216, because floats at 2^24 are 2 apart.
    const Row rows[] = {
        {"offset adds one value to x, y and z", [](JPath& p) { p.offset(1); }, {{1, 2, 3}, {-1, 0, 5}},
         {{2, 3, 4}, {0, 1, 6}}},
        {"scale(-1) mirrors through the origin in all three", [](JPath& p) { p.scale(-1); },
         {{1, -2, 3}, {0.5f, 0, -4}}, {{-1, 2, -3}, {-0.5f, -0.0f, 4}}},
        {"scale by a point, component by component", [](JPath& p) { p.scale(JPoint(2, -3, 0.5f)); },
         {{1, 1, 1}, {3, 2, 8}}, {{2, -3, 0.5f}, {6, -6, 4}}},
        {"divide by a point, component by component", [](JPath& p) { p.divide(JPoint(2, 4, 8)); },
         {{2, 4, 8}, {-8, 2, 1}}, {{1, 1, 1}, {-4, 0.5f, 0.125f}}},
        // 5 * float(1/3) would give 0x1.aaaaacp+0.
        {"divide by a float: a true division, no reciprocal", [](JPath& p) { p.divide(3); }, {{5, -5, 3}},
         {{0x1.aaaaaap+0f, -0x1.aaaaaap+0f, 1}}},
        {"divide by a point: a true division, no reciprocal", [](JPath& p) { p.divide(JPoint(3, 3, 3)); },
         {{5, -5, 3}}, {{0x1.aaaaaap+0f, -0x1.aaaaaap+0f, 1}}},
        {"divide by zero follows IEEE", [](JPath& p) { p.divide(0); }, {{1, -1, 0}}, {{kInf, -kInf, kNaN}}},
        {"divide by a point with a zero component follows IEEE", [](JPath& p) { p.divide(JPoint(2, 0, 1)); },
         {{2, 3, 4}}, {{1, kInf, 4}}},
        {"translate", [](JPath& p) { p.translate(JPoint(10, -20, 0.25f)); }, {{1, 2, 3}, {0, 0, 0}},
         {{11, -18, 3.25f}, {10, -20, 0.25f}}},
        {"translate rounds each sum to float", [](JPath& p) { p.translate(JPoint(1, 0, 0)); },
         {{16777216.0f, 0, 0}}, {{16777216.0f, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path = pathOf(row.points);
        setOddSettings(path);
        row.apply(path);
        EXPECT_TRUE(samePoints(path, row.expected));
        expectOddSettings(path);

        // A default-constructed path is used so that no transform can add points to an empty point
        // list.
        JPath empty;
        row.apply(empty);
        EXPECT_TRUE(empty.points.empty()) << "an empty path stays empty";
    }
}

using testsupport::CoutCapture;

// The expected strings fix every blank: the opening "JPath( ", one "JPoint(x y z) " per point,
// then " ) " and a newline.
TEST(JPathPrint, FormToTheCharacter) {
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        std::string expected;
    };
    const Row rows[] = {
        {"empty: the opening directly followed by the closing", {}, "JPath(  ) \n"},
        {"blanks, no commas, two blanks before the closing parenthesis", {{1, 2, 0}, {3.5f, -4, 0.25f}},
         "JPath( JPoint(1 2 0) JPoint(3.5 -4 0.25)  ) \n"},
        {"six significant digits in general notation", {{1234567.0f, 1.0f / 3.0f, 1e-5f}},
         "JPath( JPoint(1.23457e+06 0.333333 1e-05)  ) \n"},
        {"float 0.1 shows at six digits, -0 keeps its sign", {{0.1f, -0.0f, 100}},
         "JPath( JPoint(0.1 -0 100)  ) \n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const JPath path = pathOf(row.points);
        // The capture is built before print and lives for a single row, so str() holds only that
        // row's output.
        CoutCapture capture;
        path.print();
        EXPECT_EQ(capture.str(), row.expected);
        // The test requires at least one flush, not exactly one.
        EXPECT_GE(capture.flushes(), 1) << "std::endl flushes the line";
    }
}

}  // namespace
