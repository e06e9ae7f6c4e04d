// The ribbon of one smoothed stroke: 91 strands across it, each a line per
// segment, coloured from the photo and fading in from the stroke's oldest end.
//
// The numbers are made here and handed to a sink (begin, line, end), so that
// the same code feeds OpenGL, a buffer in memory or a test. Everything that
// depends only on a segment end (heading, turn, width factor, column) is
// worked out once for its 91 strands, and each end is placed once and shared
// by the two segments that meet there; the floats that come out are the ones
// that moving each strand end with JPoint::operator+= and JPoint::rotateZ gives.
#pragma once

#include <array>
#include <cmath>
#include <deque>

#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "geometry/JPoint.h"

struct RibbonVertex {
    float r, g, b, a;
    float x, y;
};

namespace ribbon {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kHalfTurn = 3.141592653589793;  // what atan2 gives for a point behind
constexpr int kMaxStrands = 128;

// S × 0.5 for every strand, S running from -50 by 1.1 while below 50, summed
// in float as the strands go: 91 of them.
struct StrandTable {
    std::array<double, kMaxStrands> halfOffset{};
    int count = 0;
};
const StrandTable& strands();

// What all strands at one smoothed point share.
struct End {
    float px, py;
    double factor;     // max(1, 0.001 (n - k)^2)
    double cosA, sinA; // turn for ends moved forward along x before turning
    double cosB, sinB; // turn for ends moved backward (atan2 gives pi)
    int column;
    float turn;        // heading - pi/2
};

End makeEnd(const JPoint& p, float heading, int k, int n, int column);

// Strand end at the signed half offset s across the ribbon.
inline void place(const End& e, double s, float& x, float& y) {
    const float d = static_cast<float>(e.factor * s);
    const float moved = static_cast<float>(static_cast<double>(e.px) + d);
    const double dx = static_cast<double>(moved) - e.px;
    const double dy = static_cast<double>(e.py) - e.py;
    const float r = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    double c, sn;
    if (dy == 0.0 && dx >= 0.0) {
        c = e.cosA;
        sn = e.sinA;
    } else if (dy == 0.0 && dx < 0.0) {
        c = e.cosB;
        sn = e.sinB;
    } else {
        // Not reached for finite points; kept literal for NaN and infinity.
        const float theta = static_cast<float>(std::atan2(dy, dx) + e.turn);
        c = std::cos(static_cast<double>(theta));
        sn = std::sin(static_cast<double>(theta));
    }
    const float u = static_cast<float>(static_cast<double>(r) * c);
    const float v = static_cast<float>(static_cast<double>(r) * sn);
    x = static_cast<float>(static_cast<double>(u) + e.px);
    y = static_cast<float>(static_cast<double>(v) + e.py);
}

inline float heading(const JPoint& from, const JPoint& to) {
    return static_cast<float>(std::atan2(static_cast<double>(to.y) - from.y,
                                         static_cast<double>(to.x) - from.x));
}

struct PlacedEnd {
    std::array<RibbonVertex, kMaxStrands> v;
};

void placeAll(const End& e, const RibbonPalette& palette, PlacedEnd& out);

}  // namespace ribbon

// Emits the ribbon of the smoothed points p (oldest first) whose colours start
// at column offset: for n >= 2 points, begin, (n - 1) x 91 lines, end; for
// fewer, nothing. The palette must be usable and offset non-negative.
template <class Sink>
void emitRibbon(const std::deque<JPoint>& p, int offset, const RibbonPalette& palette, Sink& sink) {
    using namespace ribbon;
    const int n = static_cast<int>(p.size());
    if (n < 2) return;
    const int width = palette.width();
    const int strandCount = strands().count;
    auto column = [&](int k) { return (offset + k) % width; };

    // Segment 0 ends in the heading of segment 1, so its end 1 is not the
    // end 0 of segment 1; from segment 1 on, consecutive segments share ends.
    PlacedEnd ends[2];
    sink.begin();
    for (int j = 0; j < n - 1; ++j) {
        const float alpha = static_cast<float>(static_cast<double>(j) / n);
        PlacedEnd& e0 = ends[j % 2];
        PlacedEnd& e1 = ends[(j + 1) % 2];
        if (j <= 1) {
            const float h0 = heading(p[0], p[1]);
            placeAll(makeEnd(p[j], h0, j, n, column(j)), palette, e0);
        }
        const float h1 = j == 0 ? (n > 2 ? heading(p[1], p[2]) : heading(p[1], p[1])) : heading(p[j], p[j + 1]);
        placeAll(makeEnd(p[j + 1], h1, j + 1, n, column(j + 1)), palette, e1);
        for (int u = 0; u < strandCount; ++u) {
            RibbonVertex a = e0.v[u];
            RibbonVertex b = e1.v[u];
            a.a = alpha;
            b.a = alpha;
            sink.line(a, b);
        }
    }
    sink.end();
}
