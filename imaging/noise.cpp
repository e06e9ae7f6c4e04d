// Lattice value noise and the ARGB image fillers built on it. Arithmetic is done in
// double and rounded to float wherever a value is kept, so results do not depend on
// how wide the compiler's float temporaries are.
#include "imaging/noise.h"

#include <cmath>
#include <cstddef>
#include <vector>

int noiseSeed = 0;

namespace {

const float kPi = 3.1415927f;

// Lattice coordinates are handled as unsigned 32-bit words: the hash and the
// neighbour steps are defined to wrap around, which signed arithmetic would not be.
float hashLattice(std::uint32_t x, std::uint32_t y) {
    std::uint32_t n = x + 57u * y + static_cast<std::uint32_t>(noiseSeed);
    n ^= n << 13;
    const std::uint32_t t = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
    return static_cast<float>(1.0 - static_cast<double>(t) / 1073741824.0);
}

// Adds into a running total that is kept as a float after every step.
float addRounded(float total, float term) {
    return static_cast<float>(static_cast<double>(total) + static_cast<double>(term));
}

float smoothLattice(std::uint32_t x, std::uint32_t y) {
    float corners = hashLattice(x - 1u, y - 1u);
    corners = addRounded(corners, hashLattice(x + 1u, y - 1u));
    corners = addRounded(corners, hashLattice(x - 1u, y + 1u));
    corners = addRounded(corners, hashLattice(x + 1u, y + 1u));
    corners = static_cast<float>(static_cast<double>(corners) * 0.0625);

    float sides = hashLattice(x - 1u, y);
    sides = addRounded(sides, hashLattice(x + 1u, y));
    sides = addRounded(sides, hashLattice(x, y - 1u));
    sides = addRounded(sides, hashLattice(x, y + 1u));
    sides = static_cast<float>(static_cast<double>(sides) * 0.125);

    const double centre = static_cast<double>(hashLattice(x, y)) * 0.25;
    return static_cast<float>(centre + (static_cast<double>(corners) + static_cast<double>(sides)));
}

struct LatticeSplit {
    std::uint32_t cell;  // the coordinate truncated toward zero, modulo 2^32
    float fraction;      // coordinate minus its truncation; negative for negative coordinates
};

// Truncation toward zero without the undefined float-to-int conversion of values
// beyond the int range: those wrap modulo 2^32, matching the lattice's own
// wrap-around. NaN and infinities give cell 0 and a NaN fraction.
LatticeSplit splitCoordinate(float v) {
    const float whole = std::trunc(v);
    LatticeSplit split{0u, v - whole};
    if (std::isfinite(whole)) {
        double wrapped = std::fmod(static_cast<double>(whole), 4294967296.0);
        if (wrapped < 0.0) wrapped += 4294967296.0;
        split.cell = static_cast<std::uint32_t>(wrapped);
    }
    return split;
}

// The low 8 bits of value truncated toward zero, so channels wrap instead of
// saturating. Values no 64-bit integer holds, and NaN, give 0 rather than an
// undefined conversion.
std::uint32_t channelByte(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return 0u;
    const auto truncated = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    return static_cast<std::uint32_t>(truncated & 0xFFu);
}

std::uint32_t packPixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// Sum of octaves of the field at one pixel. Frequency is kept in double: as a power
// of two it stays exact and cannot overflow for any octave count an image can use.
float octaveTotal(unsigned column, unsigned row, float persistence, int octaves, float zoom) {
    const double x = static_cast<float>(column);
    const double y = static_cast<float>(row);
    float total = 0.0f;
    double frequency = 1.0;
    float amplitude = 1.0f;
    for (int k = 0; k < octaves; ++k) {
        const float sampleX = static_cast<float>(x * frequency / zoom);
        const float sampleY = static_cast<float>(y * frequency / zoom);
        const double term = static_cast<double>(interpolatedNoise(sampleX, sampleY)) * amplitude;
        total = static_cast<float>(static_cast<double>(total) + term);
        frequency *= 2.0;
        amplitude = static_cast<float>(static_cast<double>(amplitude) * persistence);
    }
    return total;
}

}  // namespace

