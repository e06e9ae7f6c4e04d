// JPoint construction, arithmetic, measures and print form. Where every
// rounding is fixed the expected floats are exact; hex literals were worked
// out separately from the formulas (double arithmetic, float after each step).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "geometry/JPoint.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/JPointPrinter.h"

namespace {

// Every field value used in these rows is exactly representable in float, so exact equality is the
// right check and no tolerance is needed.
TEST(JPointConstruct, EachFormSetsAllThreeFields) {
    struct Row {
        const char* note;
        JPoint made;
        JPoint expected;
    };
    // Compared field by field to literals, not through other constructors.
    const Row rows[] = {
        {"default form gives the origin, not garbage", JPoint(), {0.0f, 0.0f, 0.0f}},
        {"one value is copied to all three fields", JPoint(2.5f), {2.5f, 2.5f, 2.5f}},
        {"x, y form sets z to 0", JPoint(1.0f, 2.0f), {1.0f, 2.0f, 0.0f}},
        {"x, y, z keep their order", JPoint(1.0f, 2.0f, 3.0f), {1.0f, 2.0f, 3.0f}},
    };
    for (const Row& row : rows) {
        // SCOPED_TRACE adds the row's note to any failure reported in this pass of the loop, so a
        // failing field names the constructor form that produced it.
        SCOPED_TRACE(row.note);
        EXPECT_EQ(row.made.x, row.expected.x);
        EXPECT_EQ(row.made.y, row.expected.y);
        EXPECT_EQ(row.made.z, row.expected.z);
    }
}

// These checks run at compile time, so a change to the layout stops the build of this test instead
// of failing when it runs.
TEST(JPointConstruct, FieldsAreThreeFloatsInOrder) {
    // Paths hand arrays of points to code that reads x, y, z in sequence.
    static_assert(sizeof(JPoint) == 3 * sizeof(float), "no other state");
    static_assert(offsetof(JPoint, x) == 0 && offsetof(JPoint, y) == sizeof(float) &&
                      offsetof(JPoint, z) == 2 * sizeof(float),
                  "x, y, z in that order");
    // JPoint(2.5f) is valid above, so this holds only if the one-float constructor is explicit;
    // copy-initialising a point from a bare float must not compile.
    static_assert(!std::is_convertible<float, JPoint>::value, "a float does not silently become a point");
    // A user-written destructor or copy, even an empty one, would make every
    // copy of a point a call and keep points out of memcpy and registers.
    static_assert(std::is_trivially_copyable<JPoint>::value, "copied as three floats");
    static_assert(std::is_trivially_destructible<JPoint>::value, "nothing to do at the end of a point's life");
}

// set and swap are checked with values that differ in every field, so a method that skips or
// reorders a coordinate shows up in the comparison.
TEST(JPointSetters, SetCopySwap) {
    JPoint a(1.0f, 2.0f, 3.0f);
    a.set(JPoint(-4.0f, 5.5f, 6.0f));
    EXPECT_TRUE(pointsEqual(a, JPoint(-4.0f, 5.5f, 6.0f))) << "set(point) copies all three";

    a.set(7.0f, 8.0f, 9.0f);
    EXPECT_TRUE(pointsEqual(a, JPoint(7.0f, 8.0f, 9.0f))) << "set(x, y, z) in order";

    // Changing copy.x afterwards checks that the copy does not share storage with a.
    JPoint copy = a;
    copy.x = 100.0f;
    EXPECT_EQ(a.x, 7.0f) << "a copy is independent of its source";
    EXPECT_TRUE(pointsEqual(copy, JPoint(100.0f, 8.0f, 9.0f))) << "and starts as its source";

    JPoint p(1.0f, 2.0f, 3.0f);
    JPoint q(4.0f, 5.0f, 6.0f);
    p.swap(q);
    EXPECT_TRUE(pointsEqual(p, JPoint(4.0f, 5.0f, 6.0f))) << "this point takes the argument's values";
    EXPECT_TRUE(pointsEqual(q, JPoint(1.0f, 2.0f, 3.0f))) << "the argument takes this point's values";

    // The argument and this point are the same object here, and the values must come out exactly
    // as they went in.
    p.swap(p);
    EXPECT_TRUE(pointsEqual(p, JPoint(4.0f, 5.0f, 6.0f))) << "swapping with itself changes nothing";
}

// The operations are held as std::function so that rows with different lambdas share one array
// type; a and b are const, so every operator must be callable on const points.
TEST(JPointArithmetic, CopyingFormsLeaveOperandsAlone) {
    struct Row {
        const char* note;
        std::function<JPoint(const JPoint&, const JPoint&)> op;
        JPoint expected;
    };
    const JPoint a(1.0f, 2.0f, 3.0f);
    const JPoint b(3.0f, 2.0f, 1.0f);
    // Worked example for the - row: a - b = (1 - 3, 2 - 2, 3 - 1) = (-2, 0, 2), while the reverse
    // order would give (2, 0, -2).
    const Row rows[] = {
        {"+ adds component-wise", [](const JPoint& p, const JPoint& q) { return p + q; }, {4.0f, 4.0f, 4.0f}},
        {"- subtracts the argument from this point, not the reverse",
         [](const JPoint& p, const JPoint& q) { return p - q; }, {-2.0f, 0.0f, 2.0f}},
        {"* point multiplies component-wise",
         [](const JPoint& p, const JPoint& q) { return p * q; }, {3.0f, 4.0f, 3.0f}},
        {"* float scales every coordinate", [](const JPoint& p, const JPoint&) { return p * -1.5f; },
         {-1.5f, -3.0f, -4.5f}},
        {"/ float divides every coordinate", [](const JPoint& p, const JPoint&) { return p / 4.0f; },
         {0.25f, 0.5f, 0.75f}},
    };
    // After each row a and b are compared with their starting values, so an operator that writes
    // into an operand is caught by the row that used it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_TRUE(pointsEqual(row.op(a, b), row.expected));
        EXPECT_TRUE(pointsEqual(a, JPoint(1.0f, 2.0f, 3.0f))) << "left operand changed";
        EXPECT_TRUE(pointsEqual(b, JPoint(3.0f, 2.0f, 1.0f))) << "right operand changed";
    }
}

