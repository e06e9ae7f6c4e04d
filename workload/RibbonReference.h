// The ribbon's call stream worked out the slow, literal way, for the tests to
// check the sketch's renderer against and the benchmarks to time beside it:
// every strand end is a JPoint moved with operator+= and turned with rotateZ,
// every number formed in the order and width Mode9::draw forms it in, nothing
// shared between strands or segments. Of the renderer it shares only the
// numbers (app/RibbonConstants.h), none of the code.
//
// The photo is read the way a 32-bit picture of a row per strand or more is:
// 4 bytes per pixel (red, green, blue, alpha), row U for strand U, bottom row
// first.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/RibbonConstants.h"
#include "geometry/Angles.h"
#include "geometry/JPath.h"
#include "geometry/JPoint.h"

namespace ribbonref {

// One recorded call: glBegin(GL_LINES), a vertex (the glColor4f before it and
// its glVertex2f) or glEnd().
struct Call {
    enum Kind { Begin, Vertex, End } kind;
    float r = 0, g = 0, b = 0, a = 0;
    float x = 0, y = 0;
};

struct Photo {
    const unsigned char* rgba;  // width x rows pixels, 4 bytes each
    int width;
};

// A strand end as the literal form hands it on.
struct Vertex {
    float r, g, b, a;
    float x, y;
};

namespace literal {

// atan2 of the difference, the difference taken in double, stored as float.
inline float headingFrom(const JPoint& from, const JPoint& to) {
    const double dy = double(to.y) - double(from.y);
    const double dx = double(to.x) - double(from.x);
    return float(std::atan2(dy, dx));
}

// max(kSmallestWidthFactor, kWidthScale (n - k)^2), the product stored as
// float first.
inline double widthFactor(int n, int k) {
    const float w = float(ribbon::kWidthScale * std::pow(n - k, 2));
    return std::fmax(ribbon::kSmallestWidthFactor, w);
}

inline JPoint strandEnd(const JPoint& p, float heading, double factor, float s) {
    const float d = float(factor * double(s * ribbon::kHalf));
    JPoint end(p.x, p.y, p.z);
    end += JPoint(d, 0.0f, 0.0f);
    end.rotateZ(float(double(heading) - kQuarterTurn), p);
    return end;
}

inline Vertex vertex(const Photo& photo, int row, int column, float alpha, const JPoint& at) {
    const long index = long(row) * photo.width + column;
    const unsigned char* px = photo.rgba + 4 * index;
    return {float(px[0] / 255.0), float(px[1] / 255.0), float(px[2] / 255.0), alpha, at.x, at.y};
}

}  // namespace literal

// The ribbon of one smoothed stroke (oldest point first) whose colours start
// at column offset >= 0, handed to sink as the renderer hands its own (begin,
// line(from, to) per strand and segment, end): nothing below 2 points. Two
// points are no smoothed stroke (those have 1 or at least 5) and have no
// segment 1 to take the first heading from: that case is left out, and gives
// nothing. A template over the sink so that the benchmarks can time it
// writing where the renderer writes.
template <class Sink>
void literalRibbon(const std::deque<JPoint>& p, int offset, const Photo& photo, Sink& sink) {
    using namespace literal;
    const int n = int(p.size());
    if (n <= 2) return;
    sink.begin();
    for (int j = 0; j <= n - 2; ++j) {
        float h0, h1;
        if (j == 0) {
            h0 = headingFrom(p[0], p[1]);
            h1 = headingFrom(p[1], p[2]);
        } else {
            h0 = headingFrom(p[j - 1], p[j]);
            h1 = headingFrom(p[j], p[j + 1]);
        }
        const double f0 = widthFactor(n, j);
        const double f1 = widthFactor(n, j + 1);
        const int c0 = (offset + j) % photo.width;
        const int c1 = (offset + j + 1) % photo.width;
        const float alpha = float(double(j) / double(n));

        float s = ribbon::kFirstStrand;
        int u = 0;
        while (s < ribbon::kStrandLimit) {
            sink.line(vertex(photo, u, c0, alpha, strandEnd(p[j], h0, f0, s)),
                      vertex(photo, u, c1, alpha, strandEnd(p[j + 1], h1, f1, s)));
            u = u + 1;
            s = float(double(s) + ribbon::kStrandStep);
        }
    }
    sink.end();
}

// literalRibbon's calls: Begin, then per segment and strand two vertices,
// then End.
std::vector<Call> ribbonCalls(const std::deque<JPoint>& smoothed, int offset, const Photo& photo);

// A whole frame of the drawing mode: each stroke copied, smoothed with
// ribbon::kSmoothingPasses passes, and its ribbon appended, oldest stroke
// first.
std::vector<Call> frameCalls(const std::deque<JPath>& strokes, const std::deque<int>& offsets, const Photo& photo);

// A sink for the renderer under test that records what it is given in the
// same form; V is any vertex with r, g, b, a, x, y.
struct Recorder {
    std::vector<Call> calls;
    void begin() { calls.push_back(Call{Call::Begin}); }
    template <class V>
    void line(const V& from, const V& to) {
        add(from);
        add(to);
    }
    void end() { calls.push_back(Call{Call::End}); }

private:
    template <class V>
    void add(const V& v) {
        Call c{Call::Vertex};
        c.r = v.r;
        c.g = v.g;
        c.b = v.b;
        c.a = v.a;
        c.x = v.x;
        c.y = v.y;
        calls.push_back(c);
    }
};

// Empty when both streams are the same call for call, every float to the bit
// (so -0 and +0 differ, and a NaN matches only the same NaN); otherwise where
// and how they first differ, with segment and strand worked out for a single
// ribbon.
std::string firstDifference(const std::vector<Call>& actual, const std::vector<Call>& expected);

std::string describe(const Call& c);

}  // namespace ribbonref
