// The numbers of the lit twisted strip: an offset in the x/z plane that
// flips to nearly the opposite side at every point (3.16 is a little more
// than pi), so the strip zig-zags across the path in depth. Plain functions,
// no OpenGL, no allocation.
#pragma once

#include <cmath>
#include <cstddef>

#include "geometry/JPoint.h"

// 0.4 x width x n in double, as float: the strip widens with the point count.
inline float twistAmplitude(float width, std::size_t pointCount) {
    return static_cast<float>(0.4 * static_cast<double>(width) * static_cast<double>(pointCount));
}

// points[i] + (amp cos(i x 3.16f), 0, amp sin(i x 3.16f)).
inline JPoint twistedVertex(const JPoint& p, float amp, int i) {
    // i (below 2^24) times a float is exact in double, so this is the
    // float product i * 3.16f.
    const float phase = static_cast<float>(static_cast<double>(i) * 3.16f);
    const JPoint offset(static_cast<float>(static_cast<double>(amp) * std::cos(static_cast<double>(phase))), 0.0f,
                        static_cast<float>(static_cast<double>(amp) * std::sin(static_cast<double>(phase))));
    JPoint v = p;
    v += offset;
    return v;
}
