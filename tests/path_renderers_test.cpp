// The simple path renderers (points, line strip, bare vertices, lit twisted
// strip) and the lighting switches, in a real window read back through
// feedback. Window positions are compared within 1e-3 pixel and 1e-5 depth
// of where GLU puts the expected point (Mesa transforms in float); lit
// colours within 1e-3. Hex literals are exact floats worked out separately,
// in double and rounded to float wherever the renderers store a value.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry/JPath.h"
#include "geometry/Lighting.h"
#include "geometry/PathTwist.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"
#include "tests/support/JPointPrinter.h"
#include "tests/support/PathChecks.h"
#include "tests/support/PathFeedback.h"

namespace {

using testsupport::FeedbackPrimitive;
using testsupport::FeedbackVertex;

// Tolerance is measured in window pixels. It covers the float transform of the GL implementation
// against the double maths of GLU.
constexpr float kPixelTol = 1e-3f;
constexpr float kColourTol = 1e-3f;

// All four amplitude rows fit 0.4 x point count x width. With 2.5 and one point that is 1.0, with
// 1.5 and 100 points it is 60, and no points give 0.
TEST(TwistedStrip, AmplitudeAndVertices) {
    struct AmpRow {
        const char* note;
        float width;
        size_t n;
        float expected;
    } amps[] = {
        {"grows with the point count: 100 points at 1.5", 1.5f, 100, 60.0f},
        {"two points: 0.8 x width, 0.4 a double", 1.5f, 2, 0x1.333334p+0f},
        {"one point: 0.4 x width", 2.5f, 1, 1.0f},
        {"no point: none", 1.5f, 0, 0.0f},
    };
    for (const AmpRow& row : amps) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(twistAmplitude(row.width, row.n), row.expected);
    }

    // This is the same amplitude the two-point row above checks. The vertex rows reuse it so that
    // they are independent of twistAmplitude.
    const float amp = 0x1.333334p+0f;  // two points at the default width
    struct VertexRow {
        const char* note;
        JPoint p;
        int i;
        JPoint expected;
    } vertices[] = {
        {"i = 0: the whole amplitude along +x", {10, 20, 0}, 0, {0x1.666666p+3f, 20, 0}},
        {"i = 1: phase 3.16f, nearly the opposite side and a little toward -z", {30, 20, 0}, 1,
         {0x1.cccda2p+4f, 20, -0x1.69e26ap-6f}},
        {"the point's own z is kept under the offset", {30, 20, 5}, 1, {0x1.cccda2p+4f, 20, 5 - 0x1.69e26ap-6f}},
    };
    // At i = 0 the whole amplitude goes into x: 10 + 1.2 in the first row. y is never touched, and
    // a point's own z only has the offset added to it.
    for (const VertexRow& row : vertices) {
        SCOPED_TRACE(row.note);
        EXPECT_TRUE(pointsEqual(twistedVertex(row.p, amp, row.i), row.expected));
    }
}

