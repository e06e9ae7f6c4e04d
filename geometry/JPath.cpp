// JPath's data and the operations on its point sequence as a whole.
#include "geometry/JPath.h"

#include <cstddef>
#include <utility>

JPath::JPath() { init(); }

JPath::JPath(const std::vector<JPoint>& source) {
    init();
    for (const JPoint& p : source) points.push_back(p);
}

JPath::JPath(std::deque<JPoint> source) : points(std::move(source)) { init(); }

JPath::JPath(const JPath* other) {
    init();
    for (const JPoint& p : other->points) points.push_back(p);
}

void JPath::init() {
    width = 1.5f;
    filled = true;
    outlined = false;
    widthFactor = 10.0f;
    widthMode = 0;
}

void JPath::addPoint(const JPoint& p) { points.push_back(p); }

void JPath::clear() { points.clear(); }

// Each pass removes one point from each end while any remain, so 5 points with count 3 go 5, 4, 3,
// 2, 1, 0; a count of zero or less removes nothing.
void JPath::trim(int count) {
    for (int i = 0; i < count; ++i) {
        if (!points.empty()) points.pop_front();
        if (!points.empty()) points.pop_back();
    }
}

// Relaxing works in one pass over live indices, so later points see earlier moves.
void JPath::relax(float t) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        JPoint& p = points[i];
        // The predecessor has already moved in this pass; the successor not yet.
        const JPoint before = i == 0 ? p : points[i - 1];
        p.interpolate(before, t);
        const JPoint after = i + 1 == n ? p : points[i + 1];
        p.interpolate(after, t);
    }
}

// The result is built in a separate deque so that midpoints are taken between unmoved originals; 0
// or 1 points come back unchanged.
void JPath::subdivide() {
    std::deque<JPoint> divided;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        divided.push_back(points[i]);
        if (i + 1 < n) divided.push_back(points[i].getInterpolated(points[i + 1], 0.5f));
    }
    points.clear();
    for (const JPoint& p : divided) points.push_back(p);
}

// Zero or negative passes leave the path as it is; 3 points with 2 passes become 5, then 9.
void JPath::smooth(int passes) {
    for (int i = 0; i < passes; ++i) {
        subdivide();
        relax(0.5f);
    }
}
