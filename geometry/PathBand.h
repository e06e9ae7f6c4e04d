// The band of the width-mode stroke (JPath::draw): side points across each
// sample, then moved to the half-width that the width mode gives. Plain functions of
// points, no OpenGL; JPath::draw only emits what they leave.
#pragma once

#include <cstddef>
#include <deque>

#include "geometry/JPoint.h"

struct BandSides {
    std::deque<JPoint> left;    // built by a turn of +pi/2, in sample order
    std::deque<JPoint> right;   // built by a turn of -pi/2, last sample first: right[n-1-k] is sample k's
    std::deque<JPoint> centre;  // copies of the samples
};

// Both side points of sample k lie on the normal through samples[k] of the
// segment ending there (for k = 0 the first segment), at that segment's
// length. Needs two samples or more.
BandSides bandSides(const std::deque<JPoint>& samples);

// Half-width of sample j of n, for a path of pathCount points and a side
// distance w (twice the segment length):
//   widthMode 0: pathCount * (W*G - W*(((j/n) * ((n-1-j)*W)) / n))
//   widthMode 1: 0.001 * pathCount * w
//   otherwise:   0.5 * max(1, D - min(D, 2w)) with D = 100 W
// each rounded as it is stored; W is width, G widthFactor.
float bandHalfWidth(int widthMode, std::size_t j, std::size_t n, std::size_t pathCount, float width,
                      float widthFactor, float w);

// Moves each pair of side points to the half-width from its centre, beyond
// the centre, so the two lists swap sides; each moved point takes the
// centre's z.
void placeBandSides(BandSides& sides, std::size_t pathCount, float width, float widthFactor, int widthMode);