float noise(int x, int y) {
    return hashLattice(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

float smoothNoise(int x, int y) {
    return smoothLattice(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

float cosineInterpolate(float a, float b, float t) {
    const float angle = static_cast<float>(static_cast<double>(t) * kPi);
    const float f = static_cast<float>((1.0 - static_cast<double>(std::cos(angle))) * 0.5);
    return static_cast<float>(static_cast<double>(a) * (1.0 - f) + static_cast<double>(b) * f);
}

float interpolatedNoise(float x, float y) {
    const LatticeSplit sx = splitCoordinate(x);
    const LatticeSplit sy = splitCoordinate(y);
    const float s00 = smoothLattice(sx.cell, sy.cell);
    const float s10 = smoothLattice(sx.cell + 1u, sy.cell);
    const float s01 = smoothLattice(sx.cell, sy.cell + 1u);
    const float s11 = smoothLattice(sx.cell + 1u, sy.cell + 1u);
    const float nearRow = cosineInterpolate(s00, s10, sx.fraction);
    const float farRow = cosineInterpolate(s01, s11, sx.fraction);
    return cosineInterpolate(nearRow, farRow, sy.fraction);
}

void fillNoiseImage(std::uint32_t* destination, float persistence, int octaves, unsigned width,
                    unsigned height, float red, float green, float blue, int seed, float zoom) {
    noiseSeed = seed;
    for (unsigned i = 0; i < height; ++i) {
        for (unsigned j = 0; j < width; ++j) {
            const double lifted = static_cast<double>(octaveTotal(j, i, persistence, octaves, zoom)) + 1.0;
            destination[static_cast<std::size_t>(i) * width + j] =
                packPixel(channelByte(static_cast<double>(red) * lifted * 127.5),
                          channelByte(static_cast<double>(green) * lifted * 127.5),
                          channelByte(static_cast<double>(blue) * lifted * 127.5));
        }
    }
}

void fillNoiseImageNormalized(std::uint32_t* destination, float persistence, int octaves, unsigned width,
                              unsigned height, float red, float green, float blue, int seed, float zoom) {
    noiseSeed = seed;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<float> totals(count);

    // Both bounds start at 0, not at the first total, so the range always holds 0.
    float minimum = 0.0f;
    float maximum = 0.0f;
    for (unsigned i = 0; i < height; ++i) {
        for (unsigned j = 0; j < width; ++j) {
            const float total = octaveTotal(j, i, persistence, octaves, zoom);
            totals[static_cast<std::size_t>(i) * width + j] = total;
            if (total < minimum) minimum = total;
            if (total > maximum) maximum = total;
        }
    }

    float largest = red > green ? red : green;
    if (blue > largest) largest = blue;

    // An empty range or an all-zero colour would divide by zero below.
    if (maximum == minimum || largest == 0.0f) {
        for (std::size_t k = 0; k < count; ++k) destination[k] = 0xFF000000u;
        return;
    }

    const double r = static_cast<float>(static_cast<double>(red) / largest);
    const double g = static_cast<float>(static_cast<double>(green) / largest);
    const double b = static_cast<float>(static_cast<double>(blue) / largest);
    const double span = static_cast<double>(maximum) - minimum;
    for (std::size_t k = 0; k < count; ++k) {
        const double q = static_cast<float>((static_cast<double>(totals[k]) - minimum) / span);
        destination[k] =
            packPixel(channelByte(r * q * 255.0f), channelByte(g * q * 255.0f), channelByte(b * q * 255.0f));
    }
}

float noiseSum(float x, float y) {
    float sum = 0.0f;
    for (int i = 0; i < 10; ++i) {
        const double frequency = static_cast<float>(2 * i);
        const float sampleX = static_cast<float>(static_cast<double>(x) * frequency);
        const float sampleY = static_cast<float>(static_cast<double>(y) * frequency);
        sum = addRounded(sum, interpolatedNoise(sampleX, sampleY));
    }
    return sum;
}
