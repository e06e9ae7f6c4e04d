// Side points and half-widths of the width-mode stroke's band.
#include "geometry/PathBand.h"

#include <cmath>

#include "geometry/Angles.h"

BandSides bandSides(const std::deque<JPoint>& samples) {
    BandSides sides;
    const std::size_t n = samples.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Sample 0 turns its successor, every later sample its predecessor,
        // so each pair lies across the segment that ends at the sample.
        const bool first = k == 0;
        const JPoint& pivot = samples[k];
        const JPoint& arm = first ? samples[1] : samples[k - 1];
        const float turn = static_cast<float>(first ? kQuarterTurn : -kQuarterTurn);
        sides.left.push_back(arm.getRotatedZ(turn, pivot));
        sides.right.push_front(arm.getRotatedZ(-turn, pivot));
        sides.centre.push_back(pivot);
    }
    return sides;
}

float bandHalfWidth(int widthMode, std::size_t j, std::size_t n, std::size_t pathCount, float width,
                      float widthFactor, float w) {
    const double count = static_cast<double>(pathCount);
    const double W = width;
    if (widthMode == 0) {
        // Widest at both ends, least near the middle.
        const double i = static_cast<double>(n - 1 - j);
        const double wg = static_cast<float>(W * widthFactor);
        const float p = static_cast<float>(wg - W * (((static_cast<double>(j) / n) * (i * W)) / n));
        return static_cast<float>(count * p);
    }
    if (widthMode == 1) return static_cast<float>(0.001 * (count * w));
    // Shrinks as the segment grows, never below 0.5.
    const double d = 100.0 * W;
    return static_cast<float>(0.5 * std::fmax(1.0, d - std::fmin(d, 2.0 * w)));
}

void placeBandSides(BandSides& sides, std::size_t pathCount, float width, float widthFactor, int widthMode) {
    const std::size_t n = sides.centre.size();
    for (std::size_t j = 0; j < n; ++j) {
        JPoint& l = sides.left[j];
        JPoint& r = sides.right[n - 1 - j];
        const JPoint& centre = sides.centre[j];
        // Measured before either point moves: twice the building segment.
        const float w = l.distance(r);
        const float c = bandHalfWidth(widthMode, j, n, pathCount, width, widthFactor, w);
        l.setDistanceFrom(centre, c);
        r.setDistanceFrom(centre, c);
    }
}
