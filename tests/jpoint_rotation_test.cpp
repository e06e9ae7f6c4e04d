// JPoint rotations, headings, placement, and its OpenGL side in a real window.
// "To float precision" below means within kTol (about ten ulps for the
// coordinates of up to 15 used here); hex literals are exact floats worked out
// separately from the formulas (double arithmetic, rounded to float wherever
// JPoint stores a value).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geometry/JPoint.h"
#include "kit/ofAppRunner.h"
#include "tests/support/JPointPrinter.h"

namespace {

constexpr float kTol = 1e-5f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = 1.57079632679489661923f;

enum class Axis { X, Y, Z };

// Dispatches to the pivot-taking copying rotation for the chosen axis, so one table row can drive
// any of the three.
JPoint rotated(Axis axis, const JPoint& p, float angle, const JPoint& pivot) {
    switch (axis) {
        case Axis::X: return p.getRotatedX(angle, pivot);
        case Axis::Y: return p.getRotatedY(angle, pivot);
        case Axis::Z: return p.getRotatedZ(angle, pivot);
    }
    // Reached only for a value outside the three enumerators; it gives the function a return on
    // every path.
    return p;
}

// Same dispatch for the forms that take no pivot, which are checked below against an explicit
// default-constructed pivot.
JPoint rotatedAboutOrigin(Axis axis, const JPoint& p, float angle) {
    switch (axis) {
        case Axis::X: return p.getRotatedX(angle);
        case Axis::Y: return p.getRotatedY(angle);
        case Axis::Z: return p.getRotatedZ(angle);
    }
    return p;
}

// In-place counterpart of rotated, used to check that both forms store identical bits.
void rotateInPlace(Axis axis, JPoint& p, float angle, const JPoint& pivot) {
    switch (axis) {
        case Axis::X: p.rotateX(angle, pivot); break;
        case Axis::Y: p.rotateY(angle, pivot); break;
        case Axis::Z: p.rotateZ(angle, pivot); break;
    }
}

// One rotation case: p turned by angle radians about pivot around axis should give expected, and
// note tells SCOPED_TRACE which row failed.
struct RotationRow {
    const char* note;
    Axis axis;
    JPoint p;
    float angle;
    JPoint pivot;
    JPoint expected;
};

TEST(JPointRotation, DirectionsAndPivots) {
    // For the off-origin Z half turn, (15,5) minus the pivot (10,5) is (5,0). Turning that by pi
    // gives (-5,0), and adding the pivot back gives (5,5).
    const RotationRow rows[] = {
        {"Z turns +x toward +y", Axis::Z, {10, 0, 0}, kHalfPi, {0, 0, 0}, {0, 10, 0}},
        {"Z half turn about an off-origin pivot", Axis::Z, {15, 5, 0}, kPi, {10, 5, 0}, {5, 5, 0}},
        {"Z negative angle turns back", Axis::Z, {3, 4, 0}, -kHalfPi, {3, 2, 0}, {5, 2, 0}},
        {"Y turns +x toward +z", Axis::Y, {1, 7, 0}, kHalfPi, {0, 0, 0}, {0, 7, 1}},
        {"Y half turn about an off-origin pivot, y kept", Axis::Y, {4, 9, 1}, kPi, {2, 0, 1}, {0, 9, 1}},
        {"X turns +z toward +y (atan2 takes dy first)", Axis::X, {7, 0, 1}, kHalfPi, {0, 0, 0}, {7, 1, 0}},
        {"X negative angle about an off-origin pivot, x kept", Axis::X, {0, 2, 3}, -kHalfPi, {0, 2, 1},
         {0, 0, 1}},
    };
    for (const RotationRow& row : rows) {
        SCOPED_TRACE(row.note);
        const JPoint p = row.p;
        // Compared within kTol because sin and cos of the float values of pi/2 and pi are not
        // exactly 0 or ±1.
        EXPECT_TRUE(pointsNear(rotated(row.axis, p, row.angle, row.pivot), row.expected, kTol));
        EXPECT_TRUE(pointsEqual(p, row.p)) << "the copying form changed this point";
    }
}

TEST(JPointRotation, ExactFloatsOfEachRounding) {
    // Leaving out any one float() conversion of radius, angle or (for Z) u
    // and v changes the last bits of the first three results.
    const RotationRow rows[] = {
        {"Z rounds radius, angle, u and v", Axis::Z, {3.1f, -3.5f, 1.6f}, 2.3f, {6.2f, 0.1f, 1.6f},
         {0x1.5e665ap+3f, 0x1.7ec948p-3f, 0x1.99999ap+1f}},
        {"Y rounds radius and angle, result x + (r cos - dx)", Axis::Y, {-7.25f, 0.3f, 0.6f}, 2.1f,
         {0.1f, 0.2f, 0.3f}, {0x1.c69cacp+1f, 0.3f, -0x1.8c8bf8p+2f}},
        {"X rounds radius and angle, result y + (r sin - dy)", Axis::X, {-7.25f, 0.3f, 0.6f}, 2.1f,
         {0.1f, 0.2f, 0.3f}, {-7.25f, 0x1.a2481ep-2f, 0x1.fdbfc2p-5f}},
        {"Z by 0 adds the pivot's z", Axis::Z, {1, 0, 3}, 0.0f, {0, 0, 2}, {1, 0, 5}},
        {"X at the pivot keeps y and z", Axis::X, {2, 3, 4}, 1.3f, {2, 3, 4}, {2, 3, 4}},
        {"Y at the pivot keeps x and z", Axis::Y, {2, 3, 4}, 1.3f, {2, 3, 4}, {2, 3, 4}},
        {"Z at the pivot gives (c.x, c.y, z + c.z)", Axis::Z, {2, 3, 4}, 1.3f, {2, 3, 4}, {2, 3, 8}},
    };
    for (const RotationRow& row : rows) {
        SCOPED_TRACE(row.note);
        // Exact equality: the hex expectations match only if every intermediate value is rounded
        // where JPoint rounds it.
        EXPECT_TRUE(pointsEqual(rotated(row.axis, row.p, row.angle, row.pivot), row.expected));

        JPoint inPlace = row.p;
        // Starts from a fresh copy of the row's point, so the in-place result can be held to the
        // same exact expectation.
        rotateInPlace(row.axis, inPlace, row.angle, row.pivot);
        EXPECT_TRUE(pointsEqual(inPlace, row.expected)) << "in-place form stores the copying form's result";
    }
}

TEST(JPointRotation, FormsWithoutPivotUseTheOrigin) {
    const JPoint points[] = {{3.3f, 4.1f, 1.7f}, {-7.25f, 0.3f, -0.6f}, {0, 0, 0}};
    const float angles[] = {0.7f, -2.1f, 10.0f};
    // Every axis, point and angle combination is checked, including the zero point and an angle of
    // 10, which is more than a full turn.
    for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
        for (const JPoint& start : points) {
            for (float angle : angles) {
                const JPoint p = start;
                // pointsEqual rather than pointsNear, so both forms must share the same arithmetic
                // and not merely agree approximately.
                EXPECT_TRUE(pointsEqual(rotatedAboutOrigin(axis, p, angle), rotated(axis, p, angle, JPoint())));
                EXPECT_TRUE(pointsEqual(p, start)) << "this point changed";
            }
        }
    }
}

