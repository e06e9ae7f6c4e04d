// The sketch's heaviest frame, the same for every benchmark and the tests
// that check it: as many strokes as the mode keeps, each as long as its trim
// leaves it, along one fixed, winding path, colour offsets of which one wraps
// past the photo's last column, and the shipped photo.
#pragma once

#include <cmath>
#include <cstddef>
#include <deque>
#include <vector>

#include "app/Mode9.h"
#include "app/Ribbon.h"
#include "app/RibbonConstants.h"
#include "geometry/JPath.h"
#include "kit/ofImage.h"

namespace workload {

// As many strokes as the mode keeps, each as long as its trim leaves it.
constexpr int kStrokes = int(Mode9::kMaxStrokes);
constexpr int kPointsPerStroke = int(Mode9::kMaxPoints);

// The smoothing passes make 2^passes (m - 1) segments of m points; each
// segment is a line, two vertices, per strand.
constexpr std::size_t kFrameVertices = std::size_t(kStrokes) * (kPointsPerStroke - 1) *
                                       (std::size_t(1) << ribbon::kSmoothingPasses) * ribbon::kStrandCount * 2;

// A hand's drag: two slow sweeps with a faster wobble on top, so headings
// turn both ways, speeds vary and the ribbon folds over itself in places.
// Mouse positions are whole pixels inside an 800 x 600 window.
inline JPoint mouseAt(int i) {
    const double t = i;
    const double x = 400.0 + 300.0 * std::sin(0.071 * t) + 40.0 * std::sin(0.53 * t);
    const double y = 300.0 + 220.0 * std::sin(0.047 * t + 1.0) + 30.0 * std::cos(0.61 * t);
    return JPoint(static_cast<float>(std::lround(x)), static_cast<float>(std::lround(y)));
}

// The strokes as the mode holds them, oldest first.
inline std::deque<JPath> worstCaseStrokes() {
    std::deque<JPath> strokes;
    for (int s = 0; s < kStrokes; ++s) {
        JPath path;
        for (int i = 0; i < kPointsPerStroke; ++i) path.points.push_back(mouseAt(s * 37 + i));
        strokes.push_back(path);
    }
    return strokes;
}

// The last reaches the shipped photo's width (640) within its stroke and wraps.
inline std::deque<int> worstCaseOffsets() { return {17, 250, 420, 600}; }

// Each stroke copied and smoothed as a frame does it.
inline std::vector<std::deque<JPoint>> smoothedStrokes(const std::deque<JPath>& strokes) {
    std::vector<std::deque<JPoint>> out;
    for (const JPath& stroke : strokes) {
        JPath smoothed(stroke.points);
        smoothed.smooth(ribbon::kSmoothingPasses);
        out.push_back(smoothed.points);
    }
    return out;
}

// data/photos/0.png through the kit; ends the program when it is missing or
// not what the ribbon reads (RGBA, a row per strand), since every figure would
// be meaningless without it.
const ofImage& shippedPhoto();

// A frame's vertices in memory made once, in emission order: two per line.
struct VertexBuffer {
    std::vector<RibbonVertex> vertices;
    std::vector<std::size_t> strokeEnds;  // index past each stroke's last vertex
    std::size_t used = 0;

    void reserve(std::size_t count) {
        vertices.resize(count);
        strokeEnds.reserve(kStrokes);
    }
    void clear() {
        used = 0;
        strokeEnds.clear();
    }
    void begin() {}
    // V is any vertex with r, g, b, a, x, y: the renderer's or the literal
    // form's.
    template <class V>
    void line(const V& a, const V& b) {
        vertices[used] = {a.r, a.g, a.b, a.a, a.x, a.y};
        vertices[used + 1] = {b.r, b.g, b.b, b.a, b.x, b.y};
        used += 2;
    }
    void end() { strokeEnds.push_back(used); }
};

}  // namespace workload
