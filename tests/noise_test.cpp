// Value noise and the ARGB fillers: the integer hash bit for bit, the smoothing
// weights, the cosine blend, cell finding by truncation, channel packing and
// wrapping, the normalised range, and the seed that a fill leaves behind.
#include "imaging/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Filler = void (*)(std::uint32_t*, float, int, unsigned, unsigned, float, float, float, int, float);

// Guard words hold this fixed pattern. A filler writing out of bounds would have to write exactly
// this word to go unnoticed.
const std::uint32_t kGuard = 0xDEADBEEFu;
const std::size_t kGuardCount = 8;

// A pixel buffer with guard words on both sides, to catch writes out of bounds.
struct Canvas {
    // The size is cast to size_t before multiplying, so w * h cannot wrap in unsigned. kGuardCount
    // guard words sit on each side, and any pixel never written also keeps kGuard.
    Canvas(unsigned w, unsigned h)
        : width(w), height(h), words(static_cast<std::size_t>(w) * h + 2 * kGuardCount, kGuard) {}

    // Points past the front guards, at pixel (0, 0).
    std::uint32_t* pixels() { return words.data() + kGuardCount; }
    // Row-major: pixel (row, column) sits at row * width + column after the front guards.
    std::uint32_t at(unsigned row, unsigned column) const {
        return words[kGuardCount + static_cast<std::size_t>(row) * width + column];
    }
    // Checks the k-th word from each end, so both guard blocks are covered in one loop.
    bool guardsIntact() const {
        for (std::size_t k = 0; k < kGuardCount; ++k)
            if (words[k] != kGuard || words[words.size() - 1 - k] != kGuard) return false;
        return true;
    }
    // Looks only at the pixel words, between the two guard blocks.
    bool allPixels(std::uint32_t value) const {
        return std::all_of(words.begin() + kGuardCount, words.end() - kGuardCount,
                           [value](std::uint32_t p) { return p == value; });
    }

    unsigned width;
    unsigned height;
    std::vector<std::uint32_t> words;
};

// Pixels are ARGB: alpha is in the top byte, then red, green and blue toward the low byte.
std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFFu; }
std::uint32_t green(std::uint32_t p) { return (p >> 8) & 0xFFu; }
std::uint32_t blue(std::uint32_t p) { return p & 0xFFu; }

// Lattice neighbour with 32-bit wrap-around, as the hash sees it.
int step(int v, int by) {
    // Adding as uint32_t wraps without signed overflow. For example, step(INT_MAX, 1) is INT_MIN
    // and step(INT_MIN, -1) is INT_MAX.
    return static_cast<int>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(by));
}

// Cosine blend weight in double, independent of the float roundings under test.
const double kPi = 3.14159265358979323846;
// The weight runs from 0 at t = 0 to 1 at t = 1. At t = 0.25 it is (1 - cos(pi/4)) / 2 ≈ 0.14645.
// Since cos is even, t and -t weigh alike.
double blendWeight(double t) { return (1.0 - std::cos(kPi * t)) * 0.5; }
double blend(double a, double b, double t) {
    const double w = blendWeight(t);
    return a * (1.0 - w) + b * w;
}

class NoiseTest : public ::testing::Test {
protected:
    // noiseSeed is global state that noise reads. Zeroing it on both sides keeps seeds from
    // leaking between tests.
    void SetUp() override { noiseSeed = 0; }
    void TearDown() override { noiseSeed = 0; }
};

// ---------------------------------------------------------------------------
// noise

