// The ribbon's numbers, read by the sketch's renderer, the tests' literal
// form of it and the benchmarks' heaviest frame alike, so that a change made
// here reaches all three.
#pragma once

namespace ribbon {

// Each stroke is drawn from a copy smoothed this many times.
constexpr int kSmoothingPasses = 2;

// Strands sit at positions S across the ribbon: S starts at kFirstStrand and
// steps by kStrandStep (the sum stored as float) while below kStrandLimit;
// a strand end lies f (S x kHalf) from its point, f the width factor.
constexpr float kFirstStrand = -50.0f;
constexpr double kStrandStep = 1.1;
constexpr float kStrandLimit = 50.0f;
constexpr float kHalf = 0.5f;

// The width factor at smoothed point k of n: max(kSmallestWidthFactor,
// kWidthScale (n - k)^2), the product stored as float first.
constexpr double kWidthScale = 0.001;
constexpr double kSmallestWidthFactor = 1.0;

// How many strands the rule above gives, counted the way the strands are
// made: in float steps, so not simply the span over the step, rounded.
constexpr int strandCountOf(float first, double step, float limit) {
    int count = 0;
    for (float s = first; s < limit; s = static_cast<float>(s + step)) ++count;
    return count;
}
constexpr int kStrandCount = strandCountOf(kFirstStrand, kStrandStep, kStrandLimit);

}  // namespace ribbon
