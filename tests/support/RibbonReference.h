// The ribbon's call stream worked out the slow, literal way, to check the
// sketch's renderer against: every strand end is a JPoint moved with
// operator+= and turned with rotateZ, every number formed in the order and
// width the renderer's rules give, nothing shared between strands or
// segments. It uses none of the renderer's own code.
//
// The photo is read the way a 32-bit picture of at least 91 rows is: 4 bytes
// per pixel (red, green, blue, alpha), row U for strand U, bottom row first.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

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

constexpr int kStrands = 91;

// The calls for one smoothed stroke (oldest point first) whose colours start
// at column offset >= 0: nothing below 2 points, otherwise Begin, then per
// segment and strand two vertices, then End. Two points are no smoothed
// stroke (those have 1 or at least 5) and have no segment 1 to take the
// first heading from: that case is left out, and gives nothing.
std::vector<Call> ribbonCalls(const std::deque<JPoint>& smoothed, int offset, const Photo& photo);

// A whole frame of the drawing mode: each stroke copied, smoothed with two
// passes, and its ribbon appended, oldest stroke first.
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

inline std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Empty when both streams are the same call for call, every float to the bit
// (so -0 and +0 differ, and a NaN matches only the same NaN); otherwise where
// and how they first differ, with segment and strand worked out for a single
// ribbon.
std::string firstDifference(const std::vector<Call>& actual, const std::vector<Call>& expected);

std::string describe(const Call& c);

}  // namespace ribbonref
