// The turns the geometry and the sketch rotate by, each spelled once, as the
// double nearest the true angle; where a float angle is wanted, the float
// nearest it is static_cast<float> of the same constant.
#pragma once

constexpr double kQuarterTurn = 1.5707963267948966;  // pi / 2
constexpr double kHalfTurn = 3.141592653589793;      // pi: also what atan2 gives for a point straight behind
