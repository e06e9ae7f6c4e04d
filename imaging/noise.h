// Lattice value noise: a hash of integer lattice points, smoothed, cosine-interpolated
// into a continuous field, and summed in octaves into 32-bit ARGB images (0xAARRGGBB).
// Needs only the C maths library. Not thread-safe: every function reads noiseSeed and
// the fillers write it.
#pragma once

#include <cstdint>

// Added into every hash. Zero at start; each filler sets it from its seed argument
// and leaves it there, so later direct calls use the seed of the last fill.
extern int noiseSeed;

// Hashed value of lattice point (x, y), from -1 to 1. The hash works in 32-bit
// wrap-around arithmetic, so any x and y are valid.
float noise(int x, int y);

// Weighted 3 by 3 average of the hashed values around (x, y): 1/4 centre, 1/8 per
// side, 1/16 per corner. Neighbours of the extreme lattice points wrap around.
float smoothNoise(int x, int y);

// Cosine blend from a (t = 0) to b (t = 1). Even in t.
float cosineInterpolate(float a, float b, float t);

// The continuous field. The cell is found by truncation toward zero, so for
// -1 < x < 0 the fraction is negative and the value mirrors the one at -x.
// Coordinates beyond the int range wrap around the lattice (the hash repeats every
// 2^32 columns anyway); a NaN or infinite coordinate gives NaN.
float interpolatedNoise(float x, float y);

// Fills destination (width x height pixels, row after row, caller-owned and not
// checked) with a sum of octaves of the field: frequencies 1, 2, 4, ..., amplitudes
// 1, p, p^2, ...; x grows with the column, y with the row, both divided by zoom.
// Channel = low 8 bits of factor x (total + 1) x 127.5 truncated toward zero, so
// values outside 0..255 wrap. Alpha is always 0xFF. Sets noiseSeed to seed.
void fillNoiseImage(std::uint32_t* destination, float persistence, int octaves, unsigned width,
                    unsigned height, float red, float green, float blue, int seed, float zoom);

// Same totals as fillNoiseImage, mapped from the range [min(0, totals),
// max(0, totals)] onto 0..255, with the factors scaled so the largest is 1. When that
// range is empty (every total 0) or the largest factor is 0, every pixel is opaque
// black (0xFF000000). Sets noiseSeed to seed.
void fillNoiseImageNormalized(std::uint32_t* destination, float persistence, int octaves, unsigned width,
                              unsigned height, float red, float green, float blue, int seed, float zoom);

// Sum of the field at (x, y) x 0, 2, 4, ..., 18, all terms of weight 1; the first
// term is the field at the origin whatever x and y are.
float noiseSum(float x, float y);
