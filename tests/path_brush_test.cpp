// The brush and nib renderers: their cross-sections as exact floats from the
// plain functions (hex literals worked out separately from the formulas:
// double arithmetic, float where stored), and what real Mesa OpenGL receives
// in GL_FEEDBACK mode under the kit's screen projection.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "geometry/JPath.h"
#include "geometry/JPathBrush.h"
#include "kit/ofGraphics.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"
#include "tests/support/JPointPrinter.h"

namespace {

using testsupport::FeedbackPrimitive;
using testsupport::FeedbackVertex;

// A quarter turn as a float, used as the nib angle that points the first side down the screen.
constexpr float kHalfPiF = 1.57079632679489661923f;

// 10 - 5^1.2 rounded to float, and half of it.
constexpr float kWidthAt5 = 0x1.8cf918p+1f;
// About 1.55: how far each side point lies from a path point whose segment is 5 long.
constexpr float kHalfAt5 = 0x1.8cf918p+0f;

// The rows fit width = maxWidth - d^1.2, never below 1. At d = 5 that is about 10 - 6.9 = 3.1, and
// with maxWidth 10 the floor of 1 takes over once d^1.2 passes 9.
TEST(BrushMaths, Width) {
    struct Row {
        const char* note;
        float d, maxWidth, expected;
    };
    const Row rows[] = {
        {"points 5 apart: 10 - 5^1.2", 5, 10, kWidthAt5},
        {"coincident points: the full maxWidth", 0, 10, 10},
        {"just past (maxWidth - 1)^(1/1.2), about 6.24: the floor", 6.25f, 10, 1},
        {"a long segment never goes below 1", 500, 10, 1},
        {"maxWidth 1 gives 1 even with no distance", 0, 1, 1},
        {"maxWidth below 1 still gives 1", 0, 0.25f, 1},
        {"a negative maxWidth still gives 1", 2, -8, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(brushWidth(row.d, row.maxWidth), row.expected);
    }
    // 6.2^1.2 is about 8.94, below 9, so the width is still about 1.06.
    EXPECT_GT(brushWidth(6.2f, 10), 1.0f) << "just short of the threshold the brush is still wider than 1";
}

// k is the index of the path point whose pair of side points brushSides returns; first and second
// are the expected pair.
struct SideRow {
    const char* note;
    std::deque<JPoint> points;
    std::size_t k;
    float maxWidth;
    JPoint first, second;
};

TEST(BrushMaths, SidesAtEachPoint) {
    const std::deque<JPoint> alongX = {{100, 100}, {105, 100}, {110, 100}};
    // Points 1 and 2 coincide, so a zero-length segment sits between a diagonal one 5 long and one
    // 7 long along +x.
    const std::deque<JPoint> mixed = {{100, 100}, {103, 104}, {103, 104}, {110, 104}};
    const std::deque<JPoint> sameStart = {{50, 60}, {50, 60}, {58, 60}};
    // The rows show that point k takes the heading and length of the segment from point k - 1 to
    // point k, and point 0 takes those of the segment to point 1. Its two side points lie half the
    // width away on either side, across that heading.
    const SideRow rows[] = {
        {"along +x, 5 apart: first side at smaller y, 1.55 off", alongX, 1, 10, {105, 100 - kHalfAt5, 0},
         {105, 100 + kHalfAt5, 0}},
        {"point 0 takes the first segment's heading and length", alongX, 0, 10, {100, 100 - kHalfAt5, 0},
         {100, 100 + kHalfAt5, 0}},
        {"a diagonal 3-4-5 segment at point 0", mixed, 0, 10, {0x1.94f65p+6f, 0x1.8c4744p+6f, 0},
         {0x1.8b09bp+6f, 0x1.93b8bcp+6f, 0}},
        {"the same heading and width at point 1", mixed, 1, 10, {0x1.a0f65p+6f, 0x1.9c4744p+6f, 0},
         {0x1.9709bp+6f, 0x1.a3b8bcp+6f, 0}},
        {"a zero-length segment: full width, heading atan2(0, 0) = 0", mixed, 2, 10, {103, 99, 0},
         {103, 109, 0}},
        {"a segment of 7: the least width 1, half a unit off", mixed, 3, 10, {110, 103.5f, 0}, {110, 104.5f, 0}},
        {"first two points coincident: point 0 gets the full width", sameStart, 0, 10, {50, 55, 0}, {50, 65, 0}},
        {"... and so does point 1", sameStart, 1, 10, {50, 55, 0}, {50, 65, 0}},
        // Down the screen (+y) the first side is at larger x: the left of travel
        // with y down. z follows rotateZ, which adds the pivot's z per turn.
        {"heading +y; z follows rotateZ (2z, then 3z)", {{0, 0, 1}, {0, 5, 1}}, 1, 10, {kHalfAt5, 5, 2},
         {-kHalfAt5, 5, 3}},
    };
    for (const SideRow& row : rows) {
        SCOPED_TRACE(row.note);
        // Worked for the diagonal row: the heading is (0.6, 0.8) and the half width about 1.55, so
        // the first side is about (100 + 1.55 * 0.8, 100 - 1.55 * 0.6) = (101.24, 99.07).
        const SidePair s = brushSides(row.points, row.k, row.maxWidth);
        EXPECT_TRUE(pointsEqual(s.first, row.first)) << "first side point";
        EXPECT_TRUE(pointsEqual(s.second, row.second)) << "second side point";
    }
}

// The rows fit first = p + (w / 2)(cos a, sin a) and second = p minus the same offset. For the
// oblique row that is about (20 + 2 cos 0.5, 30 + 2 sin 0.5) = (21.76, 30.96).
TEST(NibMaths, SidesAtAPoint) {
    struct Row {
        const char* note;
        JPoint p;
        float nibWidth, nibAngle;
        JPoint first, second;
    };
    const Row rows[] = {
        {"angle 0: p +- (h, 0, 0)", {100, 100}, 6, 0, {103, 100, 0}, {97, 100, 0}},
        {"a quarter turn: down the screen first", {100, 100}, 6, kHalfPiF, {100, 103, 0}, {100, 97, 0}},
        {"a negative width swaps the sides", {100, 100}, -6, 0, {97, 100, 0}, {103, 100, 0}},
        {"width 0: both on the path point", {100, 100}, 0, 0.7f, {100, 100, 0}, {100, 100, 0}},
        {"an oblique angle, half the width each side", {20, 30}, 4, 0.5f, {0x1.5c1528p+4f, 0x1.ef5774p+4f, 0},
         {0x1.23ead8p+4f, 0x1.d0a88cp+4f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const SidePair s = nibSides(row.p, row.nibWidth, row.nibAngle);
        EXPECT_TRUE(pointsEqual(s.first, row.first)) << "first side point";
        EXPECT_TRUE(pointsEqual(s.second, row.second)) << "second side point";
    }
}

// ---------------------------------------------------------------------------
// Real OpenGL. The kit's screen projection puts (x, y, 0) on window pixel
// (x, y), y down; feedback returns Mesa's own float transform of each vertex,
// compared within kTol pixels: Mesa's float matrix arithmetic stays within
// 1e-4 here, and the nearest two vertices that must be told apart lie half a
// pixel apart.

constexpr float kTol = 1e-3f;
constexpr int kCircleSegments = 32;
// SetUp sets this colour, and expectColourEverywhere requires every feedback vertex to carry it
// exactly.
const float kColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};

class BrushGL : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useScreenProjection();
        glColor4fv(kColour);
        // ofFill is the starting mode that the fill-mode checks compare against.
        ofFill();
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

// Room for a few hundred primitives; the support's default is far larger
// and slow to clear.
std::vector<FeedbackPrimitive> capture(const std::function<void()>& draw) {
    // 1 << 16 is the capture size passed to captureFeedback, smaller than its default.
    return testsupport::captureFeedback(draw, std::size_t(1) << 16);
}

bool near(const FeedbackVertex& v, const JPoint& p) {
    // x is compared directly, and y only after topDownY, so both sides are in the y-down frame of
    // the path points; each must be within kTol.
    return std::fabs(v.x - p.x) <= kTol && std::fabs(testsupport::topDownY(v.y) - p.y) <= kTol;
}

std::string show(const JPoint& p) { return ::testing::PrintToString(p); }

// Each vertex of the triangle matches a different one of a, b, c.
::testing::AssertionResult triangleOf(const FeedbackPrimitive& t, const JPoint& a, const JPoint& b,
                                      const JPoint& c) {
    // Kind and vertex count are checked first, so the three vertex reads below stay in bounds.
    if (t.kind != FeedbackPrimitive::Polygon || t.vertices.size() != 3) {
        return ::testing::AssertionFailure() << "not a triangle";
    }
    const JPoint want[3] = {a, b, c};
    // All six orders are tried, so a match does not depend on the order in which feedback lists a
    // triangle's vertices.
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : orders) {
        if (near(t.vertices[0], want[o[0]]) && near(t.vertices[1], want[o[1]]) && near(t.vertices[2], want[o[2]])) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "got " << t.vertices[0] << " " << t.vertices[1] << " "
                                         << t.vertices[2] << ", expected " << show(a) << " " << show(b) << " "
                                         << show(c);
}

::testing::AssertionResult lineOf(const FeedbackPrimitive& l, const JPoint& a, const JPoint& b) {
    if (l.kind != FeedbackPrimitive::Line) return ::testing::AssertionFailure() << "not a line";
    // Unlike triangleOf, order matters here: the line's first vertex must match a.
    if (near(l.vertices[0], a) && near(l.vertices[1], b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << l.vertices[0] << " " << l.vertices[1] << ", expected "
                                         << show(a) << " " << show(b);
}

float distanceTo(const FeedbackVertex& v, const JPoint& c) {
    // The distance is computed in double from the feedback vertex, with y turned top-down, and
    // only then narrowed to float.
    return float(std::hypot(double(v.x) - c.x, double(testsupport::topDownY(v.y)) - c.y));
}

// The primitives from index `at` on are a strip of the given vertices seen
// as triangles; `at` moves past them.
void expectStrip(const std::vector<FeedbackPrimitive>& got, std::size_t& at, const std::vector<JPoint>& v) {
    // Triangle i spans v[i], v[i + 1] and v[i + 2], so v.size() - 2 triangles are expected. at
    // advances once per triangle, so the next helper starts where this one stops, and ASSERT_LT
    // leaves the helper if got runs out.
    for (std::size_t i = 0; i + 2 < v.size(); ++i, ++at) {
        SCOPED_TRACE("strip triangle " + std::to_string(i));
        ASSERT_LT(at, got.size());
        EXPECT_TRUE(triangleOf(got[at], v[i], v[i + 1], v[i + 2]));
    }
}

void expectLineStrip(const std::vector<FeedbackPrimitive>& got, std::size_t& at, const std::vector<JPoint>& v) {
    // Line i runs from v[i] to v[i + 1], giving v.size() - 1 lines in order.
    for (std::size_t i = 0; i + 1 < v.size(); ++i, ++at) {
        SCOPED_TRACE("line " + std::to_string(i));
        ASSERT_LT(at, got.size());
        EXPECT_TRUE(lineOf(got[at], v[i], v[i + 1]));
    }
}

// The kit's filled circle: a fan of 32 triangles, each with the centre.
void expectFilledCircle(const std::vector<FeedbackPrimitive>& got, std::size_t& at, const JPoint& centre,
                        float radius) {
    for (int i = 0; i < kCircleSegments; ++i, ++at) {
        SCOPED_TRACE("fan triangle " + std::to_string(i));
        ASSERT_LT(at, got.size());
        const FeedbackPrimitive& t = got[at];
        ASSERT_EQ(t.kind, FeedbackPrimitive::Polygon);
        ASSERT_EQ(t.vertices.size(), 3u);
        // Each vertex is counted as on the centre or on the rim by its distance, within kTol; the
        // rim points' angles are not checked.
        int onCentre = 0;
        int onRim = 0;
        for (const FeedbackVertex& v : t.vertices) {
            const float r = distanceTo(v, centre);
            onCentre += r <= kTol;
            onRim += std::fabs(r - radius) <= kTol;
        }
        EXPECT_EQ(onCentre, 1) << "a fan triangle holds the centre";
        EXPECT_EQ(onRim, 2) << "and two rim points";
    }
}

// The kit's outlined circle: a loop of 32 lines on the rim.
void expectOutlinedCircle(const std::vector<FeedbackPrimitive>& got, std::size_t& at, const JPoint& centre,
                          float radius) {
    for (int i = 0; i < kCircleSegments; ++i, ++at) {
        SCOPED_TRACE("loop line " + std::to_string(i));
        ASSERT_LT(at, got.size());
        ASSERT_EQ(got[at].kind, FeedbackPrimitive::Line);
        // Both ends of every loop line must lie on the circle; their order around it is not
        // checked.
        for (const FeedbackVertex& v : got[at].vertices) EXPECT_NEAR(distanceTo(v, centre), radius, kTol);
    }
}

void expectColourEverywhere(const std::vector<FeedbackPrimitive>& got) {
    for (const FeedbackPrimitive& p : got) {
        for (const FeedbackVertex& v : p.vertices) {
            // The comparison is exact, since the set colour passes into feedback unchanged, and
            // ASSERT stops at the first wrong vertex.
            ASSERT_TRUE(v.r == kColour[0] && v.g == kColour[1] && v.b == kColour[2] && v.a == kColour[3])
                << "a renderer changed the colour: " << v;
        }
    }
}

void expectUnchanged(const JPath& path, const std::deque<JPoint>& points) {
    ASSERT_EQ(path.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(pointsEqual(path.points[i], points[i]));
    // Every test builds its JPath from points alone, and these are the settings it is expected to
    // carry, so a draw that wrote any of them fails here.
    EXPECT_EQ(path.width, 1.5f);
    EXPECT_TRUE(path.filled);
    EXPECT_FALSE(path.outlined);
    EXPECT_EQ(path.widthFactor, 10.0f);
    EXPECT_EQ(path.widthMode, 0);
}

struct DrawRow {
    const char* note;
    std::deque<JPoint> points;
};

// Shared rows for the brush test, from the smallest path the brush draws up to a turning one.
const DrawRow kDrawRows[] = {
    {"two points: one quadrilateral, 4 + 2 + 2 vertices", {{100, 100}, {105, 100}}},
    {"points 5 apart along +x: width 10 - 5^1.2", {{100, 100}, {105, 100}, {110, 100}}},
    {"diagonal, coincident and long segments", {{100, 100}, {103, 104}, {103, 104}, {110, 104}}},
    {"a turning path up and back across the screen", {{300, 200}, {280, 170}, {250, 160}, {240, 190}, {260, 230}}},
};

// In order: the body strip, the filled cap, the first edge, the outlined
// cap, the second edge, the outlined cap again; nothing else.
TEST_F(BrushGL, PassesCapsAndVertices) {
    const float maxWidth = 10;
    for (const DrawRow& row : kDrawRows) {
        SCOPED_TRACE(row.note);
        // SetUp runs again so each row starts with the set colour and ofFill, since the previous
        // row's drawBrush left fill off.
        SetUp();
        const JPath path{row.points};
        const std::size_t n = row.points.size();
        std::vector<JPoint> body, firstEdge, secondEdge;
        // body interleaves the two side points of each path point in the order a strip over the
        // path uses, while each edge keeps one side per point.
        for (std::size_t k = 0; k < n; ++k) {
            const SidePair s = brushSides(row.points, k, maxWidth);
            body.push_back(s.first);
            body.push_back(s.second);
            firstEdge.push_back(s.first);
            secondEdge.push_back(s.second);
        }
        // The cap is centred on point 0, built from its x and y only.
        const JPoint cap(row.points[0].x, row.points[0].y);

        const auto got = capture([&] { path.drawBrush(maxWidth); });
        // Worked: n = 3 gives 4 + 32 + 2 + 32 + 2 + 32 = 104 primitives.
        ASSERT_EQ(got.size(), (2 * n - 2) + 32 + (n - 1) + 32 + (n - 1) + 32)
            << "a strip of 2n, a fan, n - 1 lines, a loop, n - 1 lines, a loop";
        // at threads through the helpers below, so each one checks the run of primitives right
        // after the previous one.
        std::size_t at = 0;
        expectStrip(got, at, body);
        expectFilledCircle(got, at, cap, maxWidth / 2);
        expectLineStrip(got, at, firstEdge);
        expectOutlinedCircle(got, at, cap, maxWidth / 2);
        expectLineStrip(got, at, secondEdge);
        expectOutlinedCircle(got, at, cap, maxWidth / 2);
        expectColourEverywhere(got);
        EXPECT_FALSE(ofGetFill()) << "the last kit call is ofNoFill";
        expectUnchanged(path, row.points);
    }
}

TEST_F(BrushGL, FillModeLeftOffWhateverItWas) {
    const JPath path{std::deque<JPoint>{{100, 100}, {120, 110}}};
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "was filled" : "was outlined");
        before ? ofFill() : ofNoFill();
        capture([&] { path.drawBrush(12); });
        EXPECT_FALSE(ofGetFill());
    }
}

// The cap's radius is maxWidth / 2 whatever width point 0 gets.
TEST_F(BrushGL, CapRadiusIsHalfMaxWidth) {
    const JPath path{std::deque<JPoint>{{200, 200}, {230, 240}}};  // 50 apart: width 1
    const auto got = capture([&] { path.drawBrush(24); });
    // Two points give 2 + 32 + 1 + 32 + 1 + 32 = 100 primitives.
    ASSERT_EQ(got.size(), 2u + 32 + 1 + 32 + 1 + 32);
    // Index 2 skips the two strip triangles of a two-point body, so the check starts at the filled
    // cap.
    std::size_t at = 2;
    // The radius is 24 / 2 = 12, although point 0's own width is only 1, since 50^1.2 is far above
    // 23.
    expectFilledCircle(got, at, JPoint(200, 200), 12);
}

TEST_F(BrushGL, NibPassesAndVertices) {
    struct Row {
        const char* note;
        std::deque<JPoint> points;
        float nibWidth, nibAngle;
    };
    const Row rows[] = {
        {"along y at angle 0: a band nibWidth wide", {{100, 100}, {100, 120}, {100, 150}}, 8, 0},
        {"a turning path at an oblique angle", {{300, 200}, {280, 170}, {250, 160}, {240, 190}}, 12, 0.5f},
        {"negative width: the same band, sides swapped", {{400, 300}, {430, 310}}, -6, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // SetUp restores the colour between rows; the fill mode is set per pass just below.
        SetUp();
        // Both fill modes must give the same primitives and must be left as they were.
        for (const bool fill : {true, false}) {
            fill ? ofFill() : ofNoFill();
            const JPath path{row.points};
            std::vector<JPoint> body, firstEdge, secondEdge;
            for (const JPoint& p : row.points) {
                const SidePair s = nibSides(p, row.nibWidth, row.nibAngle);
                body.push_back(s.first);
                body.push_back(s.second);
                firstEdge.push_back(s.first);
                secondEdge.push_back(s.second);
            }
            const std::size_t n = row.points.size();
            const auto got = capture([&] { path.drawNib(row.nibWidth, row.nibAngle); });
            // Worked: n = 3 gives 4 + 2 + 2 = 8 primitives.
            ASSERT_EQ(got.size(), (2 * n - 2) + (n - 1) + (n - 1)) << "three primitives and no cap";
            std::size_t at = 0;
            expectStrip(got, at, body);
            expectLineStrip(got, at, secondEdge);  // the other way round from the brush
            expectLineStrip(got, at, firstEdge);
            expectColourEverywhere(got);
            EXPECT_EQ(ofGetFill(), fill) << "the nib touches no kit state";
            expectUnchanged(path, row.points);
        }
    }
}

// Below two points neither renderer makes any call. Any OpenGL call but a
// vertex, a colour or the like is an error inside glBegin/glEnd, and a vertex
// would show as a point, so an open GL_POINTS primitive catches both. The
// two-point rows show that the check bites.
TEST_F(BrushGL, FewerThanTwoPointsMakeNoCall) {
    struct Row {
        const char* note;
        std::deque<JPoint> points;
        bool brush;
        bool expectCalls;
    };
    const Row rows[] = {
        {"brush, empty", {}, true, false},
        {"brush, one point", {{100, 100}}, true, false},
        {"nib, empty", {}, false, false},
        {"nib, one point", {{100, 100}}, false, false},
        {"control: brush, two points", {{100, 100}, {110, 100}}, true, true},
        {"control: nib, two points", {{100, 100}, {100, 110}}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        for (const bool fill : {true, false}) {
            fill ? ofFill() : ofNoFill();
            const JPath path{row.points};
            const auto got = capture([&] {
                // An open point primitive: a stray vertex shows up as a captured point, and a
                // nested glBegin or other state call raises an error.
                glBegin(GL_POINTS);
                    if (row.brush) {
                        path.drawBrush(10);
                    } else {
                        path.drawNib(6, 0.3f);
                    }
                glEnd();
            });
            // Either an error or any captured primitive counts as a call. Errors are drained so
            // that TearDown's check does not fail on the control rows, where calls are expected.
            GLenum error = glGetError();
            const bool called = error != GL_NO_ERROR || !got.empty();
            while (error != GL_NO_ERROR) error = glGetError();
            EXPECT_EQ(called, row.expectCalls);
            if (!row.expectCalls) {
                // Fill mode and path settings are checked only where no call was made; the control
                // rows exist only to show that the detection works.
                EXPECT_EQ(ofGetFill(), fill) << "the fill mode is untouched";
                expectUnchanged(path, row.points);
            }
        }
    }
}

}  // namespace
