// The kit's random numbers, powers of two and data paths: pure functions,
// no window needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "kit/ofMath.h"
#include "kit/ofUtils.h"

namespace {

// The largest float below v.
float below(float v) { return std::nextafter(v, -std::numeric_limits<float>::infinity()); }

// One call of ofRandomFromDraw with a fixed draw given in place of rand(): the two bounds, the
// draw and the exact float expected, compared with EXPECT_EQ and no tolerance.
struct DrawCase {
    float x, y;
    int draw;
    float expected;
    const char* guards;
};

TEST(OfRandomFromDraw, MapsEachDrawExactly) {
    const int top = RAND_MAX;
    // Computed in long long because RAND_MAX + 1 overflows int where RAND_MAX is 2147483647; with
    // bounds 10 and 20, half / (RAND_MAX + 1) is exactly 0.5, which gives 15.
    const int half = static_cast<int>((static_cast<long long>(RAND_MAX) + 1) / 2);
    const DrawCase cases[] = {
        {0.0f, 1.0f, 0, 0.0f, "the smallest draw gives the lower bound"},
        {10.0f, 20.0f, half, 15.0f, "half of RAND_MAX + 1 is the middle: scaled by RAND_MAX + 1"},
        {-1.0f, 1.0f, half, 0.0f, "bounds of both signs"},
        {20.0f, 10.0f, 0, 10.0f, "reversed bounds: the lower one is where draws start"},
        {20.0f, 10.0f, half, 15.0f, "reversed bounds, middle"},
        {0.0f, 1.0f, top, below(1.0f), "the largest draw rounds to high as a float; pulled below it"},
        {2.0f, 3.0f, top, below(3.0f), "same for a range away from zero"},
        {0.0f, 800.0f, top, below(800.0f), "same for the window width"},
        {3.0f, 2.0f, top, below(3.0f), "reversed, largest draw: still below the upper bound"},
        {5.0f, 5.0f, 0, 5.0f, "equal bounds: x itself"},
        {5.0f, 5.0f, top, 5.0f, "equal bounds, whatever the draw"},
        {-0.0f, -0.0f, top, -0.0f, "equal bounds keep x, sign of zero included"},
    };
    for (const DrawCase& c : cases) {
        const float got = ofRandomFromDraw(c.x, c.y, c.draw);
        EXPECT_EQ(got, c.expected) << c.guards << " (x " << c.x << ", y " << c.y << ", draw " << c.draw << ")";
        // EXPECT_EQ treats -0.0f and 0.0f as equal, so only signbit shows whether equal bounds of
        // -0 keep their sign.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.guards;
    }
}

TEST(OfRandomFromDraw, LargestDrawStaysBelowHighForManyRanges) {
    // Where rand() reaches 2147483647, dividing by 32768 instead of
    // RAND_MAX + 1 would land up to 65536 times the range above low.
    const float bounds[][2] = {{0, 1}, {0, 800}, {-600, 600}, {1e-3f, 2e-3f}, {-1e6f, 1e6f}, {0.5f, 0.5000001f}};
    // Each range gets the largest possible draw; the result must stay at or above the lower bound
    // and strictly below the upper one, and the last range spans only a few floats.
    for (const auto& b : bounds) {
        const float got = ofRandomFromDraw(b[0], b[1], RAND_MAX);
        EXPECT_LT(got, b[1]) << "[" << b[0] << ", " << b[1] << ")";
        EXPECT_GE(got, b[0]) << "[" << b[0] << ", " << b[1] << ")";
    }
}

struct RangeCase {
    float x, y;
    const char* guards;
};

TEST(OfRandom, ManyDrawsFillTheHalfOpenRange) {
    const RangeCase cases[] = {
        {0.0f, 1.0f, "unit range"},
        {0.0f, 800.0f, "a colour offset across a photo's width"},
        {-5.0f, 5.0f, "bounds of both signs"},
        {20.0f, 10.0f, "reversed bounds are sorted"},
    };
    // A fixed seed makes the 100000 draws the same on every run, so a failure can be reproduced.
    std::srand(12345);
    for (const RangeCase& c : cases) {
        const float low = std::fmin(c.x, c.y);
        const float high = std::fmax(c.x, c.y);
        // smallest starts at high and largest at low, so the first draw replaces both.
        float smallest = high;
        float largest = low;
        double sum = 0.0;
        const int n = 100000;
        for (int i = 0; i < n; ++i) {
            const float v = ofRandom(c.x, c.y);
            ASSERT_GE(v, low) << c.guards;
            ASSERT_LT(v, high) << c.guards;
            smallest = std::fmin(smallest, v);
            largest = std::fmax(largest, v);
            sum += v;
        }
        // The draws spread over the whole range rather than bunching at one
        // end (a wrong scale factor squeezes or stretches them).
        const double span = static_cast<double>(high) - low;
        // With 0 and 800 as bounds, the smallest draw must be under 8, the largest over 792, and
        // the mean of all draws within 8 of 400.
        EXPECT_LT(smallest, low + 0.01 * span) << c.guards;
        EXPECT_GT(largest, high - 0.01 * span) << c.guards;
        EXPECT_NEAR(sum / n, low + span / 2.0, 0.01 * span) << c.guards;
    }
}

// Equal bounds give x whatever rand() returns, so 1000 draws in a row must all give it.
TEST(OfRandom, EqualBoundsReturnX) {
    std::srand(7);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(ofRandom(3.25f, 3.25f), 3.25f);
        ASSERT_EQ(ofRandom(0.0f, 0.0f), 0.0f);
    }
}

TEST(OfNextPow2, Table) {
    const struct {
        int n, expected;
        const char* guards;
    } cases[] = {
        {-5, 1, "negative sizes give the smallest power"},
        {0, 1, "zero gives 1, not 0"},
        {1, 1, "one is already a power"},
        {2, 2, "a power stays itself"},
        {3, 4, "just above a power goes up"},
        {200, 256, "rounds up, not to the nearest"},
        {300, 512, "rounds up past the nearest power"},
        {512, 512, "no doubling of an exact power"},
        {513, 1024, "one past a power doubles"},
        {1 << 30, 1 << 30, "the largest int power of two"},
    };
    // Sizes at or below 1 give 1; any other size gives the smallest power of two at or above it,
    // so 300 gives 512 although 256 is nearer.
    for (const auto& c : cases) EXPECT_EQ(ofNextPow2(c.n), c.expected) << c.n << ": " << c.guards;
}

// The data folder is put in front of the name as it stands, so an empty name gives the folder
// itself with its trailing slash, and passing true as the second argument still leaves the result
// relative.
TEST(OfToDataPath, PrefixesTheDataFolder) {
    EXPECT_EQ(ofToDataPath("photos/0.png"), "data/photos/0.png");
    EXPECT_EQ(ofToDataPath("photos/0.png", true), "data/photos/0.png") << "paths stay relative";
    EXPECT_EQ(ofToDataPath(""), "data/");
}

}  // namespace