// Every test starts from the same GL state: a screen projection, the modelview shifted by (400,
// 300), lighting off, grey 0.5 colour and a +z normal. This is the state that litGrey assumes.
class SimpleRenderers : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useScreenProjection();
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(400, 300, 0);
        disableLighting();
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        glNormal3f(0, 0, 1);
    }
    void TearDown() override {
        disableLighting();
        // TearDown switches lighting off before the error check, so that a lit renderer that fails
        // mid-test cannot leak lighting into the next test.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

// This helper rebuilds the expected strip vertices with the same amplitude and vertex index that
// drawTwisted is expected to use.
std::vector<JPoint> twisted(const JPath& path) {
    std::vector<JPoint> out;
    const float amp = twistAmplitude(path.width, path.points.size());
    for (size_t i = 0; i < path.points.size(); ++i) out.push_back(twistedVertex(path.points[i], amp, int(i)));
    return out;
}

// Only the first vertex of each point primitive is collected. allOf asserts the primitive kind, so
// that a wrong kind fails here rather than comparing stray vertices.
std::vector<FeedbackVertex> pointVertices(const std::vector<FeedbackPrimitive>& prims) {
    std::vector<FeedbackVertex> out;
    EXPECT_TRUE(testsupport::allOf(prims, FeedbackPrimitive::Point, 1));
    for (const FeedbackPrimitive& p : prims) {
        if (!p.vertices.empty()) out.push_back(p.vertices[0]);
    }
    return out;
}

// For n points, the rows expect n dots, n - 1 segments from the line strip and n - 2 triangles
// from the strip. That is 0, 0, 1 and 3 for the rows with 0, 1, 2 and 5 points.
TEST_F(SimpleRenderers, PrimitivesVertexCountsAndVertices) {
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        float width;
    } rows[] = {
        {"empty: empty primitives, nothing drawn", {}, 1.5f},
        {"one point: one dot, a strip of one vertex shows nothing", {{5, 5, 0}}, 1.5f},
        {"two points: one line; the twisted strip has no triangle yet", {{10, 20, 0}, {30, 20, 0}}, 1.5f},
        {"five points in z = 0: the twisted strip leaves the plane", {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0},
                                                                     {40, 0, 0}}, 1.5f},
        {"points off the screen plane, wider", {{-40, 0, 10}, {-20, 30, -20}, {0, 0, 5}, {20, -30, 0}}, 4.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path{row.points};
        path.width = row.width;
        // The copy taken before drawing lets expectSamePath confirm that none of the four calls
        // changed the path.
        const JPath before = path;
        const size_t n = row.points.size();
        // captureEach returns one group of primitives per lambda, in order, so groups[k] belongs
        // to the k-th draw.
        const auto groups = testsupport::captureEach({
            [&] { path.drawPoints(); },
            [&] { path.drawLine(); },
            [&] {
                // emitVertices is wrapped in the test's own glBegin/glEnd. The test therefore
                // expects it to send bare vertices without opening a primitive.
                glBegin(GL_POINTS);
                    path.emitVertices();
                glEnd();
            },
            [&] { path.drawTwisted(); },
        });

        SCOPED_TRACE("drawPoints");
        EXPECT_EQ(groups[0].size(), n);
        testsupport::expectLandsOn(pointVertices(groups[0]), row.points, kPixelTol);

        SCOPED_TRACE("drawLine: one open strip");
        EXPECT_EQ(groups[1].size(), n < 2 ? 0 : n - 1);
        // lineChain joins the segments back into one vertex chain so that it can be compared point
        // for point with the input.
        if (n >= 2) testsupport::expectLandsOn(testsupport::lineChain(groups[1]), row.points, kPixelTol);

        SCOPED_TRACE("emitVertices into the caller's GL_POINTS");
        testsupport::expectLandsOn(pointVertices(groups[2]), row.points, kPixelTol);

        SCOPED_TRACE("drawTwisted: one triangle strip of the offset points");
        EXPECT_EQ(groups[3].size(), n < 3 ? 0 : n - 2);
        if (n >= 3) testsupport::expectLandsOn(testsupport::triangleChain(groups[3]), twisted(path), kPixelTol);

        testsupport::expectSamePath(path, before);
    }
}

// With OpenGL's default light 0 (from +z) and colour material, a vertex of
// colour 0.5 is lit to 0.2 x 0.5 + 0.5 x max(0, n.z) for its raw normal n
// (the screen matrices keep n.z). The colours thus show which normal each
// vertex had.
float litGrey(double normalZ) { return float(0.1 + 0.5 * std::fmax(0.0, normalZ)); }

TEST_F(SimpleRenderers, TwistedNormalsComeFromThePreviousStoredPoint) {
    // The points are given different z values so that each lit colour reveals which stored point
    // the normal was taken from.
    JPath path{std::vector<JPoint>{{-20, 0, 0}, {0, 10, 0.5f}, {20, 0, 1.2f}}};
    path.width = 10.0f;  // amp = 12: the offsets move z by about -0.22 and +0.44
    // The normal set here shows up only on vertex 0, giving litGrey(0.6) = 0.1 + 0.3 = 0.4.
    glNormal3f(0, 0, 0.6f);
    const auto groups = testsupport::captureEach({[&] { path.drawTwisted(); }});
    const std::vector<FeedbackVertex> strip = testsupport::triangleChain(groups[0]);
    ASSERT_EQ(strip.size(), 3u);
    const std::vector<JPoint> v = twisted(path);
    struct Row {
        const char* note;
        float expected;
    } rows[] = {
        {"vertex 0 has no normal of its own: the current one, z = 0.6", litGrey(0.6)},
        {"vertex 1: v1 - p0", litGrey(double(v[1].z) - path.points[0].z)},
        // From the previous vertex it would be 0.78, normalised 0.12.
        {"vertex 2: v2 - p1, not normalised", litGrey(double(v[2].z) - path.points[1].z)},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].note);
        // The unlit colour is grey, so r, g and b must all come out at the same lit value.
        EXPECT_NEAR(strip[i].r, rows[i].expected, kColourTol);
        EXPECT_NEAR(strip[i].g, rows[i].expected, kColourTol);
        EXPECT_NEAR(strip[i].b, rows[i].expected, kColourTol);
        EXPECT_NEAR(strip[i].a, 1.0f, kColourTol);
    }
}

