// The closed outline of a band of constant width around a path: out along
// one side at width/2, back along the other, and the first vertex again, so
// 2N + 1 vertices for N >= 2 points and none for fewer. The vertices go to
// emit(x, y), which is how the same numbers feed the kit's shape, OpenGL or
// a test.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "geometry/JPoint.h"
#include "geometry/PathSides.h"

template <class Emit>
void traceOutline(const std::deque<JPoint>& points, float width, Emit&& emit) {
    const std::size_t n = points.size();
    if (n < 2) return;
    const float forward = static_cast<float>(static_cast<double>(width) * 0.5);
    const float backward = static_cast<float>(static_cast<double>(width) * -0.5);
    // The backward pass turns by the angles of the forward pass.
    std::vector<float> turns(n);
    JPoint first;
    for (std::size_t i = 0; i < n; ++i) {
        turns[i] = sideTurn(points, i);
        const JPoint v = sidePoint(points[i], forward, turns[i]);
        if (i == 0) first = v;
        emit(v.x, v.y);
    }
    for (std::size_t i = n; i-- > 0;) {
        const JPoint v = sidePoint(points[i], backward, turns[i]);
        emit(v.x, v.y);
    }
    emit(first.x, first.y);
}