// Rows whose operation takes a float leave arg as {}, the origin from the default constructor; it
// is passed in but not read.
TEST(JPointArithmetic, InPlaceForms) {
    struct Row {
        const char* note;
        std::function<void(JPoint&, const JPoint&)> op;
        JPoint start;
        JPoint arg;
        JPoint expected;
    };
    // Worked example for /= point: (1, 2, 3) divided by (2, 4, 6) is 0.5 in each coordinate, while
    // dividing the argument by this point would give 2 in each.
    const Row rows[] = {
        {"+=", [](JPoint& p, const JPoint& q) { p += q; }, {1.0f, 2.0f, 3.0f}, {0.5f, -4.0f, 10.0f},
         {1.5f, -2.0f, 13.0f}},
        {"add is += under another name", [](JPoint& p, const JPoint& q) { p.add(q); }, {1.0f, 2.0f, 3.0f},
         {0.5f, -4.0f, 10.0f}, {1.5f, -2.0f, 13.0f}},
        {"-= subtracts the argument", [](JPoint& p, const JPoint& q) { p -= q; }, {1.0f, 2.0f, 3.0f},
         {3.0f, 2.0f, 1.0f}, {-2.0f, 0.0f, 2.0f}},
        {"*= point", [](JPoint& p, const JPoint& q) { p *= q; }, {1.0f, 2.0f, 3.0f}, {-2.0f, 0.5f, 4.0f},
         {-2.0f, 1.0f, 12.0f}},
        {"*= float", [](JPoint& p, const JPoint&) { p *= 0.5f; }, {1.0f, 2.0f, 3.0f}, {}, {0.5f, 1.0f, 1.5f}},
        {"/= point divides this by the argument, per coordinate", [](JPoint& p, const JPoint& q) { p /= q; },
         {1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {0.5f, 0.5f, 0.5f}},
        // 5 * float(1/3) rounds to 0x1.aaaaacp+0, one ulp away from 5 / 3.
        {"/= float divides, it does not multiply by a rounded reciprocal",
         [](JPoint& p, const JPoint&) { p /= 3.0f; }, {5.0f, 7.0f, 10.0f}, {},
         {0x1.aaaaaap+0f, 0x1.2aaaaap+1f, 0x1.aaaaaap+1f}},
        {"/ float divides as well", [](JPoint& p, const JPoint&) { p = p / 3.0f; }, {5.0f, 7.0f, 10.0f}, {},
         {0x1.aaaaaap+0f, 0x1.2aaaaap+1f, 0x1.aaaaaap+1f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // p is a fresh copy of the row's start because rows is const and each op writes through
        // its first parameter.
        JPoint p = row.start;
        const JPoint arg = row.arg;
        row.op(p, arg);
        EXPECT_TRUE(pointsEqual(p, row.expected));
    }
}

// In these inputs float sums lose bits: 1e8f + 1.0f rounds back to 1e8f, where float values are 8
// apart, and 16777216.0f + 1.0f rounds back to 2^24. Any difference in how add and += round
// therefore gives unequal results.
TEST(JPointArithmetic, AddMatchesPlusEqualsWhereRoundingOccurs) {
    const JPoint inputs[][2] = {
        {{0.1f, 1e8f, -3.3f}, {0.2f, 1.0f, 1e-7f}},
        {{16777216.0f, 1.0f / 3.0f, 7.0f}, {1.0f, 2.0f / 3.0f, -7.0f}},
    };
    for (const auto& in : inputs) {
        JPoint viaAdd = in[0];
        JPoint viaOperator = in[0];
        viaAdd.add(in[1]);
        viaOperator += in[1];
        EXPECT_TRUE(pointsEqual(viaAdd, viaOperator));
        // The copying + on the same inputs must give the same bits as both in-place forms.
        EXPECT_TRUE(pointsEqual(viaAdd, in[0] + in[1])) << "in-place and copying forms agree";
    }
}

// The simple rows agree with this + (target - this) * t; for example t = -1 from (1, 1, 1) toward
// (3, 5, -1) gives the difference (2, 4, -2), scaled to (-2, -4, 2), then added to give (-1, -3,
// 3).
TEST(JPointInterpolate, ThreeRoundedStepsWithExtrapolation) {
    struct Row {
        const char* note;
        JPoint from;
        JPoint to;
        float t;
        JPoint expected;
    };
    const Row rows[] = {
        {"t = 0.25 a quarter of the way", {0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, -4.0f}, 0.25f, {2.5f, 5.0f, -1.0f}},
        {"t above 1 extrapolates past the target", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 1.5f,
         {15.0f, 0.0f, 0.0f}},
        {"negative t extrapolates behind this point", {1.0f, 1.0f, 1.0f}, {3.0f, 5.0f, -1.0f}, -1.0f,
         {-1.0f, -3.0f, 3.0f}},
        {"t = 0 gives this point", {1.5f, -2.0f, 7.0f}, {3.0f, 5.0f, -1.0f}, 0.0f, {1.5f, -2.0f, 7.0f}},
        {"t = 1 gives the target", {1.5f, -2.0f, 7.0f}, {3.0f, 5.0f, -1.0f}, 1.0f, {3.0f, 5.0f, -1.0f}},
        {"t = 0.5 the midpoint", {1.0f, -2.0f, 7.0f}, {3.0f, 6.0f, -1.0f}, 0.5f, {2.0f, 2.0f, 3.0f}},
        // Computing the whole expression in double and rounding once gives
        // different last bits for these two rows.
        {"each step rounded to float (a)", {0.1f, 0.2f, 0.3f}, {0.7f, -1.3f, 100.1f}, 0.3f,
         {0x1.1eb852p-2f, -0x1p-2f, 0x1.e3d70ap+4f}},
        {"each step rounded to float (b)", {1.1f, 2.2f, 3.3f}, {1e-3f, 7.7f, -9.9f}, 0.77f,
         {0x1.03dc4cp-2f, 0x1.9bd708p+2f, -0x1.b74bc4p+2f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const JPoint from = row.from;
        // from is a const copy, so getInterpolated must be a const member; the next check confirms
        // it leaves the values alone too.
        EXPECT_TRUE(pointsEqual(from.getInterpolated(row.to, row.t), row.expected));
        EXPECT_TRUE(pointsEqual(from, row.from)) << "getInterpolated changed this point";

        // interpolate is the in-place form and must store exactly what getInterpolated returns for
        // the same row.
        JPoint moving = row.from;
        moving.interpolate(row.to, row.t);
        EXPECT_TRUE(pointsEqual(moving, row.expected)) << "interpolate stores the same value";
    }
}

// The target is this point itself, so target - this is zero and the result must equal the start
// for any t; it would differ if a coordinate were overwritten before the argument's same
// coordinate was read.
TEST(JPointInterpolate, TowardItself) {
    JPoint p(0.1f, -2.7f, 9.0f);
    p.interpolate(p, 0.37f);
    EXPECT_TRUE(pointsEqual(p, JPoint(0.1f, -2.7f, 9.0f))) << "argument aliasing this point";
}

// Worked example for the first row: the differences are (3, 4, 12), their squares sum to 9 + 16 +
// 144 = 169, and the root is 13. The last two rows square 3e20 to 9e40, above the largest float
// near 3.4e38, and 3e-25 to 9e-50, below the smallest float subnormal near 1.4e-45.
TEST(JPointMeasures, DistanceAndLengthInDouble) {
    struct Row {
        const char* note;
        JPoint a;
        JPoint b;
        float expected;
    };
    const Row rows[] = {
        {"z takes part", {1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 15.0f}, 13.0f},
        {"plane distance", {-1.0f, -1.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, 5.0f},
        {"same point is 0", {7.5f, -3.0f, 2.0f}, {7.5f, -3.0f, 2.0f}, 0.0f},
        {"rounded once from double", {0.1f, 0.2f, 0.3f}, {-1.7f, 2.9f, 8.8f}, 0x1.2325b2p+3f},
        // Squares of these overflow (or underflow) in float; in double they do not.
        {"no float overflow of the squares", {0.0f, 0.0f, 0.0f}, {3e20f, 4e20f, 0.0f}, 0x1.b1ae4ep+68f},
        {"no float underflow of the squares", {0.0f, 0.0f, 0.0f}, {3e-25f, 4e-25f, 0.0f}, 0x1.357c2ap-81f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Exact equality: any other order of rounding than the one the expected bits come from
        // fails here.
        EXPECT_EQ(row.a.distance(row.b), row.expected);
        EXPECT_EQ(row.b.distance(row.a), row.expected) << "distance is symmetric";
    }

    // The same Row type serves for length; b is left as {} and not read.
    const Row lengths[] = {
        {"3-4-5", {3.0f, 4.0f, 0.0f}, {}, 5.0f},
        {"z and negative coordinates count", {0.0f, -3.0f, 4.0f}, {}, 5.0f},
        {"no float overflow of the squares", {3e20f, 4e20f, 0.0f}, {}, 0x1.b1ae4ep+68f},
        {"no float underflow of the squares", {3e-25f, 4e-25f, 0.0f}, {}, 0x1.357c2ap-81f},
    };
    for (const Row& row : lengths) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(row.a.length(), row.expected);
    }
}

// Worked example for 3-4-5: the length is 5, and 3 / 5 and 4 / 5 round to 0.6f and 0.8f.
TEST(JPointMeasures, NormalizeDividesByTheFloatLength) {
    struct Row {
        const char* note;
        JPoint start;
        JPoint expected;
    };
    const Row rows[] = {
        {"3-4-5", {3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}},
        {"negative coordinates keep their sign", {0.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        // Dividing by the length before it is rounded to float changes z.
        {"length rounded to float first", {1.0f, 2.0f, 3.0f}, {0x1.11aceep-2f, 0x1.11aceep-1f, 0x1.9a8364p-1f}},
        // Multiplying by 1/length changes y and z.
        {"divided, not multiplied by a reciprocal", {2.0f, 3.0f, 6.0f},
         {0x1.24924ap-2f, 0x1.b6db6ep-2f, 0x1.b6db6ep-1f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPoint p = row.start;
        p.normalize();
        EXPECT_TRUE(pointsEqual(p, row.expected));
        // Each coordinate is rounded after its division, so the new length is only near 1; 1e-6
        // allows for that.
        EXPECT_NEAR(p.length(), 1.0f, 1e-6f);
    }
}

TEST(JPointMeasures, GetAbsClearsSigns) {
    // y is negative zero; its sign is checked separately with signbit because -0.0f == 0.0f is
    // true under ==.
    const JPoint p(-1.0f, -0.0f, 2.0f);
    const JPoint a = p.getAbs();
    EXPECT_TRUE(pointsEqual(a, JPoint(1.0f, 0.0f, 2.0f)));
    EXPECT_FALSE(std::signbit(a.y)) << "-0 becomes +0";
    EXPECT_TRUE(std::signbit(p.y)) << "this point is unchanged";

    const float inf = std::numeric_limits<float>::infinity();
    // -1e-40f is below the smallest normal float, near 1.18e-38, so it is subnormal; getAbs must
    // keep its magnitude exactly.
    EXPECT_TRUE(pointsEqual(JPoint(-inf, 3.5f, -1e-40f).getAbs(), JPoint(inf, 3.5f, 1e-40f)))
        << "infinities and subnormals only lose their sign";
}

using testsupport::CoutCapture;

TEST(JPointPrint, FormToTheCharacter) {
    struct Row {
        const char* note;
        JPoint p;
        std::string expected;
    };
    const Row rows[] = {
        {"spaces only around the commas", {1.5f, -2.0f, 0.0f}, "JPoint(1.5 , -2 , 0)\n"},
        {"six significant digits", {1.0f / 3.0f, 2.0f / 3.0f, 123456.7f}, "JPoint(0.333333 , 0.666667 , 123457)\n"},
        {"float 0.1 shows as 0.1 at six digits", {0.1f, 0.2f, 0.3f}, "JPoint(0.1 , 0.2 , 0.3)\n"},
        {"general notation switches to exponent", {1e10f, 1234567.0f, 1e-5f},
         "JPoint(1e+10 , 1.23457e+06 , 1e-05)\n"},
        {"negative zero keeps its sign", {-0.0f, 100.0f, -7.25f}, "JPoint(-0 , 100 , -7.25)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        std::string out;
        {
            // The capture lives only in this block, so each row's text is read alone and copied
            // into out before the capture ends.
            CoutCapture capture;
            row.p.print();
            out = capture.str();
        }
        EXPECT_EQ(out, row.expected);
    }
}

// flushes() counts the flushes the capture saw; at least one after print shows that print flushes
// cout instead of leaving the line in its buffer.
TEST(JPointPrint, FlushesAfterTheLine) {
    CoutCapture capture;
    JPoint(1.0f, 2.0f, 3.0f).print();
    EXPECT_EQ(capture.str(), "JPoint(1 , 2 , 3)\n");
    EXPECT_GE(capture.flushes(), 1) << "the line must reach the terminal or pipe at once";
}

}  // namespace
