// The ribbon computed the plain way, one strand end at a time: a JPoint moved
// across with operator+= and turned about its smoothed point with rotateZ,
// the per-segment values worked out again for every segment. It writes into
// the same sink as emitRibbon, so that timing the two compares arithmetic and
// not storage; the test reference (tests/support/RibbonReference) checks that
// both give its stream bit for bit.
#pragma once

#include <cmath>
#include <deque>

#include "app/Ribbon.h"
#include "geometry/JPoint.h"

namespace bench {

// pixels: 4 bytes per pixel, rows of width pixels, bottom row first, at least
// 91 rows. Strokes of 1 or at least 3 points, as smoothing gives them.
template <class Sink>
void literalRibbon(const std::deque<JPoint>& p, int offset, const unsigned char* pixels, int width, Sink& sink) {
    const int n = static_cast<int>(p.size());
    if (n <= 2) return;
    auto heading = [](const JPoint& a, const JPoint& b) {
        return static_cast<float>(std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x));
    };
    sink.begin();
    for (int j = 0; j <= n - 2; ++j) {
        const float h0 = j >= 1 ? heading(p[j - 1], p[j]) : heading(p[0], p[1]);
        const float h1 = j >= 1 ? heading(p[j], p[j + 1]) : heading(p[1], p[2]);
        const float w0 = static_cast<float>(0.001 * std::pow(n - j, 2));
        const float w1 = static_cast<float>(0.001 * std::pow(n - j - 1, 2));
        const double f0 = std::fmax(1.0, w0);
        const double f1 = std::fmax(1.0, w1);
        const int c0 = (offset + j) % width;
        const int c1 = (offset + j + 1) % width;
        const float alpha = static_cast<float>(static_cast<double>(j) / n);
        int u = 0;
        for (float s = -50.0f; s < 50.0f; s = static_cast<float>(s + 1.1)) {
            const float d0 = static_cast<float>(f0 * (s * 0.5f));
            const float d1 = static_cast<float>(f1 * (s * 0.5f));
            JPoint e0 = p[j];
            e0 += JPoint(d0, 0.0f, 0.0f);
            e0.rotateZ(static_cast<float>(h0 - 1.5707963267948966), p[j]);
            JPoint e1 = p[j + 1];
            e1 += JPoint(d1, 0.0f, 0.0f);
            e1.rotateZ(static_cast<float>(h1 - 1.5707963267948966), p[j + 1]);
            const unsigned char* px0 = pixels + 4 * (u * width + c0);
            const unsigned char* px1 = pixels + 4 * (u * width + c1);
            const RibbonVertex a{static_cast<float>(px0[0] / 255.0), static_cast<float>(px0[1] / 255.0),
                                 static_cast<float>(px0[2] / 255.0), alpha, e0.x, e0.y};
            const RibbonVertex b{static_cast<float>(px1[0] / 255.0), static_cast<float>(px1[1] / 255.0),
                                 static_cast<float>(px1[2] / 255.0), alpha, e1.x, e1.y};
            sink.line(a, b);
            ++u;
        }
    }
    sink.end();
}

}  // namespace bench
