// The width-mode stroke (JPath::draw), the constant-width outline
// (drawOutline, drawOutlineStrip) and the numbers behind them. "To float
// precision" means within kTol of the round value (the quarter turns leave a
// few 1e-7 behind); hex literals are exact floats worked out separately, in
// double and rounded to float wherever the code stores one. In the window,
// vertices are compared within 1e-3 pixel and 1e-5 depth of where GLU puts
// the expected point.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "geometry/JPath.h"
#include "geometry/PathBand.h"
#include "geometry/PathOutline.h"
#include "geometry/PathSides.h"
#include "kit/ofGraphics.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"
#include "tests/support/JPointPrinter.h"
#include "tests/support/PathChecks.h"
#include "tests/support/PathFeedback.h"

namespace {

using testsupport::FeedbackPrimitive;
using testsupport::FeedbackVertex;

// Tolerance for the pure functions' points, whose values are exact apart from the quarter-turn
// leftovers. kPixelTol below is for vertices read back from the window.
constexpr float kTol = 1e-5f;
constexpr float kPixelTol = 1e-3f;

// The ASSERT on the size returns from this helper before the loop, so a shorter deque is never
// indexed past its end. Each mismatch names its index, so one bad side point does not hide the
// others.
void expectPointsNear(const std::deque<JPoint>& got, const std::vector<JPoint>& expected, float tol) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(pointsNear(got[i], expected[i], tol)) << "point " << i;
}

// Every row uses width 1.5 and factor 10. In profile mode two points give 2 x 1.5 x 10 = 30 at
// both ends, and five points give 5 x 1.5 x 10 = 75 at the ends. In shrinking mode, D = 150 as
// these rows read: w = 20 gives 0.5 x (150 - 40) = 55, and w = 74.5 gives 2w = 149 = D - 1, the
// floor of 0.5.
TEST(BandHalfWidth, ByWidthMode) {
    struct Row {
        const char* note;
        int mode;
        size_t j, n, pathCount;
        float w;
        float expected;
    } rows[] = {
        {"profile, two points: N x W x G at both ends", 0, 0, 2, 2, 20, 30.0f},
        {"profile, last of two", 0, 1, 2, 2, 20, 30.0f},
        {"profile, five points, first", 0, 0, 5, 5, 20, 75.0f},
        {"profile, five points, second: W*G rounded to float first, p to float, then N*p", 0, 1, 5, 5, 20,
         0x1.269998p+6f},
        {"profile, five points, middle: the least", 0, 2, 5, 5, 20, 0x1.24cccep+6f},
        {"profile, five points, fourth mirrors the second", 0, 3, 5, 5, 20, 0x1.269998p+6f},
        {"profile, five points, last", 0, 4, 5, 5, 20, 75.0f},
        {"profile takes the path's own count, not the sample count", 0, 0, 7, 10, 20, 150.0f},
        {"proportional: 0.001 x N x w", 1, 0, 2, 2, 20, 0.04f},
        {"proportional on a zero-length segment: 0", 1, 1, 2, 2, 0, 0.0f},
        {"shrinking, mode 2: 0.5 (150 - 40)", 2, 0, 2, 2, 20, 55.0f},
        {"shrinking, mode -1 likewise", -1, 0, 2, 2, 20, 55.0f},
        {"shrinking, mode 7 likewise", 7, 1, 2, 2, 20, 55.0f},
        {"shrinking, zero-length segment: D / 2", 2, 0, 2, 2, 0, 75.0f},
        {"shrinking bottoms out at 0.5 once 2w >= D - 1", 2, 0, 2, 2, 74.5f, 0.5f},
        {"shrinking beyond D stays at 0.5", 2, 0, 2, 2, 500, 0.5f},
    };
    // The comparison is exact, so each expected value must be the float the function itself
    // computes. That is why the five-point middles are written as hex literals.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(bandHalfWidth(row.mode, row.j, row.n, row.pathCount, 1.5f, 10.0f, row.w), row.expected);
    }
}

