#include "app/Ribbon.h"

#include <cmath>

#include "geometry/Angles.h"

namespace ribbon {

const StrandTable& strands() {
    static const StrandTable table = [] {
        StrandTable t;
        for (float s = kFirstStrand; s < kStrandLimit && t.count < kMaxStrands;
             s = static_cast<float>(s + kStrandStep)) {
            t.halfOffset[t.count++] = static_cast<double>(s * kHalf);
        }
        return t;
    }();
    return table;
}

End makeEnd(const JPoint& p, float heading, int k, int n, int column) {
    const float w = static_cast<float>(kWidthScale * std::pow(n - k, 2));
    const PreparedTurn turn(static_cast<float>(heading - kQuarterTurn));
    return End{p, std::fmax(kSmallestWidthFactor, w), turn, column};
}

void placeAll(const End& e, const RibbonPalette& palette, PlacedEnd& out) {
    const StrandTable& t = strands();
    for (int u = 0; u < t.count; ++u) {
        RibbonVertex& v = out.v[u];
        const JPoint q = sidePoint(e.p, static_cast<float>(e.factor * t.halfOffset[u]), e.turn);
        v.x = q.x;
        v.y = q.y;
        const RibbonColour c = palette.at(u, e.column);
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
    }
}

}  // namespace ribbon
