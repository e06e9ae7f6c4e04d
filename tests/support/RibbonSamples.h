// Inputs for the ribbon tests: photos in memory whose every byte tells its
// row, column and channel apart, smoothed strokes, and reading a recorded
// single-ribbon stream back by segment, strand and end.
#pragma once

#include <cmath>
#include <cstddef>
#include <deque>
#include <vector>

#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "geometry/JPath.h"
#include "geometry/JPoint.h"
#include "workload/RibbonReference.h"

namespace ribbonsamples {

using ribbonref::Call;
using Calls = std::vector<Call>;
using Points = std::deque<JPoint>;

// Rows of width pixels of bpp bytes (4, 3 or 1), bottom row first.
struct TestPhoto {
    int width, height, bpp;
    std::vector<unsigned char> bytes;

    static unsigned char value(int row, int column, int channel) {
        return static_cast<unsigned char>((row * 37 + column * 11 + channel * 101 + 7) & 0xFF);
    }
    TestPhoto(int w, int h, int bytesPerPixel) : width(w), height(h), bpp(bytesPerPixel) {
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                for (int channel = 0; channel < bpp; ++channel) bytes.push_back(value(row, column, channel));
    }
    RibbonPalette palette() const { return RibbonPalette(bytes.data(), width, height, bpp); }

    // What a sound lookup shows of this photo, as the 32-bit, 91-row picture
    // that ribbonref::ribbonCalls reads: the top row repeated, grey spread to
    // r = g = b.
    std::vector<unsigned char> asLiteralRgba() const {
        std::vector<unsigned char> out;
        for (int u = 0; u < ribbon::kStrandCount; ++u) {
            const int row = u < height ? u : height - 1;
            for (int column = 0; column < width; ++column) {
                const unsigned char* px = &bytes[(size_t(row) * width + column) * bpp];
                for (int channel = 0; channel < 3; ++channel) out.push_back(bpp >= 3 ? px[channel] : px[0]);
                out.push_back(0xEE);  // alpha, never read
            }
        }
        return out;
    }
};

inline Points smoothed(const std::vector<JPoint>& raw) {
    JPath path(raw);
    path.smooth(ribbon::kSmoothingPasses);
    return path.points;
}

inline Points spiral(int count, float cx, float cy, float radius) {
    Points p;
    for (int i = 0; i < count; ++i) {
        const double a = 0.37 * i;
        const double r = radius * (0.3 + 0.7 * i / count);
        p.push_back(JPoint(float(cx + r * std::cos(a)), float(cy + r * std::sin(a))));
    }
    return p;
}

inline std::vector<JPoint> asVector(const Points& p) { return std::vector<JPoint>(p.begin(), p.end()); }

inline std::vector<Call> verticesOf(const Calls& calls) {
    std::vector<Call> v;
    for (const Call& c : calls)
        if (c.kind == Call::Vertex) v.push_back(c);
    return v;
}

// Vertex (segment j, strand u, end e) of a single ribbon's vertex list.
inline const Call& vertexAt(const std::vector<Call>& v, int j, int u, int e) {
    return v[size_t(j) * 2 * ribbon::kStrandCount + size_t(u) * 2 + e];
}

}  // namespace ribbonsamples