TEST(JPointRotation, KeepsTheInPlaneDistanceFromThePivot) {
    const JPoint p(3.5f, -1.25f, 2.0f);
    const JPoint c(-1.0f, 0.5f, 0.75f);
    // Negative angles and 10 are included, so the checks also cover angles outside one turn.
    for (float angle : {0.1f, 1.0f, 2.5f, -3.0f, 10.0f}) {
        SCOPED_TRACE(angle);
        const JPoint z = p.getRotatedZ(angle, c);
        EXPECT_NEAR(std::hypot(z.x - c.x, z.y - c.y), std::hypot(p.x - c.x, p.y - c.y), kTol);
        // Exact: the Z rotation adds the pivot's z to the point's z rather than keeping it, so
        // here 2.0 + 0.75 = 2.75.
        EXPECT_EQ(z.z, p.z + c.z);
        const JPoint y = p.getRotatedY(angle, c);
        EXPECT_NEAR(std::hypot(y.x - c.x, y.z - c.z), std::hypot(p.x - c.x, p.z - c.z), kTol);
        // Y and X rotations pass their axis coordinate through untouched, so these comparisons are
        // exact.
        EXPECT_EQ(y.y, p.y);
        const JPoint x = p.getRotatedX(angle, c);
        EXPECT_NEAR(std::hypot(x.y - c.y, x.z - c.z), std::hypot(p.y - c.y, p.z - c.z), kTol);
        EXPECT_EQ(x.x, p.x);
    }
}