TEST_F(SimpleRenderers, TwistedLeavesTheLastNormalIssued) {
    // The normal state after the draw is the last glNormal3f sent, exactly.
    const JPoint sentinel(0.25f, 0.5f, 0.75f);
    struct Row {
        const char* note;
        std::vector<JPoint> points;
        JPoint expected;
    } rows[] = {
        {"no point: no normal", {}, sentinel},
        {"one point: no normal", {{10, 20, 0}}, sentinel},
        {"two points: the second vertex minus the first point", {{10, 20, 0}, {30, 20, 0}},
         {0x1.2ccda2p+4f, 0, -0x1.69e26ap-6f}},
    };
    // With fewer than two points the strip sends no normal, so the sentinel must survive
    // unchanged. With two points it must equal v1 - p0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const JPath path{row.points};
        glNormal3f(sentinel.x, sentinel.y, sentinel.z);
        path.drawTwisted();
        GLfloat n[4] = {};
        // GL_CURRENT_NORMAL reads back as the three components of the normal. The fourth slot is
        // left unused.
        glGetFloatv(GL_CURRENT_NORMAL, n);
        EXPECT_TRUE(pointsEqual(JPoint(n[0], n[1], n[2]), row.expected));
    }
}

// Each row sets a starting state for all three switches, runs one call, then expects all three on
// or all three off. drawTwisted must turn them off from any start, even for an empty path.
TEST_F(SimpleRenderers, LightingSwitches) {
    const GLenum caps[3] = {GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL};
    auto set = [&](bool light0, bool lighting, bool material) {
        const bool on[3] = {light0, lighting, material};
        // The ternary only picks between glEnable and glDisable for each capability in turn.
        for (int i = 0; i < 3; ++i) on[i] ? glEnable(caps[i]) : glDisable(caps[i]);
    };
    auto expectAll = [&](bool on) {
        for (GLenum cap : caps) EXPECT_EQ(glIsEnabled(cap), on ? GL_TRUE : GL_FALSE) << "capability " << cap;
    };
    const JPath empty;
    const JPath strip{std::vector<JPoint>{{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}};
    struct Row {
        const char* note;
        bool light0, lighting, material;
        std::function<void()> call;
        bool after;
    } rows[] = {
        {"drawTwisted with all three on leaves them off", true, true, true, [&] { strip.drawTwisted(); }, false},
        {"drawTwisted with all off leaves them off", false, false, false, [&] { strip.drawTwisted(); }, false},
        {"drawTwisted with only lighting on", false, true, false, [&] { strip.drawTwisted(); }, false},
        {"drawTwisted on an empty path still switches", true, false, true, [&] { empty.drawTwisted(); }, false},
        {"disableLighting from mixed", true, false, true, [] { disableLighting(); }, false},
        {"enableLighting from off", false, false, false, [] { enableLighting(); }, true},
        {"enableLighting twice is once", false, true, false, [] { enableLighting(); enableLighting(); }, true},
        {"disableLighting twice is once", true, true, true, [] { disableLighting(); disableLighting(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        set(row.light0, row.lighting, row.material);
        row.call();
        expectAll(row.after);
    }
}

// vertex 0 of the strip takes the current normal, which is zero here, so only ambient light
// reaches it: litGrey(0) = 0.1.
TEST_F(SimpleRenderers, TwistedIsLitWhileDrawingOnly) {
    // The strip drawn lit, then a line with lighting expected off again:
    // the colours show the strip went out between the switches.
    const JPath path{std::vector<JPoint>{{-20, 0, 0}, {0, 10, 0}, {20, 0, 0}}};
    glNormal3f(0, 0, 0);
    const auto groups = testsupport::captureEach({
        [&] { path.drawTwisted(); },
        [&] { path.drawLine(); },
    });
    const std::vector<FeedbackVertex> strip = testsupport::triangleChain(groups[0]);
    ASSERT_EQ(strip.size(), 3u);
    EXPECT_NEAR(strip[0].r, 0.1f, kColourTol) << "vertex 0 with the zero normal: ambient light only";
    ASSERT_FALSE(groups[1].empty());
    // An unlit line keeps the fixture's grey of 0.5. Any lighting still on would darken it towards
    // 0.1 under the zero normal.
    EXPECT_NEAR(groups[1][0].vertices[0].r, 0.5f, kColourTol) << "lighting is off again for the next draw";
}

}  // namespace
