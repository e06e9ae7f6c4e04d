#include "kit/ofMath.h"

#include <cmath>
#include <cstdlib>
#include <utility>

float ofRandomFromDraw(float x, float y, int r) {
    if (x == y) return x;
    float low = x;
    float high = y;
    if (low > high) std::swap(low, high);
    // Scale by RAND_MAX + 1 so the draw lands in [0, 1) whatever RAND_MAX is.
    const double unit = r / (static_cast<double>(RAND_MAX) + 1.0);
    const float value = static_cast<float>(low + (static_cast<double>(high) - low) * unit);
    // Rounding to float can reach the upper bound for draws next to RAND_MAX.
    return value < high ? value : std::nextafter(high, low);
}

float ofRandom(float x, float y) { return ofRandomFromDraw(x, y, std::rand()); }

int ofNextPow2(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}