TEST_F(NoiseTest, HashMatchesKnownValuesIncludingWrapAround) {
    // Every case except the last reduces, modulo 2^32, to x + 57*y + seed equal to 0 or 1. For
    // example, INT_MAX - 54 + INT_MAX + 57 = 2^32 + 1, which wraps to 1. Equal sums must give the
    // same two values.
    const float atZero = -0.28179097f;  // t = 1,376,312,589 (n = 0)
    const float atOne = -0.22637305f;   // t = 1,316,808,037 (n = 1)
    struct Case {
        int seed, x, y;
        float expected;
        const char* note;
    } cases[] = {
        {0, 0, 0, atZero, "origin, seed 0"},
        {0, 1, 0, atOne, "next column"},
        {1, 0, 0, atOne, "seed is added into the hash"},
        {-1, 1, 0, atZero, "negative seed cancels the column"},
        {0, -57, 1, atZero, "a row weighs 57 columns"},
        {0, 58, -1, atOne, "row and column combine linearly"},
        {INT_MIN, INT_MIN, 0, atZero, "x + seed overflows to 0"},
        {0, INT_MIN, INT_MIN, atZero, "57 * y overflows; sum wraps to 0"},
        {0, INT_MIN + 57, INT_MAX, atZero, "57 * INT_MAX wraps, sum wraps to 0"},
        {INT_MAX - 54, INT_MAX, 1, atOne, "every addition overflows, sum wraps to 1"},
        {0, INT_MIN, 0, atZero, "n = 2^31: shift and square lose every bit, as in a 32-bit word"},
        {0, 1 << 19, 0, 0.35639262f, "n = 2^19: the 13-bit shift pushes it out of the word"},
    };
    for (const Case& c : cases) {
        // noise reads the global seed, so the seed is set before each call rather than passed in.
        noiseSeed = c.seed;
        EXPECT_EQ(noise(c.x, c.y), c.expected)
            << c.note << " (seed " << c.seed << ", x " << c.x << ", y " << c.y << ")";
    }
}

TEST_F(NoiseTest, HashStaysWithinPlusMinusOneAtExtremes) {
    // Both ends of the int range and their neighbours, crossed with every seed, reach the largest
    // and the wrapping products inside the hash.
    const int coordinates[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 12345, INT_MAX - 1, INT_MAX};
    const int seeds[] = {INT_MIN, -1, 0, 7, INT_MAX};
    for (int seed : seeds) {
        noiseSeed = seed;
        for (int x : coordinates)
            for (int y : coordinates) {
                const float v = noise(x, y);
                EXPECT_GE(v, -1.0f) << seed << " " << x << " " << y;
                EXPECT_LE(v, 1.0f) << seed << " " << x << " " << y;
            }
    }
}

// ---------------------------------------------------------------------------
// smoothNoise

TEST_F(NoiseTest, SmoothingWeighsCentreSidesAndCornersWithWrapAround) {
    struct Case {
        int seed, x, y;
        const char* note;
    } cases[] = {
        {0, 0, 0, "origin"},
        {5, 17, -3, "ordinary point, other seed"},
        {0, INT_MAX, INT_MAX, "right and lower neighbours wrap to INT_MIN"},
        {0, INT_MIN, INT_MIN, "left and upper neighbours wrap to INT_MAX"},
        {INT_MAX, INT_MIN, INT_MAX, "mixed extremes with an extreme seed"},
    };
    // The smoothed value is a weighted sum of nine values within ±1, so a few float roundings stay
    // well below this bound.
    const double tolerance = 3e-7;  // a few float roundings of values within +-1
    for (const Case& c : cases) {
        noiseSeed = c.seed;
        // step wraps the neighbours the same way the hash does, so the edge cases compare the same
        // lattice points.
        const int l = step(c.x, -1), r = step(c.x, 1), u = step(c.y, -1), d = step(c.y, 1);
        // The double() in the second term turns the rest of the sum into double arithmetic. The
        // weights 1/4 + 4·1/8 + 4·1/16 add up to 1.
        const double corners = noise(l, u) + double(noise(r, u)) + noise(l, d) + noise(r, d);
        const double sides = noise(l, c.y) + double(noise(r, c.y)) + noise(c.x, u) + noise(c.x, d);
        const double expected = noise(c.x, c.y) / 4.0 + sides / 8.0 + corners / 16.0;
        EXPECT_NEAR(smoothNoise(c.x, c.y), expected, tolerance) << c.note;
    }
}

// ---------------------------------------------------------------------------
// cosineInterpolate

TEST_F(NoiseTest, CosineBlend) {
    struct Case {
        float a, b, t, expected, tolerance;
        const char* note;
    } cases[] = {
        {0.3f, -0.7f, 0.0f, 0.3f, 0.0f, "t = 0 gives a exactly"},
        {0.3f, -0.7f, 1.0f, -0.7f, 0.0f, "t = 1 gives b exactly (cosf of the float pi is -1)"},
        {0.0f, 1.0f, 0.5f, 0.5f, 1e-7f, "midpoint"},
        {0.0f, 1.0f, 0.25f, 0.14644661f, 1e-7f, "cosine, not linear (linear gives 0.25)"},
        {2.0f, 4.0f, 0.75f, 3.7071068f, 1e-6f, "scaled and offset"},
        {0.0f, 1.0f, -0.25f, 0.14644661f, 1e-7f, "even in t: negative fractions blend alike"},
        {-0.6f, -0.6f, 0.37f, -0.6f, 1e-7f, "equal ends stay put"},
    };
    // Scaled case: 2 + (4 - 2) · w(0.75), where w(0.75) ≈ 0.85355, gives 3.7071.
    for (const Case& c : cases)
        EXPECT_NEAR(cosineInterpolate(c.a, c.b, c.t), c.expected, c.tolerance) << c.note;
}

