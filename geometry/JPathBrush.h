// The numbers that JPath::drawBrush and JPath::drawNib emit, as plain
// functions of points so that they can be checked without OpenGL.
#pragma once

#include <cstddef>
#include <deque>

#include "geometry/JPoint.h"

// The two side points of one path point: first = p + h (cos a, sin a), second
// that point turned a further half turn about p, so p - h (cos a, sin a) in x
// and y. z follows JPoint::rotateZ, which adds p.z at each turn.
struct SidePair {
    JPoint first;
    JPoint second;
};

SidePair sidePair(const JPoint& p, float h, float angle);

// The brush's full width for a segment d long: max(1, maxWidth - d^1.2).
float brushWidth(float d, float maxWidth);

// The brush's cross-section at points[k]: half its width each side, at the
// heading of the segment ending there (the first segment for k = 0) less a
// quarter turn, so the first side point lies left of travel on the screen
// (y down). Needs two points or more and k < points.size().
SidePair brushSides(const std::deque<JPoint>& points, std::size_t k, float maxWidth);

// The nib's cross-section at p: half of nibWidth along nibAngle, the same for
// every point. A negative nibWidth swaps the sides.
SidePair nibSides(const JPoint& p, float nibWidth, float nibAngle);
