#include "app/Ribbon.h"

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
    End e;
    e.px = p.x;
    e.py = p.y;
    const float w = static_cast<float>(kWidthScale * std::pow(n - k, 2));
    e.factor = std::fmax(kSmallestWidthFactor, w);
    e.turn = static_cast<float>(heading - kQuarterTurn);
    const float thetaA = e.turn;
    const float thetaB = static_cast<float>(kHalfTurn + e.turn);
    e.cosA = std::cos(static_cast<double>(thetaA));
    e.sinA = std::sin(static_cast<double>(thetaA));
    e.cosB = std::cos(static_cast<double>(thetaB));
    e.sinB = std::sin(static_cast<double>(thetaB));
    e.column = column;
    return e;
}

void placeAll(const End& e, const RibbonPalette& palette, PlacedEnd& out) {
    const StrandTable& t = strands();
    for (int u = 0; u < t.count; ++u) {
        RibbonVertex& v = out.v[u];
        place(e, t.halfOffset[u], v.x, v.y);
        const RibbonColour c = palette.at(u, e.column);
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
    }
}

}  // namespace ribbon