// Before placeBandSides, each side point sits 10 from its sample, square to the segment's heading.
// Segment 1 to 2 runs up the y axis, so sample 2's left point is (0, 10) and its right point is
// (20, 10).
TEST(BandSides, BuiltAcrossTheSegmentEndingAtEachSample) {
    const std::deque<JPoint> samples = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const BandSides sides = bandSides(samples);
    // Sample 0 across the first segment, samples 1 and 2 across the segments
    // that end at them; right runs from the last sample back to the first.
    expectPointsNear(sides.left, {{0, 10, 0}, {10, 10, 0}, {0, 10, 0}}, kTol);
    expectPointsNear(sides.right, {{20, 10, 0}, {10, -10, 0}, {0, -10, 0}}, kTol);
    // A tolerance of 0: the centre is the samples themselves, not recomputed points.
    expectPointsNear(sides.centre, {samples[0], samples[1], samples[2]}, 0.0f);
}

// Each row places the sides with width 1.5 and factor 10, so the half-widths are those of the
// BandHalfWidth rows.
TEST(BandSides, PlacedAtTheHalfWidth) {
    struct Row {
        const char* note;
        std::deque<JPoint> samples;
        int mode;
        std::vector<JPoint> left, right;
    } rows[] = {
        {"default band: the sides swap over, 30 from the centre", {{0, 0, 0}, {10, 0, 0}}, 0,
         {{0, -30, 0}, {10, -30, 0}}, {{10, 30, 0}, {0, 30, 0}}},
        {"each moved point takes the centre's z (rotateZ had doubled it)", {{0, 0, 3}, {10, 0, 3}}, 0,
         {{0, -30, 3}, {10, -30, 3}}, {{10, 30, 3}, {0, 30, 3}}},
        {"a zero-length segment puts both side points at (x + c, y), here of sample 0 and 1", {{5, 5, 0}, {5, 5, 0},
                                                                                              {15, 5, 0}}, 2,
         {{80, 5, 0}, {80, 5, 0}, {15, -50, 0}}, {{15, 60, 0}, {80, 5, 0}, {80, 5, 0}}},
    };
    // The sides are rebuilt for each row, because placeBandSides changes them in place.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        BandSides sides = bandSides(row.samples);
        // In the zero-length row (mode 2, three samples), sample 2's segment is 10 long, so its
        // half-width is 55. Its left point is 5 - 55 = -50 and its right point 5 + 55 = 60.
        // Samples 0 and 1 get 5 + 75 = 80, where 75 is D / 2.
        placeBandSides(sides, row.samples.size(), 1.5f, 10.0f, row.mode);
        expectPointsNear(sides.left, row.left, kTol);
        expectPointsNear(sides.right, row.right, kTol);
    }
}

