/*
 * Builds each smoothed point's End and places every strand's vertex from it.
 */
#include "app/Ribbon.h"

#include <cmath>

#include "geometry/Angles.h"

namespace ribbon {

End makeEnd(const JPoint& p, float heading, int k, int n, int column) {
    // E.g. n = 50: k = 0 gives 2.5; k = 40 gives 0.1, which fmax lifts to 1.
    const float w = static_cast<float>(kWidthScale * std::pow(n - k, 2));
    const PreparedTurn turn(static_cast<float>(heading - kQuarterTurn));
    return End{p, std::fmax(kSmallestWidthFactor, w), turn, column};
}

// Alpha is left unset; emitRibbon writes it per segment.
void placeAll(const End& e, const RibbonPalette& palette, PlacedEnd& out) {
    for (int u = 0; u < kStrandCount; ++u) {
        RibbonVertex& v = out.v[u];
        const JPoint q = sidePoint(e.p, static_cast<float>(e.factor * kStrandHalfOffsets[u]), e.turn);
        v.x = q.x;
        v.y = q.y;
        const RibbonColour c = palette.at(u, e.column);
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
    }
}

}  // namespace ribbon
