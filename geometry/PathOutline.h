// The closed outline of a band of constant width around a path: out along
// one side at width/2, back along the other, and the first vertex again, so
// 2N + 1 vertices for N >= 2 points and none for fewer. The vertices go to
// emit(x, y), which is how the same numbers feed the kit's shape, OpenGL or
// a test.
#pragma once

#include <cstddef>
#include <deque>

#include "geometry/JPoint.h"
#include "geometry/PathSides.h"

template <class Emit>
void traceOutline(const std::deque<JPoint>& points, float width, Emit&& emit) {
    const std::size_t n = points.size();
    if (n < 2) return;
    constexpr double kQuarterTurn = 1.5707963267948966;
    const float forward = static_cast<float>(static_cast<double>(width) * 0.5);
    const float backward = static_cast<float>(static_cast<double>(width) * -0.5);
    // The backward pass turns by the headings of the forward pass.
    std::deque<float> headings;
    JPoint first;
    for (std::size_t i = 0; i < n; ++i) {
        headings.push_back(segmentHeading(points, i));
        const float turn = static_cast<float>(static_cast<double>(headings.back()) - kQuarterTurn);
        const JPoint v = sidePoint(points[i], forward, turn);
        if (i == 0) first = v;
        emit(v.x, v.y);
    }
    for (std::size_t i = n; i-- > 0;) {
        const float turn = static_cast<float>(static_cast<double>(headings[i]) - kQuarterTurn);
        const JPoint v = sidePoint(points[i], backward, turn);
        emit(v.x, v.y);
    }
    emit(first.x, first.y);
}
