// Floats compared as their bit patterns: where the arithmetic is fixed to the
// last rounding, +0 and -0 differ and a NaN equals a NaN of the same pattern,
// neither of which == tells.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/JPoint.h"

namespace testsupport {

inline std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

inline bool sameBits(float a, float b) { return floatBits(a) == floatBits(b); }

inline bool sameBits(const JPoint& a, const JPoint& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// The same bits, or NaN on both sides whatever their sign and payload, which
// the arithmetic does not fix.
inline bool sameBitsOrNaN(float a, float b) { return sameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

inline bool sameBitsOrNaN(const JPoint& a, const JPoint& b) {
    return sameBitsOrNaN(a.x, b.x) && sameBitsOrNaN(a.y, b.y) && sameBitsOrNaN(a.z, b.z);
}

}  // namespace testsupport