// ---------------------------------------------------------------------------
// interpolatedNoise

TEST_F(NoiseTest, FieldAtIntegerCoordinatesIsTheSmoothedLatticeValue) {
    // At integer coordinates both fractions are 0, so the blend weight is 0 and returns the cell's
    // own smoothed value exactly.
    noiseSeed = 11;
    const int points[][2] = {{0, 0}, {3, -2}, {-1, 0}, {-5, -7}, {1000, 20}};
    for (const auto& p : points)
        EXPECT_EQ(interpolatedNoise(float(p[0]), float(p[1])), smoothNoise(p[0], p[1]))
            << p[0] << ", " << p[1];
}

TEST_F(NoiseTest, FieldBlendsTheCellFoundByTruncationTowardZero) {
    noiseSeed = 4;
    struct Case {
        float x, y;
        int cellX, cellY;
        double fx, fy;
        const char* note;
    } cases[] = {
        {0.5f, 0.0f, 0, 0, 0.5, 0.0, "halfway along a row"},
        {0.5f, 0.5f, 0, 0, 0.5, 0.5, "centre of a cell"},
        {2.25f, -0.75f, 2, 0, 0.25, -0.75, "negative y fraction blends toward row 1"},
        {-1.5f, 2.0f, -1, 2, -0.5, 0.0, "truncation, not floor (floor would take cell -2)"},
        {-0.99999994f, 0.0f, 0, 0, -0.99999994, 0.0, "just above -1 blends toward column 1"},
    };
    for (const Case& c : cases) {
        // The far corner is always cell + 1, even for a negative fraction. With the even weight,
        // -0.75 blends toward row 1 just as 0.75 would.
        const int x1 = c.cellX + 1, y1 = c.cellY + 1;
        const double nearRow = blend(smoothNoise(c.cellX, c.cellY), smoothNoise(x1, c.cellY), c.fx);
        const double farRow = blend(smoothNoise(c.cellX, y1), smoothNoise(x1, y1), c.fx);
        EXPECT_NEAR(interpolatedNoise(c.x, c.y), blend(nearRow, farRow, c.fy), 1e-6) << c.note;
    }
    // -0.99999994 truncates to cell 0 and blends almost fully to column 1, whereas -1.0 lands on
    // cell -1 with fraction 0. That is why the field jumps.
    EXPECT_EQ(interpolatedNoise(-1.0f, 0.0f), smoothNoise(-1, 0)) << "the field jumps at -1";
}

TEST_F(NoiseTest, FieldMirrorsBetweenMinusOneAndOne) {
    // Inside (-1, 1), truncation always picks cell 0 and the weight ignores the fraction's sign.
    // So flipping either sign leaves the value bit for bit the same.
    noiseSeed = 9;
    const float points[][2] = {{0.25f, 0.7f}, {0.6f, 0.3f}, {0.9f, 0.1f}};
    for (const auto& p : points) {
        const float v = interpolatedNoise(p[0], p[1]);
        EXPECT_EQ(interpolatedNoise(-p[0], p[1]), v) << p[0] << ", " << p[1];
        EXPECT_EQ(interpolatedNoise(p[0], -p[1]), v) << p[0] << ", " << p[1];
        EXPECT_EQ(interpolatedNoise(-p[0], -p[1]), v) << p[0] << ", " << p[1];
    }
}