TEST(JPointHeading, AngleTo) {
    struct Row {
        const char* note;
        JPoint from;
        JPoint to;
        float expected;
    };
    // A heading is atan2(dy, dx) in the x-y plane. From (1,1) to (2,2) it is atan2(1,1) = pi/4
    // whatever the z values, and atan2(0,0) gives 0 for a point to itself.
    const Row rows[] = {
        {"straight down the screen is +pi/2", {0, 0, 0}, {0, 10, 0}, kHalfPi},
        {"toward -x is pi, not -pi", {0, 0, 0}, {-10, 0, 0}, kPi},
        {"toward -y is -pi/2", {0, 0, 0}, {0, -10, 0}, -kHalfPi},
        {"to itself is 0", {4, 5, 6}, {4, 5, 6}, 0.0f},
        {"z takes no part", {1, 1, -50}, {2, 2, 80}, 0.785398163397448f},
        {"difference in double, result rounded once", {1.3f, -2.2f, 0.4f}, {4.1f, 0.7f, -1.5f}, 0x1.9b1afcp-1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Exact comparison, so each expected value must be exactly the float the result rounds to.
        EXPECT_EQ(row.from.angleTo(row.to), row.expected);
    }
}

TEST(JPointHeading, AngleBetweenTakesTheRawDotProduct) {
    struct Row {
        const char* note;
        JPoint a;
        JPoint b;
        float expected;
    };
    // angleBetween is the acos of the plain dot product. (2,0,0)·(0.25,0,0) is 0.5, so the result
    // is acos(0.5) = pi/3, where normalised vectors would give 0.
    const Row rows[] = {
        {"perpendicular unit vectors", {1, 0, 0}, {0, 1, 0}, kHalfPi},
        {"a unit vector with itself", {1, 0, 0}, {1, 0, 0}, 0.0f},
        {"opposite unit vectors", {0, 0, 1}, {0, 0, -1}, kPi},
        {"z enters the dot product", {0, 0.6f, 0.8f}, {0, 0, 1}, float(std::acos(double(0.8f)))},
        {"not divided by the lengths: acos(2 * 0.25)", {2, 0, 0}, {0.25f, 0, 0}, float(std::acos(0.5))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(row.a.angleBetween(row.b), row.expected);
    }
}

TEST(JPointHeading, Cross) {
    struct Row {
        const char* note;
        JPoint a;
        JPoint b;
        JPoint expected;
    };
    // e is 1 + 2^-12. In double, e * e - 1 * 1 = 2^-11 + 2^-24, which is 0x1.0008p-11, the
    // expected x.
    const float e = 1.0f + 0x1p-12f;
    const Row rows[] = {
        {"x cross y is z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"operands exchanged flips the sign", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"y cross z is x", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"z cross x is y", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"general", {1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        // In float, e * e rounds to 1 + 2^-11 and the 2^-24 term is lost.
        {"products and difference in double", {0, e, 1}, {0, 1, e}, {0x1.0008p-11f, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Exact comparison: each component of the small-integer rows is computed exactly.
        EXPECT_TRUE(pointsEqual(row.a.cross(row.b), row.expected));
    }
}

TEST(JPointPlacement, GetStepToward) {
    struct Row {
        const char* note;
        JPoint from;
        JPoint target;
        float len;
        JPoint expected;
    };
    // getStepToward moves by t = (d - len) / len of the way to the target, where d is their
    // distance. From (1,1) to (4,5), d = 5 and len = 10 give t = -0.5, so (1,1) + -0.5 * (3,4) =
    // (-0.5,-1).
    const Row rows[] = {
        {"distance 2 * len reaches the target", {0, 0, 0}, {10, 0, 0}, 5.0f, {10, 0, 0}},
        {"distance len stays put", {0, 0, 0}, {10, 0, 0}, 10.0f, {0, 0, 0}},
        {"distance below len lands beyond this point", {0, 0, 0}, {10, 0, 0}, 20.0f, {-5, 0, 0}},
        {"t = (d - len) / len, not / d", {1, 1, 0}, {4, 5, 0}, 10.0f, {-0.5f, -1, 0}},
        {"three-dimensional distance", {0, 0, 0}, {2, 3, 6}, 3.5f, {2, 3, 6}},
        {"rounded through distance and interpolate", {0.3f, 0.4f, 0.5f}, {2.9f, -1.1f, 3.3f}, 1.7f,
         {0x1.fd308ep+1f, -0x1.b8d19ep+0f, 0x1.1d808ap+2f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const JPoint from = row.from;
        EXPECT_TRUE(pointsEqual(from.getStepToward(row.target, row.len), row.expected));
        // The step comes back as a new point, and the source keeps its coordinates.
        EXPECT_TRUE(pointsEqual(from, row.from)) << "this point changed";
    }
}

TEST(JPointPlacement, SetDistanceFrom) {
    struct Row {
        const char* note;
        JPoint start;
        JPoint centre;
        float dist;
        JPoint expected;
        float tolerance;
    };
    // The point lands at centre + dist * (cos h, sin h), with h the heading from the start toward
    // the centre and z taken from the centre. From (6,8,5) toward (3,4,1), h points along
    // (-3,-4)/5, so dist 10 gives (3 - 6, 4 - 8, 1) = (-3,-4,1).
    const Row rows[] = {
        {"positive dist lands beyond the centre, z from the centre", {0, 0, 0}, {10, 0, 7}, 3.0f, {13, 0, 7}, 0},
        {"negative dist lands on the near side", {0, 0, 0}, {10, 0, 7}, -3.0f, {7, 0, 7}, 0},
        {"on the centre heads along +x", {10, 0, 0}, {10, 0, 0}, 3.0f, {13, 0, 0}, 0},
        {"heading from the start toward the centre", {0, 0, 0}, {3, 4, 0}, 5.0f, {6, 8, 0}, kTol},
        {"from beyond the centre", {6, 8, 5}, {3, 4, 1}, 10.0f, {-3, -4, 1}, kTol},
        // With the heading kept in double the last bits differ.
        {"heading rounded to float, then cos and sin in double", {3.3f, 4.1f, 1.7f}, {1.2f, -2.9f, 0.5f}, 2.1f,
         {0x1.317192p-1f, -0x1.3a54f4p+2f, 0.5f}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPoint p = row.start;
        p.setDistanceFrom(row.centre, row.dist);
        // Zero tolerance demands identical bits. Rows whose headings go through atan2 and back
        // through cos and sin use kTol instead.
        if (row.tolerance == 0) {
            EXPECT_TRUE(pointsEqual(p, row.expected));
        } else {
            EXPECT_TRUE(pointsNear(p, row.expected, row.tolerance));
        }
    }
}

// The OpenGL operations run in a real window of the kit, 800 by 600, with
// both matrices reset and the full viewport before each case.
class JPointGL : public ::testing::Test {
protected:
    // One window serves the whole suite and every case shares its GL context, so SetUp must
    // restore the state each case relies on.
    static void SetUpTestSuite() { ofSetupOpenGL(800, 600, 0); }

    void SetUp() override {
        // The viewport matches the window size, so normalised coordinates map to pixels as x = 400
        // + 400 * nx and y = 300 + 300 * ny.
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // toScreen flips y against the window height, so the expected values assume 600.
        ASSERT_EQ(ofGetHeight(), 600);
    }

    // Any GL call a case made invalid leaves an error flag that this check catches.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

TEST_F(JPointGL, ToScreen) {
    struct Row {
        const char* note;
        std::function<void()> setUp;
        JPoint p;
        JPoint expected;
    };
    // Rows using this run under SetUp's identity matrices with no extra state.
    const auto none = [] {};
    // Under identity matrices, (0.5,0.5) maps to x = 400 + 200 = 600 and GL y = 300 + 150 = 450,
    // which flips to 600 - 450 = 150. Under the 400 by 300 viewport at (100,50), the origin maps
    // to (300,200), which flips to 400.
    const Row rows[] = {
        {"the origin is the window centre", none, {0, 0, 0}, {400, 300, 0}},
        {"y flipped to grow downwards, z dropped", none, {0.5f, 0.5f, 0.3f}, {600, 150, 0}},
        {"the modelview matrix applies",
         [] {
             glMatrixMode(GL_MODELVIEW);
             glTranslatef(0.5f, 0, 0);
         },
         {0, 0, 0}, {600, 300, 0}},
        {"the projection matrix applies",
         [] {
             glMatrixMode(GL_PROJECTION);
             glScalef(0.5f, 0.5f, 1);
         },
         {1, -1, 0}, {600, 450, 0}},
        {"the viewport applies, the flip uses the window height", [] { glViewport(100, 50, 400, 300); },
         {0, 0, 0}, {300, 400, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Reset before every row, since each row's setUp changes matrices or the viewport, and
        // those changes would otherwise leak into the next row.
        SetUp();
        row.setUp();
        JPoint p = row.p;
        p.toScreen();
        // gluProject works in double; these results are exact up to its last bits.
        EXPECT_TRUE(pointsNear(p, row.expected, 1e-4f));
        // z is set to 0 even for the input z of 0.3.
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST_F(JPointGL, ToScreenLeavesThePointWhenProjectionFails) {
    // A projection whose last row is zero gives every point clip-space w = 0.
    GLdouble flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    glMatrixMode(GL_PROJECTION);
    // Loaded rather than multiplied, so this flat matrix becomes the whole projection.
    glLoadMatrixd(flat);
    JPoint p(0.25f, -0.5f, 0.75f);
    p.toScreen();
    // Exact comparison with the starting values: a failed projection must write nothing back.
    EXPECT_TRUE(pointsEqual(p, JPoint(0.25f, -0.5f, 0.75f)));
}

TEST_F(JPointGL, GlVertexEmitsXYZInOrder) {
    GLfloat feedback[16] = {};
    // Feedback mode writes transformed vertices into this buffer instead of drawing. GL_3D gives a
    // token followed by window x, y and z for each point.
    glFeedbackBuffer(16, GL_3D, feedback);
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
        JPoint(0.25f, -0.5f, 0.5f).glVertex();
    glEnd();
    // Switching back to render mode returns how many values the feedback pass wrote.
    const GLint used = glRenderMode(GL_RENDER);

    ASSERT_EQ(used, 4) << "one point token and its three coordinates";
    EXPECT_EQ(feedback[0], float(GL_POINT_TOKEN));
    // Window coordinates of (0.25, -0.5, 0.5) under identity matrices and the
    // 800 by 600 viewport, within 4 ulps of Mesa's arithmetic.
    EXPECT_FLOAT_EQ(feedback[1], 500.0f);
    // Feedback y is not flipped: 300 + 300 * -0.5 = 150, unlike toScreen.
    EXPECT_FLOAT_EQ(feedback[2], 150.0f);
    // Depth 0.5 maps through the default depth range as (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ(feedback[3], 0.75f);
}

TEST_F(JPointGL, GlTranslateMultipliesTheCurrentMatrix) {
    glMatrixMode(GL_MODELVIEW);
    // Scaling first makes replacement visible: glTranslate must leave m[0] at 2 and scale the
    // translation.
    glScalef(2, 2, 2);
    JPoint(1.5f, -2.25f, 3.125f).glTranslate();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[0], 2.0f) << "the matrix was multiplied, not replaced";
    // The translation column is 2 * (1.5, -2.25, 3.125). A replaced matrix would hold the raw
    // values and 1 on the diagonal.
    EXPECT_EQ(m[12], 3.0f);
    EXPECT_EQ(m[13], -4.5f);
    EXPECT_EQ(m[14], 6.25f);
}

}  // namespace
