// Cubic Bezier sampling (computeBezier, JPath::addBezier) and the curve over a
// path's first four points (JPath::drawBezier) in a real window. Hex literals
// are exact floats worked out separately, the way computeBezier rounds (double
// steps, float t summed in float, each sample stored as float).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "geometry/Bezier.h"
#include "geometry/JPath.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"
#include "tests/support/JPointPrinter.h"
#include "tests/support/PathFeedback.h"

namespace {

using testsupport::FeedbackPrimitive;

// Controls whose curve rises and falls: x = 3t^2 - 2t^3 runs from 0 to 1, and y = 3t(1 - t) peaks
// at 0.75 when t = 0.5 and returns to 0 only when t is exactly 1.
const JPoint kArch[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// Evenly spaced controls make the curve x = 3t, so each sample's x is three times the t it was
// taken at.
const JPoint kEven[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

// One array per coordinate, matching the separate x, y and z outputs that computeBezier fills.
struct Samples {
    std::vector<float> x, y, z;
};

// count samples into arrays two floats longer than asked, the spare ones
// set to a sentinel so that a write past count shows.
constexpr float kSentinel = -12345.0f;
// room sets the array length apart from count, so a count of 0 or below can run with room 0 and
// still leave two sentinel slots to check. Every slot starts as kSentinel before computeBezier
// writes through the data pointers.
Samples sample(const JPoint (&c)[4], int count, int room) {
    Samples s{std::vector<float>(room + 2, kSentinel), std::vector<float>(room + 2, kSentinel),
              std::vector<float>(room + 2, kSentinel)};
    computeBezier(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[3].x, c[3].y, c[3].z,
                  count, s.x.data(), s.y.data(), s.z.data());
    return s;
}

TEST(ComputeBezier, SamplesAtTheAccumulatedT) {
    // Along the evenly spaced controls the curve is x = 3t, so the last
    // sample shows the t that float summing reached.
    struct Row {
        const char* note;
        int count;
        float lastX;
    } rows[] = {
        {"count 2: one step of exactly 1", 2, 3.0f},
        {"count 3: halves sum exactly", 3, 3.0f},
        {"count 4: thirds sum to exactly 1", 4, 3.0f},
        {"count 5", 5, 3.0f},
        {"count 10: ninths sum to exactly 1", 10, 3.0f},
        {"count 11: tenths overshoot 1 by 2^-23 (not t = i / (count - 1))", 11, 0x1.800004p+1f},
        {"count 20: nineteenths fall short of 1 by 3 * 2^-24", 20, 0x1.7ffffcp+1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // room equals count here, so index count is the first spare slot, which is checked last.
        const Samples s = sample(kEven, row.count, row.count);
        EXPECT_EQ(s.x[0], 0.0f) << "sample 0 is p0";
        // With t summed in float, count 11 adds ten tenths and lands just above 1, giving x
        // slightly above 3, while count 20's nineteenths land just below it.
        EXPECT_EQ(s.x[row.count - 1], row.lastX);
        EXPECT_EQ(s.y[row.count - 1], 0.0f);
        EXPECT_EQ(s.z[row.count - 1], 0.0f);
        EXPECT_EQ(s.x[row.count], kSentinel) << "wrote past count";
    }
}

TEST(ComputeBezier, CountsAndCoordinates) {
    {
        SCOPED_TRACE("count 1 writes p0 alone (no step, no division by zero)");
        const JPoint c[4] = {{2, 3, 4}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}};
        const Samples s = sample(c, 1, 1);
        // Only index 0 is written, and it equals p0 exactly; index 1 keeps its sentinel.
        EXPECT_TRUE(pointsEqual(JPoint(s.x[0], s.y[0], s.z[0]), c[0]));
        EXPECT_EQ(s.x[1], kSentinel);
    }
    for (int count : {0, -1, -7}) {
        SCOPED_TRACE("count <= 0 writes nothing");
        // room 0 leaves just the two spare slots, so any write at index 0 shows as a changed
        // sentinel.
        const Samples s = sample(kArch, count, 0);
        EXPECT_EQ(s.x[0], kSentinel);
        EXPECT_EQ(s.y[0], kSentinel);
        EXPECT_EQ(s.z[0], kSentinel);
    }
    {
        SCOPED_TRACE("count 3: the middle sample is (p0 + 3 c1 + 3 c2 + p3) / 8");
        const Samples s = sample(kArch, 3, 3);
        // Worked: x = (0 + 0 + 3 + 1) / 8 = 0.5 and y = (0 + 3 + 3 + 0) / 8 = 0.75.
        EXPECT_TRUE(pointsEqual(JPoint(s.x[1], s.y[1], s.z[1]), JPoint(0.5f, 0.75f, 0)));
    }
    {
        SCOPED_TRACE("count 11 past t = 1: y = 3t(1 - t) misses p3's 0 in the last bits");
        const Samples s = sample(kArch, 11, 11);
        EXPECT_EQ(s.x[10], 1.0f);
        // With t just past 1, the factor 1 - t is negative, so y comes out a tiny negative number
        // while x = 3t^2 - 2t^3 still rounds to 1.
        EXPECT_EQ(s.y[10], -0x1.800004p-22f);
    }
    {
        SCOPED_TRACE("z is sampled like x and y");
        const JPoint c[4] = {{0, 0, 0}, {0, 0, 8}, {0, 0, 8}, {0, 0, 0}};
        const Samples s = sample(c, 3, 3);
        // z = (0 + 3 * 8 + 3 * 8 + 0) / 8 = 6, and x stays 0 because every control has x 0.
        EXPECT_EQ(s.z[1], 6.0f);
        EXPECT_EQ(s.x[1], 0.0f);
    }
}

// Copies the path's points into a vector so they can be sized and indexed.
std::vector<JPoint> pointsOf(const JPath& path) { return {path.points.begin(), path.points.end()}; }

TEST(AddBezier, AppendsExactEndsAndInteriorSamples) {
    struct Row {
        const char* note;
        // Binds to kArch, kEven or lifted, all of which outlive the loop over rows.
        const JPoint (&c)[4];
        int steps;
        std::vector<JPoint> expected;
    };
    const JPoint lifted[4] = {{0, 0, 1}, {0, 0, 5}, {0, 0, 5}, {0, 0, 9}};
    // The rows show that steps is the number of points appended: p0 and p3 as the ends and steps -
    // 2 samples between them. A steps value below 3 still gives both ends, and a negative one
    // gives none.
    const Row rows[] = {
        {"steps 0: just the two ends", kArch, 0, {kArch[0], kArch[3]}},
        {"steps 1: just the two ends", kArch, 1, {kArch[0], kArch[3]}},
        {"steps 2: just the two ends", kArch, 2, {kArch[0], kArch[3]}},
        {"steps 3: the curve at t = 0.5 between the ends", kArch, 3, {kArch[0], {0.5f, 0.75f, 0}, kArch[3]}},
        {"steps 4 over evenly spaced controls: evenly spaced points", kEven, 4,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"steps 3 with z: the middle z interpolated", lifted, 3, {lifted[0], {0, 0, 5}, lifted[3]}},
        {"negative steps: nothing, and no array of negative size", kArch, -1, {}},
        {"a large negative steps likewise", kArch, -1000000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path;
        path.addBezier(row.c[0], row.c[1], row.c[2], row.c[3], row.steps);
        const std::vector<JPoint> got = pointsOf(path);
        // ASSERT ends the row on a size mismatch, so the loop below never indexes past either
        // vector.
        ASSERT_EQ(got.size(), row.expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(pointsEqual(got[i], row.expected[i])) << "point " << i;
    }
}

TEST(AddBezier, EndsExactlyOnP3WhereTheLastSampleMissesIt) {
    JPath path;
    path.addBezier(kArch[0], kArch[1], kArch[2], kArch[3], 11);
    ASSERT_EQ(path.points.size(), 11u);
    EXPECT_TRUE(pointsEqual(path.points.back(), kArch[3]));
    // The sample at t just past 1 has a negative y, so a non-negative y shows that the last point
    // is p3 itself.
    EXPECT_FALSE(std::signbit(path.points.back().y)) << "p3 itself, not the sample at t = 1 + 2^-23";
    // Interior points are the samples themselves.
    const Samples s = sample(kArch, 11, 11);
    // Points 1 to 9 equal computeBezier's samples at the same index; only the two ends are
    // replaced by the exact controls.
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(pointsEqual(path.points[i], JPoint(s.x[i], s.y[i], s.z[i])));
}

TEST(AddBezier, AppendsAfterThePointsAlreadyThere) {
    JPath path;
    path.width = 4.0f;
    const JPoint second[4] = {{10, 0, 0}, {10, 5, 0}, {15, 5, 0}, {15, 0, 0}};
    path.addBezier(kArch[0], kArch[1], kArch[2], kArch[3], 5);
    path.addBezier(second[0], second[1], second[2], second[3], 5);
    ASSERT_EQ(path.points.size(), 10u);
    EXPECT_TRUE(pointsEqual(path.points[0], kArch[0]));
    EXPECT_TRUE(pointsEqual(path.points[4], kArch[3]));
    // Each call appends its own steps points after the existing ones: the first curve's p3 is at
    // index 4 and the second's p0 at index 5, with nothing merged.
    EXPECT_TRUE(pointsEqual(path.points[5], second[0])) << "the sixth point is the second call's p0";
    EXPECT_TRUE(pointsEqual(path.points[9], second[3]));
    EXPECT_EQ(path.width, 4.0f) << "settings untouched";
}

class DrawBezier : public ::testing::Test {
protected:
    void SetUp() override {
        // useScreenProjection maps path coordinates to window pixels; the translation then offsets
        // every drawn point by (400, 300).
        testsupport::useScreenProjection();
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(400, 300, 0);
    }
    // Any OpenGL error left by a draw fails the test once the test body has run.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

JPath pathOf(const std::vector<JPoint>& points) { return JPath(points); }

// The curve in the window: within 1e-3 pixel of where the matrices put the
// points addBezier makes (Mesa transforms in float).
TEST_F(DrawBezier, OneLineStripOverTheFirstFourPoints) {
    const std::vector<JPoint> four = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}};
    std::vector<JPoint> ten = four;
    // Six more points off the curve, so drawing from any of them would move the captured vertices.
    for (int i = 0; i < 6; ++i) ten.push_back(JPoint(-50.0f * i, 20, 0));
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        int steps;
        size_t vertices;  // 0: nothing drawn at all
    } rows[] = {
        {"four points, steps 7", four, 7, 7},
        {"points after the fourth play no part", ten, 7, 7},
        {"steps 2: the straight segment from points[0] to points[3]", ten, 2, 2},
        {"steps 0: the same straight segment", four, 0, 2},
        {"negative steps: nothing drawn", four, -3, 0},
        {"three points: nothing read beyond them, nothing drawn", {four[0], four[1], four[2]}, 7, 0},
        {"no points", {}, 7, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const JPath path = pathOf(row.points);
        // The draw runs inside captureEach, and groups[0] holds what that single callback sent to
        // OpenGL.
        const auto groups = testsupport::captureEach({[&] { path.drawBezier(row.steps); }});
        if (row.vertices == 0) {
            EXPECT_TRUE(groups[0].empty());
            continue;
        }
        // A line strip of v vertices comes back in feedback as v - 1 separate lines.
        EXPECT_EQ(groups[0].size(), row.vertices - 1) << "lines of one strip";
        JPath curve;
        // The expected curve is built from the four points that every drawing row shares, with the
        // same steps, so steps 0 and steps 2 both expect only the two ends.
        curve.addBezier(four[0], four[1], four[2], four[3], row.steps);
        testsupport::expectLandsOn(testsupport::lineChain(groups[0]), pointsOf(curve), 1e-3f);
        ASSERT_EQ(path.points.size(), row.points.size()) << "the path is unchanged";
        for (size_t i = 0; i < row.points.size(); ++i) EXPECT_TRUE(pointsEqual(path.points[i], row.points[i]));
    }
}

TEST_F(DrawBezier, UsesTheCurrentColour) {
    const JPath path = pathOf({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}});
    // The colour is set just before the draw; the test expects drawBezier to set none of its own,
    // so every feedback vertex should carry this one.
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    const auto groups = testsupport::captureEach({[&] { path.drawBezier(4); }});
    ASSERT_FALSE(groups[0].empty());
    for (const FeedbackPrimitive& p : groups[0]) {
        for (const auto& v : p.vertices) {
            EXPECT_FLOAT_EQ(v.r, 0.25f);
            EXPECT_FLOAT_EQ(v.g, 0.5f);
            EXPECT_FLOAT_EQ(v.b, 0.75f);
        }
    }
}

}  // namespace
