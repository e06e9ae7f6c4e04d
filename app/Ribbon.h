// The ribbon of one smoothed stroke: kStrandCount strands across it, each a
// line per segment, coloured from the photo and fading in from the stroke's
// oldest end.
//
// The numbers are made here and handed to a sink (begin, line, end), so that
// the same code feeds OpenGL, a buffer in memory or a test. Everything that
// depends only on a segment end (heading, turn, width factor, column) is
// worked out once for all its strands, and each end is placed once and shared
// by the two segments that meet there. Each strand end is a sidePoint with its
// turn prepared once per end, so the floats that come out are the ones that
// moving each strand end with JPoint::operator+= and JPoint::rotateZ gives.
#pragma once

#include <array>
#include <deque>

#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "geometry/JPoint.h"
#include "geometry/PathSides.h"

struct RibbonVertex {
    float r, g, b, a;
    float x, y;
};

namespace ribbon {

// S x kHalf for each strand, S made as the strands are: from kFirstStrand by
// kStrandStep, each sum stored as float.
constexpr std::array<double, kStrandCount> strandHalfOffsets() {
    std::array<double, kStrandCount> half{};
    float s = kFirstStrand;
    for (int u = 0; u < kStrandCount; ++u, s = static_cast<float>(s + kStrandStep)) {
        half[u] = static_cast<double>(s * kHalf);
    }
    return half;
}
inline constexpr std::array<double, kStrandCount> kStrandHalfOffsets = strandHalfOffsets();

// What all strands at one smoothed point share.
struct End {
    JPoint p;
    double factor;      // max(kSmallestWidthFactor, kWidthScale (n - k)^2)
    PreparedTurn turn;  // heading - kQuarterTurn
    int column;
};

End makeEnd(const JPoint& p, float heading, int k, int n, int column);

struct PlacedEnd {
    std::array<RibbonVertex, kStrandCount> v;
};

void placeAll(const End& e, const RibbonPalette& palette, PlacedEnd& out);

}  // namespace ribbon

// Emits the ribbon of the smoothed points p (oldest first) whose colours start
// at column offset: for n >= 2 points, begin, (n - 1) x kStrandCount lines,
// end; for fewer, nothing. The palette must be usable and offset non-negative.
template <class Sink>
void emitRibbon(const std::deque<JPoint>& p, int offset, const RibbonPalette& palette, Sink& sink) {
    using namespace ribbon;
    const int n = static_cast<int>(p.size());
    if (n < 2) return;
    const int width = palette.width();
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
            const float h0 = p[0].angleTo(p[1]);
            placeAll(makeEnd(p[j], h0, j, n, column(j)), palette, e0);
        }
        const float h1 = j == 0 ? (n > 2 ? p[1].angleTo(p[2]) : p[1].angleTo(p[1])) : p[j].angleTo(p[j + 1]);
        placeAll(makeEnd(p[j + 1], h1, j + 1, n, column(j + 1)), palette, e1);
        for (int u = 0; u < kStrandCount; ++u) {
            RibbonVertex a = e0.v[u];
            RibbonVertex b = e1.v[u];
            a.a = alpha;
            b.a = alpha;
            sink.line(a, b);
        }
    }
    sink.end();
}