// Coordinates past the int range have no defined truncation to int; the field wraps
// them around the 2^32-periodic lattice instead.
TEST_F(NoiseTest, FieldBeyondTheIntRangeWrapsAroundTheLattice) {
    noiseSeed = 2;
    struct Case {
        float x, y;
        int cellX, cellY;
        const char* note;
    } cases[] = {
        {3e9f, 0.0f, -1294967296, 0, "3e9 - 2^32"},
        {-3e9f, 5.0f, 1294967296, 5, "-3e9 + 2^32"},
        {1e20f, 1e20f, 0, 0, "a multiple of 2^32"},
        {2147483648.0f, -2147483648.0f, INT_MIN, INT_MIN, "2^31 wraps to INT_MIN"},
    };
    // These large floats are whole numbers with a fraction of 0, so the field equals smoothNoise
    // at the wrapped cell. For example, 3e9 - 4,294,967,296 = -1,294,967,296.
    for (const Case& c : cases)
        EXPECT_EQ(interpolatedNoise(c.x, c.y), smoothNoise(c.cellX, c.cellY)) << c.note;

    // NaN and infinities have no cell, and the field passes NaN through instead of picking one.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(interpolatedNoise(std::nanf(""), 0.0f)));
    EXPECT_TRUE(std::isnan(interpolatedNoise(0.0f, inf)));
    EXPECT_TRUE(std::isnan(interpolatedNoise(-inf, 0.0f)));
}

// ---------------------------------------------------------------------------
// Both fillers

class BothFillers : public NoiseTest, public ::testing::WithParamInterface<Filler> {};

// Both fillers share one signature: pixels, persistence, octaves, width, height, red, green and
// blue factors, seed, zoom. The name generator labels each instance.
INSTANTIATE_TEST_SUITE_P(Fillers, BothFillers, ::testing::Values(&fillNoiseImage, &fillNoiseImageNormalized),
                         [](const ::testing::TestParamInfo<Filler>& info) {
                             return info.param == &fillNoiseImage ? "Plain" : "Normalized";
                         });

TEST_P(BothFillers, ZeroWidthOrHeightWritesNothing) {
    const unsigned sizes[][2] = {{0, 4}, {4, 0}, {0, 0}};
    for (const auto& s : sizes) {
        std::vector<std::uint32_t> buffer(16, kGuard);
        // The canvas pointer sits in the middle of 16 guard words. A zero dimension must leave all
        // of them untouched, including the 8 at the pointer.
        GetParam()(buffer.data() + 8, 0.5f, 3, s[0], s[1], 1.0f, 1.0f, 1.0f, 3, 1.0f);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint32_t p) { return p == kGuard; }))
            << s[0] << " x " << s[1];
    }
}

TEST_P(BothFillers, SeedOfTheLastFillPersists) {
    struct Case {
        int seed;
        unsigned width;
        float noiseAtOrigin;
        const char* note;
    } cases[] = {
        {1, 3, -0.22637305f, "seed 1 moves the origin's hash to n = 1"},
        {0, 3, -0.28179097f, "seed 0 replaces an earlier seed"},
        {12345, 0, 0.0f, "set even when nothing is drawn"},
    };
    for (const Case& c : cases) {
        // Setting 99 first shows that the filler itself overwrote the seed.
        noiseSeed = 99;
        Canvas canvas(c.width, 2);
        GetParam()(canvas.pixels(), 0.5f, 2, c.width, 2, 1.0f, 1.0f, 1.0f, c.seed, 2.0f);
        EXPECT_EQ(noiseSeed, c.seed) << c.note;
        // A noiseAtOrigin of 0 marks the case where only the seed is checked.
        if (c.noiseAtOrigin != 0.0f) {
            EXPECT_EQ(noise(0, 0), c.noiseAtOrigin) << c.note;
        }
    }
}

TEST_P(BothFillers, SameSeedSameImageOtherSeedOtherImage) {
    Canvas first(7, 5), again(7, 5), other(7, 5);
    GetParam()(first.pixels(), 0.6f, 3, 7, 5, 1.0f, 0.8f, 0.3f, 21, 3.0f);
    GetParam()(again.pixels(), 0.6f, 3, 7, 5, 1.0f, 0.8f, 0.3f, 21, 3.0f);
    GetParam()(other.pixels(), 0.6f, 3, 7, 5, 1.0f, 0.8f, 0.3f, 22, 3.0f);
    // Identical arguments must give identical words, guards included. Changing only the seed from
    // 21 to 22 must change at least one pixel.
    EXPECT_EQ(first.words, again.words);
    EXPECT_NE(first.words, other.words);
    EXPECT_TRUE(first.guardsIntact());
    // Guard-valued words are skipped by value, which also skips any pixel that happens to equal
    // the pattern.
    for (std::uint32_t p : first.words)
        if (p != kGuard) {
            EXPECT_EQ(p >> 24, 0xFFu) << "alpha is always opaque";
        }
}

