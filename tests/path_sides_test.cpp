// The side point with its turn prepared once (what the ribbon places its 91
// strand ends with) against sidePoint itself, which turns with rotateZ: the
// two must agree to the last bit in x, y and z, for every point, offset and
// turn, so that the ribbon's speed costs none of its floats.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/PathSides.h"
#include "tests/support/FloatBits.h"
#include "tests/support/JPointPrinter.h"

namespace {

using testsupport::sameBits;
using testsupport::sameBitsOrNaN;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

float up(float v) { return std::nextafter(v, kInf); }
float down(float v) { return std::nextafter(v, -kInf); }

struct Named {
    float value;
    std::string note;
};

struct PointRow {
    JPoint p;
    const char* note;
};

enum class Nan { SameBits, AnySign };

// The prepared form against the literal one for every pairing of the three
// tables; returns how many pairings disagree, each reported once. With
// Nan::AnySign, where NaN comes out only its being NaN is compared: its sign
// follows the order in which the maths library and the compiler meet NaN
// operands.
int disagreements(const std::vector<PointRow>& points, const std::vector<Named>& offsets,
                  const std::vector<Named>& angles, Nan nan = Nan::SameBits) {
    int bad = 0;
    for (const Named& a : angles) {
        const PreparedTurn turn(a.value);
        for (const PointRow& row : points) {
            for (const Named& o : offsets) {
                const JPoint want = sidePoint(row.p, o.value, a.value);
                const JPoint got = sidePoint(row.p, o.value, turn);
                if (nan == Nan::AnySign ? sameBitsOrNaN(got, want) : sameBits(got, want)) continue;
                ++bad;
                ADD_FAILURE() << "point " << row.note << " " << testing::PrintToString(row.p) << ", offset "
                              << o.note << " (" << o.value << "), turn " << a.note << " (" << a.value
                              << "): prepared " << testing::PrintToString(got) << ", sidePoint "
                              << testing::PrintToString(want);
            }
        }
    }
    return bad;
}

const float kQuarter = static_cast<float>(kQuarterTurn);
const float kHalf = static_cast<float>(kHalfTurn);

const std::vector<PointRow> kFinitePoints = {
    {{0, 0, 0}, "the origin"},
    {{-0.0f, -0.0f, -0.0f}, "the origin with every zero negative: the sums must turn them as rotateZ does"},
    {{300.25f, -41.5f, 0}, "a window point"},
    {{-1e-3f, 7, -2}, "z other than 0 is doubled, as rotateZ adds the pivot's"},
    {{1e6f, 1e6f, 3}, "large coordinates: small offsets vanish in the addition"},
    {{1e6f, -0.0f, 0}, "large x, y of -0: which way a vanished offset turns shows in the sign of y"},
    {{0x1.fffffep+127f, -0x1.fffffep+127f, 0}, "the largest floats: moving them overflows"},
    {{1e-40f, -1e-40f, 0}, "subnormal coordinates"},
};

const std::vector<Named> kFiniteOffsets = {
    {25.0f, "positive: the point ahead of its pivot"},
    {0.55f, "a small positive strand offset"},
    {0.0f, "zero: the point stays on its pivot, atan2(0, 0) = 0"},
    {-0.0f, "negative zero"},
    {-0.55f, "a small negative strand offset: atan2 gives pi"},
    {-38.809f * 25.0f, "the widest strand of a trimmed stroke"},
    {1e-7f, "positive, lost in the addition to a large coordinate"},
    {-1e-7f, "negative, lost in the addition: ahead again, not behind"},
    {1e-45f, "the smallest subnormal"},
    {-1e-45f, "its negative"},
    {0x1.fffffep+127f, "the largest float"},
    {-0x1.fffffep+127f, "the most negative float"},
};

std::vector<Named> anglesNearQuarterTurns() {
    std::vector<Named> out = {
        {0.0f, "0"},
        {-0.0f, "-0: the prepared cosine and sine must be those of +0"},
        {1e-30f, "just above 0"},
        {-1e-30f, "just below 0"},
        {1.0f, "one radian"},
        {-2.5f, "a heading of the lower half"},
        {100.0f, "far outside one turn"},
    };
    const float multiples[] = {kQuarter, -kQuarter, kHalf, -kHalf, static_cast<float>(3 * kQuarterTurn),
                               static_cast<float>(-3 * kQuarterTurn), static_cast<float>(4 * kQuarterTurn)};
    for (float m : multiples) {
        const std::string at = "the float nearest a multiple of pi/2, " + std::to_string(m);
        out.push_back({m, at});
        out.push_back({down(m), at + " less an ulp"});
        out.push_back({up(m), at + " and an ulp"});
    }
    return out;
}

TEST(PreparedSidePoint, AgreesWithSidePointBitForBit) {
    EXPECT_EQ(disagreements(kFinitePoints, kFiniteOffsets, anglesNearQuarterTurns()), 0);
}

TEST(PreparedSidePoint, AgreesOnTheTurnsThePathsGive) {
    // The turns the ribbon and the path renderers derive: headings less a
    // quarter turn, from coincident points (atan2(0, 0) = 0), along the axes
    // (atan2 of pi for a point straight behind), diagonals and a steep segment.
    const std::deque<JPoint> path = {{10, 10}, {10, 10}, {20, 10}, {20, 20}, {10, 20},
                                     {10, 10}, {11, 30}, {-5, -3}, {-5, -3}};
    std::vector<Named> turns;
    for (std::size_t k = 0; k < path.size(); ++k) turns.push_back({sideTurn(path, k), "sideTurn"});
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
        const float heading = path[k].angleTo(path[k + 1]);
        turns.push_back({static_cast<float>(heading - kQuarterTurn), "the ribbon's heading - pi/2"});
    }
    std::vector<PointRow> points;
    for (const JPoint& p : path) points.push_back({p, "a path point"});
    // Every strand offset of a ribbon whose width factor is 1 and 38.809.
    std::vector<Named> offsets;
    for (double factor : {1.0, 38.809}) {
        for (float s = -50.0f; s < 50.0f; s = static_cast<float>(s + 1.1)) {
            offsets.push_back({static_cast<float>(factor * (s * 0.5f)), "a strand offset"});
        }
    }
    EXPECT_EQ(disagreements(points, offsets, turns), 0);
}

TEST(PreparedSidePoint, AgreesWhereNothingIsFinite) {
    // Not reached by the sketch's own points, but the same function must not
    // give other numbers for them: the direction is worked out as sidePoint
    // does, infinities come out with their signs, NaN where sidePoint's is.
    const std::vector<PointRow> points = {
        {{kInf, 5, 0}, "x infinite: moved, it leaves a NaN difference"},
        {{5, -kInf, 0}, "y infinite: dy is NaN"},
        {{kNaN, 5, 0}, "x NaN"},
        {{5, kNaN, 0}, "y NaN"},
        {{5, 6, kNaN}, "z NaN"},
        {{5, 6, kInf}, "z infinite"},
        {{5, 6, 0}, "finite, for the offsets below"},
    };
    const std::vector<Named> offsets = {
        {3.0f, "finite"}, {-3.0f, "finite, negative"}, {kInf, "infinite"}, {-kInf, "minus infinity"},
        {kNaN, "NaN"},
    };
    const std::vector<Named> angles = {{0.0f, "0"}, {kQuarter, "pi/2"}, {-2.5f, "-2.5"}, {kInf, "infinite"},
                                       {kNaN, "NaN"}};
    EXPECT_EQ(disagreements(points, offsets, angles, Nan::AnySign), 0);
}

}  // namespace
