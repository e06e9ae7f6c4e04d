// Side points across a path and the heading they turn by: the one geometric
// step that the renderers drawing a band of constant width around a path, and
// the sketch's ribbon, share. Plain functions of points, no OpenGL.
#pragma once

#include <cmath>
#include <cstddef>
#include <deque>

#include "geometry/Angles.h"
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

// A turn angle with the sines and cosines that sidePoint works out for it,
// made once for the many side points placed about points along one heading.
// A point moved by (offset, 0, 0) lies straight ahead of its pivot
// (atan2 gives 0) or straight behind it (atan2 gives pi), so two angles cover
// every finite offset.
struct PreparedTurn {
    explicit PreparedTurn(float angle)
        : angle(angle),
          // 0.0 + angle, not angle itself: the sum turns -0 into +0, as
          // atan2(0, dx) + angle does.
          cosAhead(std::cos(static_cast<double>(static_cast<float>(0.0 + angle)))),
          sinAhead(std::sin(static_cast<double>(static_cast<float>(0.0 + angle)))),
          cosBehind(std::cos(static_cast<double>(static_cast<float>(kHalfTurn + angle)))),
          sinBehind(std::sin(static_cast<double>(static_cast<float>(kHalfTurn + angle)))) {}

    float angle;
    double cosAhead, sinAhead;    // the moved point at or ahead of its pivot
    double cosBehind, sinBehind;  // the moved point behind it
};

// sidePoint(p, offset, turn.angle) to the last bit, x, y and z, without a
// sine, cosine or atan2 per point. Where p or offset is not finite, the
// direction is worked out as sidePoint does.
inline JPoint sidePoint(const JPoint& p, float offset, const PreparedTurn& turn) {
    // p += (offset, 0, 0), as JPoint::operator+= rounds it.
    const float mx = static_cast<float>(static_cast<double>(p.x) + offset);
    const float my = static_cast<float>(static_cast<double>(p.y) + 0.0f);
    const float mz = static_cast<float>(static_cast<double>(p.z) + 0.0f);
    // Then rotateZ about p.
    const double dx = static_cast<double>(mx) - p.x;
    const double dy = static_cast<double>(my) - p.y;
    const float r = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    double c, s;
    if (dy == 0.0 && dx >= 0.0) {
        c = turn.cosAhead;
        s = turn.sinAhead;
    } else if (dy == 0.0 && dx < 0.0) {
        c = turn.cosBehind;
        s = turn.sinBehind;
    } else {
        const float theta = static_cast<float>(std::atan2(dy, dx) + turn.angle);
        c = std::cos(static_cast<double>(theta));
        s = std::sin(static_cast<double>(theta));
    }
    const float u = static_cast<float>(static_cast<double>(r) * c);
    const float v = static_cast<float>(static_cast<double>(r) * s);
    // Filled in a copy rather than built with a constructor, which lives in
    // JPoint.cpp: inlined, a caller that keeps only x and y computes nothing more.
    JPoint out = p;
    out.x = static_cast<float>(static_cast<double>(u) + p.x);
    out.y = static_cast<float>(static_cast<double>(v) + p.y);
    out.z = static_cast<float>(static_cast<double>(mz) + p.z);
    return out;
}