// A zoom of 0 has no defined image, but must not write out of bounds or trap.
TEST_P(BothFillers, ZeroZoomStaysInBounds) {
    Canvas canvas(4, 3);
    // With a zoom of 0, the sampling coordinates may become infinities or NaN. Only the guards are
    // checked.
    GetParam()(canvas.pixels(), 0.5f, 2, 4, 3, 1.0f, 1.0f, 1.0f, 0, 0.0f);
    EXPECT_TRUE(canvas.guardsIntact());
}

// ---------------------------------------------------------------------------
// fillNoiseImage

TEST_F(NoiseTest, NoOctaveGivesMidGrey) {
    // Zero, negative and INT_MIN octave counts all leave a total of 0. The channel value (0 + 1) ×
    // 127.5 = 127.5 truncates to 0x7F.
    const int octaveCounts[] = {0, -1, INT_MIN};
    for (int octaves : octaveCounts) {
        Canvas canvas(5, 3);
        fillNoiseImage(canvas.pixels(), 0.5f, octaves, 5, 3, 1.0f, 1.0f, 1.0f, 8, 4.0f);
        EXPECT_TRUE(canvas.allPixels(0xFF7F7F7Fu)) << octaves << " octaves";
        EXPECT_TRUE(canvas.guardsIntact()) << octaves << " octaves";
    }
}

TEST_F(NoiseTest, ChannelsTruncateAndWrapThroughTheirLowByte) {
    // With no octave the total is 0, so each channel is factor x 127.5.
    struct Case {
        float factor;
        std::uint32_t expected;
        const char* note;
    } cases[] = {
        {1.0f, 0x7F, "127.5 truncates to 127"},
        {0.5f, 0x3F, "63.75 truncates to 63"},
        {0.0f, 0x00, "zero factor"},
        {2.0f, 0xFF, "255 still fits"},
        {3.0f, 0x7E, "382 wraps to 126, no saturation"},
        {4.0f, 0xFE, "510 wraps to 254"},
        {-1.0f, 0x81, "-127 keeps its low byte 0x81"},
        {-0.01f, 0xFF, "-1.275 truncates toward zero to -1, not down to -2"},
        {300.0f, 0x6A, "38250 is past 16 bits; its low byte still decides"},
    };
    for (const Case& c : cases) {
        Canvas canvas(2, 2);
        // Each channel is tested alone with the others at factor 0, so only its byte differs from
        // opaque black. The seed and zoom do not matter without an octave.
        fillNoiseImage(canvas.pixels(), 0.5f, 0, 2, 2, c.factor, 0.0f, 0.0f, 0, 1.0f);
        EXPECT_TRUE(canvas.allPixels(0xFF000000u | c.expected << 16)) << "red: " << c.note;
        fillNoiseImage(canvas.pixels(), 0.5f, 0, 2, 2, 0.0f, c.factor, 0.0f, 0, 1.0f);
        EXPECT_TRUE(canvas.allPixels(0xFF000000u | c.expected << 8)) << "green: " << c.note;
        fillNoiseImage(canvas.pixels(), 0.5f, 0, 2, 2, 0.0f, 0.0f, c.factor, 0, 1.0f);
        EXPECT_TRUE(canvas.allPixels(0xFF000000u | c.expected)) << "blue: " << c.note;
        EXPECT_TRUE(canvas.guardsIntact()) << c.note;
    }
}

TEST_F(NoiseTest, PixelsAreRowMajorWithXAlongTheColumn) {
    // One octave at zoom 1 samples the lattice itself: pixel (row i, column j) is
    // smoothNoise(j, i). A non-square image catches a swapped stride or axes.
    const unsigned width = 4, height = 3;
    Canvas canvas(width, height);
    // This works with persistence 0.5, one octave, zoom 1 and seed 7. Adding 1 to a value in ±1
    // lifts it to 0–2, and multiplying by 127.5 spans 0–255.
    fillNoiseImage(canvas.pixels(), 0.5f, 1, width, height, 1.0f, 0.5f, 0.25f, 7, 1.0f);
    ASSERT_TRUE(canvas.guardsIntact());
    for (unsigned i = 0; i < height; ++i)
        for (unsigned j = 0; j < width; ++j) {
            // The seed is not set here. It relies on the fill leaving seed 7 in noiseSeed, as
            // SeedOfTheLastFillPersists shows.
            const double lifted = double(smoothNoise(int(j), int(i))) + 1.0;
            const std::uint32_t p = canvas.at(i, j);
            EXPECT_EQ(red(p), std::uint32_t(lifted * 127.5)) << i << ", " << j;
            EXPECT_EQ(green(p), std::uint32_t(0.5 * lifted * 127.5)) << i << ", " << j;
            EXPECT_EQ(blue(p), std::uint32_t(0.25 * lifted * 127.5)) << i << ", " << j;
        }
}