// Headings are checked with ==, against the double atan2 rounded to float. So the function must
// give exactly that rounding.
TEST(PathSides, HeadingsAndSidePoints) {
    const std::deque<JPoint> points = {{0, 0, 0}, {0, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    EXPECT_EQ(segmentHeading(points, 0), 0.0f) << "coincident first points: atan2(0, 0)";
    EXPECT_EQ(segmentHeading(points, 1), 0.0f) << "k = 1 uses the same first segment";
    EXPECT_EQ(segmentHeading(points, 2), float(std::atan2(10.0, 10.0))) << "the segment ending at point 2";
    EXPECT_EQ(segmentHeading(points, 3), float(std::atan2(0.0, -10.0)));
    // sidePoint moves the point by the offset along the given angle. At about pi/2, (1, 2) goes 3
    // up to (1, 5). At 0 with -3, it goes 3 back along x to (-2, 2).
    EXPECT_TRUE(pointsNear(sidePoint(JPoint(1, 2, 0), 3, 1.5707964f), JPoint(1, 5, 0), kTol));
    EXPECT_TRUE(pointsNear(sidePoint(JPoint(1, 2, 0), -3, 0.0f), JPoint(-2, 2, 0), kTol))
        << "a negative offset: the other side";
}

// The callback only gets x and y, so every collected point has z = 0 whatever the path's z.
std::vector<JPoint> outlineOf(const std::deque<JPoint>& points, float width) {
    std::vector<JPoint> out;
    traceOutline(points, width, [&](float x, float y) { out.push_back(JPoint(x, y, 0)); });
    return out;
}

// n points give 2n + 1 vertices: out along one side, back along the other, then the first vertex
// again. With width 4 the offset is 2. Point 2's segment heads up the y axis, so its pair is (12,
// 10) and (8, 10). Fewer than two points emit nothing, not a lone closing vertex.
TEST(Outline, TwoNPlusOneVertices) {
    struct Row {
        const char* note;
        std::deque<JPoint> points;
        float width;
        std::vector<JPoint> expected;
    } rows[] = {
        {"a straight band, width 4", {{0, 0, 0}, {10, 0, 0}}, 4, {{0, -2}, {10, -2}, {10, 2}, {0, 2}, {0, -2}}},
        {"each point turns by the segment ending there; back along the same headings",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 4,
         {{0, -2}, {10, -2}, {12, 10}, {8, 10}, {10, 2}, {0, 2}, {0, -2}}},
        {"z is not emitted", {{0, 0, 7}, {10, 0, 7}}, 4, {{0, -2}, {10, -2}, {10, 2}, {0, 2}, {0, -2}}},
        {"one point: nothing", {{3, 3, 0}}, 4, {}},
        {"no point: nothing", {}, 4, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const std::vector<JPoint> got = outlineOf(row.points, row.width);
        ASSERT_EQ(got.size(), row.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(pointsNear(got[i], row.expected[i], kTol)) << "vertex " << i;
        }
        // Closure is checked with exact equality, on top of the tolerance test, so the last vertex
        // must repeat the first and not be recomputed.
        if (!got.empty()) {
            EXPECT_TRUE(pointsEqual(got.back(), got.front())) << "closed on the first vertex exactly";
        }
    }
}

// Each test starts from the screen projection, with path coordinate (0, 0) moved to (400, 300) and
// a white current colour.
class StrokeGL : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useScreenProjection();
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(400, 300, 0);
        glColor4f(1, 1, 1, 1);
    }
    // Any OpenGL error left by a draw fails the test that caused it, not a later one.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

// The strip and loop that the pure functions give for a path drawn with
// these samples.
struct Band {
    std::vector<JPoint> strip, loop;
};
// Uses the path's own point count, not the sample count, as draw does. So a ten-point path drawn
// along nine Bezier samples keeps N = 10 in the profile.
Band bandFor(const JPath& path, const std::deque<JPoint>& samples) {
    BandSides s = bandSides(samples);
    placeBandSides(s, path.points.size(), path.width, path.widthFactor, path.widthMode);
    Band r;
    const size_t n = samples.size();
    for (size_t j = 0; j < n; ++j) {
        // right runs from the last sample back to the first, so right[n - 1 - j] and left[j] both
        // belong to sample j. Each strip step crosses the band at one sample.
        r.strip.push_back(s.right[n - 1 - j]);
        r.strip.push_back(s.left[j]);
    }
    // The loop is the n left points, the n right points, then left[0] again: 2n + 1 vertices, like
    // the outline.
    r.loop.assign(s.left.begin(), s.left.end());
    r.loop.insert(r.loop.end(), s.right.begin(), s.right.end());
    r.loop.push_back(s.left[0]);  // the loop closes back on L[0]
    return r;
}

// Builds a throwaway path's Bezier from the first four points. It indexes points[0] to points[3]
// with no check, so it is only called for rows whose path has at least four points.
std::deque<JPoint> bezierSamples(const JPath& path, int steps) {
    JPath curve;
    curve.addBezier(path.points[0], path.points[1], path.points[2], path.points[3], steps);
    return curve.points;
}

// The five-point profile from BandHalfWidth: 75 at the ends, with the smaller hex values in
// between. Each x gets +c then -c, because for a path along +x the strip starts on the right side,
// which here lies at +y.
std::vector<JPoint> fivePointStrip() {
    const float c[5] = {75, 0x1.269998p+6f, 0x1.24cccep+6f, 0x1.269998p+6f, 75};
    std::vector<JPoint> out;
    for (int j = 0; j < 5; ++j) {
        out.push_back(JPoint(10.0f * j, c[j], 0));
        out.push_back(JPoint(10.0f * j, -c[j], 0));
    }
    return out;
}

// ten has four Bezier control points followed by six points at x = 300. The Bezier reads only the
// first four, but the profile still counts all ten.
TEST_F(StrokeGL, DrawBodyThenRim) {
    const std::vector<JPoint> two = {{0, 0, 0}, {10, 0, 0}};
    const std::vector<JPoint> five = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
    std::vector<JPoint> ten = {{-100, 0, 0}, {-50, -80, 0}, {50, -80, 0}, {100, 0, 0}};
    for (int i = 0; i < 6; ++i) ten.push_back(JPoint(300, 10.0f * i, 0));
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        bool filled, outlined;
        int mode;
        int bezierSteps;
        bool useBezier;
        std::vector<JPoint> strip, loop;  // literal expectations; empty: from the pure functions
        bool drawsNothing;
    } rows[] = {
        {"default band", two, true, false, 0, 0, false, {{0, 30}, {0, -30}, {10, 30}, {10, -30}}, {}, false},
        {"filled and outlined: the loop after the strip", two, true, true, 0, 0, false,
         {{0, 30}, {0, -30}, {10, 30}, {10, -30}}, {{0, -30}, {10, -30}, {10, 30}, {0, 30}, {0, -30}}, false},
        {"outlined only", two, false, true, 0, 0, false, {}, {{0, -30}, {10, -30}, {10, 30}, {0, 30}, {0, -30}},
         false},
        {"neither filled nor outlined: nothing", two, false, false, 0, 0, false, {}, {}, true},
        {"width mode 1: 0.04", two, true, false, 1, 0, false, {{0, 0.04f}, {0, -0.04f}, {10, 0.04f}, {10, -0.04f}},
         {}, false},
        {"width mode 7: 55", two, true, false, 7, 0, false, {{0, 55}, {0, -55}, {10, 55}, {10, -55}}, {}, false},
        {"five points: 75, 73.65, 73.2, 73.65, 75", five, true, false, 0, 0, false, fivePointStrip(), {}, false},
        {"bezierSteps ignored without useBezier", five, true, false, 0, -4, false, fivePointStrip(), {}, false},
        {"one point: nothing", {{3, 3, 0}}, true, true, 0, 0, false, {}, {}, true},
        {"no point: nothing", {}, true, true, 0, 0, false, {}, {}, true},
        {"Bezier over the first four of ten points, N still 10", ten, true, true, 0, 9, true, {}, {}, false},
        {"Bezier in width mode 1, N still 10", ten, true, false, 1, 9, true, {}, {}, false},
        {"Bezier with steps 2: the straight band from P[0] to P[3], 10 x 15 wide", ten, true, true, 0, 2, true,
         {{-100, 150}, {-100, -150}, {100, 150}, {100, -150}},
         {{-100, -150}, {100, -150}, {100, 150}, {-100, 150}, {-100, -150}}, false},
        {"Bezier with steps 0: the same two samples", ten, true, false, 0, 0, true,
         {{-100, 150}, {-100, -150}, {100, 150}, {100, -150}}, {}, false},
        {"Bezier on three points: nothing read beyond them, nothing drawn", {two[0], two[1], {20, 5, 0}}, true, true,
         0, 9, true, {}, {}, true},
        {"Bezier with negative steps: nothing", ten, true, true, 0, -1, true, {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path{row.points};
        path.filled = row.filled;
        path.outlined = row.outlined;
        path.widthMode = row.mode;
        // Drawing must not change the path. The copy is compared after the capture.
        const JPath before = path;
        const auto groups = testsupport::captureEach({[&] { path.draw(row.bezierSteps, row.useBezier); }});
        testsupport::expectSamePath(path, before);
        // A row that draws nothing must send no primitive at all.
        if (row.drawsNothing) {
            EXPECT_TRUE(groups[0].empty());
            continue;
        }
        Band want;
        // Rows without literal expectations take theirs from the pure functions. The strip or loop
        // is then dropped when the path is not filled or not outlined.
        if (row.strip.empty() && row.loop.empty()) {
            want = bandFor(path, row.useBezier ? bezierSamples(path, row.bezierSteps) : path.points);
            if (!row.filled) want.strip.clear();
            if (!row.outlined) want.loop.clear();
        } else {
            want.strip = row.strip;
            want.loop = row.loop;
        }
        // Body triangles first, then the rim's lines.
        std::vector<FeedbackPrimitive> triangles, lines;
        // Feedback keeps the draw order. A polygon arriving after any line means the rim was drawn
        // before the body.
        for (const FeedbackPrimitive& p : groups[0]) {
            if (p.kind == FeedbackPrimitive::Polygon) {
                EXPECT_TRUE(lines.empty()) << "a triangle after the rim";
                triangles.push_back(p);
            } else {
                lines.push_back(p);
            }
        }
        const size_t stripCount = want.strip.size();
        // A strip of k vertices gives k - 2 triangles: four vertices give two.
        EXPECT_EQ(triangles.size(), stripCount == 0 ? 0 : stripCount - 2);
        if (stripCount > 0) testsupport::expectLandsOn(testsupport::triangleChain(triangles), want.strip, kPixelTol);
        // A loop of 2n + 1 vertices closes back on its first vertex, giving 2n lines: the five
        // vertices of a two-point band give four.
        EXPECT_EQ(lines.size(), want.loop.empty() ? 0 : want.loop.size() - 1) << "a closed loop: one line per vertex";
        if (!want.loop.empty()) testsupport::expectLandsOn(testsupport::lineChain(lines), want.loop, kPixelTol);
    }
}

// The path's z of 7 shows that every outline vertex lands at z = 0. ofNoFill makes the kit's shape
// come out as lines, and ofFill restores the default afterwards.
TEST_F(StrokeGL, OutlineIntoTheKitShapeOrOpenGL) {
    const JPath path{std::vector<JPoint>{{0, 0, 7}, {10, 0, 7}}};
    const JPath before = path;
    const std::vector<JPoint> five = {{0, -2, 0}, {10, -2, 0}, {10, 2, 0}, {0, 2, 0}, {0, -2, 0}};
    const JPath lone{std::vector<JPoint>{{3, 3, 0}}};
    ofNoFill();
    // Each lambda is captured on its own. Beginning the kit shape in one group and ending it in
    // the next shows that drawOutline(true) sends nothing itself, and that the five vertices
    // appear when the shape ends.
    const auto groups = testsupport::captureEach({
        [&] { path.drawOutlineStrip(4); },
        [&] {
            glBegin(GL_POINTS);
                path.drawOutline(4, false);
            glEnd();
        },
        [&] {
            ofBeginShape();
            path.drawOutline(4, true);
        },
        [&] { ofEndShape(false); },
        [&] { lone.drawOutlineStrip(4); },
        [&] {
            glBegin(GL_POINTS);
                lone.drawOutline(4, false);
            glEnd();
        },
    });
    ofFill();

    SCOPED_TRACE("drawOutlineStrip: one line strip of the five vertices, z = 0");
    // Five vertices in one line strip give four lines.
    EXPECT_EQ(groups[0].size(), 4u);
    testsupport::expectLandsOn(testsupport::lineChain(groups[0]), five, kPixelTol);

    SCOPED_TRACE("drawOutline(false) into the caller's primitive");
    ASSERT_EQ(groups[1].size(), 5u);
    // Inside the caller's GL_POINTS, each outline vertex comes back as one point primitive of one
    // vertex.
    EXPECT_TRUE(testsupport::allOf(groups[1], FeedbackPrimitive::Point, 1));
    std::vector<FeedbackVertex> dots;
    for (const FeedbackPrimitive& p : groups[1]) dots.push_back(p.vertices[0]);
    testsupport::expectLandsOn(dots, five, kPixelTol);

    SCOPED_TRACE("drawOutline(true) sends nothing to OpenGL itself; the kit's shape draws the five");
    EXPECT_TRUE(groups[2].empty());
    EXPECT_EQ(groups[3].size(), 4u);
    testsupport::expectLandsOn(testsupport::lineChain(groups[3]), five, kPixelTol);

    SCOPED_TRACE("one point: an empty strip, no vertex");
    // A one-point path gives neither a strip nor loose vertices.
    EXPECT_TRUE(groups[4].empty());
    EXPECT_TRUE(groups[5].empty());
    testsupport::expectSamePath(path, before);
}

}  // namespace
