// Side points across a path and the heading they turn by: the one geometric
// step that the renderers drawing a band of constant width around a path
// share. Plain functions of points, no OpenGL.
#pragma once

#include <cmath>
#include <cstddef>
#include <deque>

#include "geometry/JPoint.h"

// Heading (atan2 in double, stored as float) of the segment that ends at
// points[k]; for k = 0, of the first segment. Needs two points or more and
// k < points.size(). Coincident points give atan2(0, 0) = 0.
inline float segmentHeading(const std::deque<JPoint>& points, std::size_t k) {
    const JPoint& from = k == 0 ? points[0] : points[k - 1];
    const JPoint& to = k == 0 ? points[1] : points[k];
    return from.angleTo(to);
}

// segmentHeading less a quarter turn (in double, stored as float): the angle
// sidePoint turns by to lie across that segment.
inline float sideTurn(const std::deque<JPoint>& points, std::size_t k) {
    constexpr double kQuarterTurn = 1.5707963267948966;
    return static_cast<float>(static_cast<double>(segmentHeading(points, k)) - kQuarterTurn);
}

// p moved by (offset, 0, 0), then turned about p by angle with rotateZ: in x
// and y, p + offset * (cos angle, sin angle). z follows rotateZ (p.z is added).
inline JPoint sidePoint(const JPoint& p, float offset, float angle) {
    JPoint t = p;
    t += JPoint(offset, 0.0f, 0.0f);
    t.rotateZ(angle, p);
    return t;
}