TEST_F(NoiseTest, OctavesDoubleFrequencyAndScaleAmplitudeByPersistence) {
    const unsigned width = 4, height = 2;
    const float persistence = 0.7f, zoom = 4.0f;
    Canvas canvas(width, height);
    fillNoiseImage(canvas.pixels(), persistence, 3, width, height, 1.0f, 1.0f, 1.0f, 5, zoom);
    for (unsigned i = 0; i < height; ++i)
        for (unsigned j = 0; j < width; ++j) {
            double total = 0.0;
            for (int k = 0; k < 3; ++k) {
                // Octave k samples at frequency 2^k / zoom with weight persistence^k. For pixel
                // (row 1, column 3), k = 2 samples (3, 1) with weight 0.49. The sampling relies on
                // the seed 5 that the fill leaves behind.
                const double f = std::ldexp(1.0, k) / zoom;
                total += interpolatedNoise(float(j * f), float(i * f)) * std::pow(persistence, k);
            }
            // One channel step of tolerance for the float roundings of the total.
            EXPECT_NEAR(double(red(canvas.at(i, j))), (total + 1.0) * 127.5, 1.0) << i << ", " << j;
        }
}

// ---------------------------------------------------------------------------
// fillNoiseImageNormalized

TEST_F(NoiseTest, NormalizedWithEmptyRangeOrNoColourIsOpaqueBlack) {
    struct Case {
        int octaves;
        float r, g, b;
        const char* note;
    } cases[] = {
        {0, 1.0f, 1.0f, 1.0f, "no octave: every total 0, range empty"},
        {-4, 1.0f, 0.5f, 0.2f, "negative octave count: range empty"},
        {3, 0.0f, 0.0f, 0.0f, "largest factor 0"},
        {3, 0.0f, -1.0f, -2.0f, "largest factor 0 with negative others"},
    };
    for (const Case& c : cases) {
        Canvas canvas(6, 4);
        // When the range is empty, or the largest factor is at most 0, nothing can be scaled, so
        // every pixel must be 0xFF000000.
        fillNoiseImageNormalized(canvas.pixels(), 0.5f, c.octaves, 6, 4, c.r, c.g, c.b, 3, 2.0f);
        EXPECT_TRUE(canvas.allPixels(0xFF000000u)) << c.note;
        EXPECT_TRUE(canvas.guardsIntact()) << c.note;
    }
}

