// JPath's bounding box, centre, centroid and length, and the contraction
// toward the centroid. Every step is a JPoint operation or is rounded to
// float where it is stored, so the results are reproducible to the bit.
#include "geometry/JPath.h"

#include <cstddef>
#include <deque>

namespace {

// One corner of the x/y bounding box: the first point seeds it rather than
// (0, 0, 0), which would win over points that all lie beyond it, and a later
// coordinate replaces it only where beats(later, held) holds. With plain
// comparisons a later NaN never beats anything, and a NaN seed is never
// replaced.
template <class Beats>
JPoint corner(const std::deque<JPoint>& points, Beats beats) {
    JPoint result;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const JPoint& p = points[i];
        if (i == 0) {
            result.x = p.x;
            result.y = p.y;
            continue;
        }
        if (beats(p.x, result.x)) result.x = p.x;
        if (beats(p.y, result.y)) result.y = p.y;
    }
    return result;
}

}  // namespace

JPoint JPath::getMax() const {
    return corner(points, [](float a, float b) { return a > b; });
}

JPoint JPath::getMin() const {
    return corner(points, [](float a, float b) { return a < b; });
}

JPoint JPath::getCenter() const {
    const JPoint min = getMin();
    const JPoint max = getMax();
    // Not (min + max) / 2: the three rounded steps can differ in the last bit.
    return min + (max - min) / 2.0f;
}

JPoint JPath::getCentroid() const {
    // An empty path has nothing to average; (0, 0, 0) rather than the 0 / 0
    // NaNs that the division would give.
    if (points.empty()) return JPoint();
    JPoint sum;
    for (const JPoint& p : points) sum += p;
    return sum / float(points.size());
}

float JPath::getLength() const {
    float length = 0.0f;
    for (std::size_t k = 1; k < points.size(); ++k) {
        length = float(double(length) + points[k].distance(points[k - 1]));
    }
    return length;
}

void JPath::contract(float t) {
    if (points.empty()) return;
    // Taken once, before anything moves, so every point heads for the same spot.
    const JPoint centre = getCentroid();
    for (JPoint& p : points) p.interpolate(centre, t);
}