TEST_F(NoiseTest, NormalizedMapsTheRangeThroughZeroOntoTheFactors) {
    const unsigned width = 6, height = 5;
    const int seed = 3;
    // The seed is set by hand here so that the range can be measured before any fill runs.
    noiseSeed = seed;
    double minimum = 0.0, maximum = 0.0;  // the range always holds 0
    for (unsigned i = 0; i < height; ++i)
        for (unsigned j = 0; j < width; ++j) {
            minimum = std::min(minimum, double(smoothNoise(int(j), int(i))));
            maximum = std::max(maximum, double(smoothNoise(int(j), int(i))));
        }
    // Totals of both signs make both the black end and the full-colour end occur in this image.
    ASSERT_LT(minimum, 0.0);
    ASSERT_GT(maximum, 0.0);

    struct Case {
        float r, g, b;
        double wr, wg, wb;
        const char* note;
    } cases[] = {
        {1.0f, 0.5f, 0.25f, 1.0, 0.5, 0.25, "red largest"},
        {4.0f, 2.0f, 1.0f, 1.0, 0.5, 0.25, "only the ratios count"},
        {0.25f, 0.5f, 1.0f, 0.25, 0.5, 1.0, "blue largest"},
        {0.5f, 1.0f, 0.5f, 0.5, 1.0, 0.5, "green largest, red and blue tie"},
    };
    // Each channel is its factor divided by the largest factor, times q times 255. So (4, 2, 1)
    // and (1, 0.5, 0.25) must give the same pixels.
    for (const Case& c : cases) {
        Canvas canvas(width, height);
        fillNoiseImageNormalized(canvas.pixels(), 0.5f, 1, width, height, c.r, c.g, c.b, seed, 1.0f);
        ASSERT_TRUE(canvas.guardsIntact()) << c.note;
        for (unsigned i = 0; i < height; ++i)
            for (unsigned j = 0; j < width; ++j) {
                const double total = smoothNoise(int(j), int(i));
                const double q = (total - minimum) / (maximum - minimum);
                const std::uint32_t p = canvas.at(i, j);
                // At the ends q is exactly 0 or 1, so exact equality is expected there. Tolerance
                // applies only between them.
                if (total == minimum) {
                    EXPECT_EQ(p, 0xFF000000u) << c.note << ": the lowest total is black";
                } else if (total == maximum) {
                    EXPECT_EQ(red(p), std::uint32_t(c.wr * 255.0)) << c.note << ": the highest";
                    EXPECT_EQ(green(p), std::uint32_t(c.wg * 255.0)) << c.note << ": the highest";
                    EXPECT_EQ(blue(p), std::uint32_t(c.wb * 255.0)) << c.note << ": the highest";
                } else {
                    // One step of tolerance for the float roundings of q.
                    EXPECT_NEAR(double(red(p)), c.wr * q * 255.0, 1.0) << c.note << " " << i << "," << j;
                    EXPECT_NEAR(double(green(p)), c.wg * q * 255.0, 1.0) << c.note << " " << i << "," << j;
                    EXPECT_NEAR(double(blue(p)), c.wb * q * 255.0, 1.0) << c.note << " " << i << "," << j;
                }
            }
    }
}

TEST_F(NoiseTest, NormalizedSinglePixelIsMeasuredAgainstZero) {
    // Had the range started at the first total, a single pixel would have an empty
    // range. Starting at 0, a positive total maps to full colour, a negative one to 0.
    bool sawPositive = false, sawNegative = false;
    // For one pixel the range is [min(0, t), max(0, t)]. A positive t gives q = 1 and white, while
    // a negative t is itself the minimum and gives black.
    for (int seed = 0; seed < 16; ++seed) {
        noiseSeed = seed;
        const float total = smoothNoise(0, 0);
        Canvas canvas(1, 1);
        fillNoiseImageNormalized(canvas.pixels(), 0.5f, 1, 1, 1, 1.0f, 1.0f, 1.0f, seed, 1.0f);
        EXPECT_EQ(canvas.at(0, 0), total > 0.0f ? 0xFFFFFFFFu : 0xFF000000u) << "seed " << seed;
        sawPositive = sawPositive || total > 0.0f;
        sawNegative = sawNegative || total < 0.0f;
    }
    EXPECT_TRUE(sawPositive && sawNegative) << "the seeds should give totals of both signs";
}

// ---------------------------------------------------------------------------
// noiseSum

TEST_F(NoiseTest, SumAtOriginIsTenTimesTheFieldThere) {
    // At the origin every sample point 0 × 2i coincides, so the sum is ten copies of a single
    // value.
    const int seeds[] = {0, 1, 42, -9, INT_MAX};
    for (int seed : seeds) {
        noiseSeed = seed;
        const double tenfold = 10.0 * interpolatedNoise(0.0f, 0.0f);
        // Ten float additions: at most 4.5 units in the last place of a value below 10.
        EXPECT_NEAR(noiseSum(0.0f, 0.0f), tenfold, 5e-6) << "seed " << seed;
    }
}

TEST_F(NoiseTest, SumSamplesAtEvenMultiplesWithEqualWeight) {
    noiseSeed = 6;
    const float points[][2] = {{0.1f, 0.05f}, {-0.3f, 0.2f}, {1.7f, -2.2f}};
    for (const auto& p : points) {
        double expected = 0.0;
        // The expected sum uses ten samples at 0, 2, 4 … 18 times the point, all with weight 1 and
        // no persistence.
        for (int i = 0; i < 10; ++i) expected += interpolatedNoise(p[0] * float(2 * i), p[1] * float(2 * i));
        EXPECT_NEAR(noiseSum(p[0], p[1]), expected, 1e-5) << p[0] << ", " << p[1];
    }
}

}  // namespace
