/*
 * Works out the ribbon's call stream literally. ribbonCalls turns each segment of a smoothed
 * stroke into 91 strand lines coloured from the photo, and frameCalls joins the ribbons of a
 * frame's strokes. firstDifference compares a recorded stream with it bit for bit and names the
 * first mismatch through describe.
 */
#include "tests/support/RibbonReference.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace ribbonref {

namespace {

// atan2 of the difference, the difference taken in double, stored as float.
float headingFrom(const JPoint& from, const JPoint& to) {
    const double dy = double(to.y) - double(from.y);
    const double dx = double(to.x) - double(from.x);
    return float(std::atan2(dy, dx));
}

// max(1, 0.001 (n - k)^2), the product stored as float first.
double widthFactor(int n, int k) {
    const float w = float(0.001 * std::pow(n - k, 2));
    return std::fmax(1.0, w);
}

JPoint strandEnd(const JPoint& p, float heading, double factor, float s) {
    // Half of s is taken in float, multiplied by the width factor in double, then stored as float.
    const float d = float(factor * double(s * 0.5f));
    JPoint end(p.x, p.y, p.z);
    end += JPoint(d, 0.0f, 0.0f);
    // A quarter turn less than the heading, so the strand lies across the segment's direction.
    end.rotateZ(float(double(heading) - 1.5707963267948966), p);
    return end;
}

Call vertex(const Photo& photo, int row, int column, float alpha, const JPoint& at) {
    const long index = long(row) * photo.width + column;
    // Row u is strand u at 4 bytes a pixel; the photo's alpha byte is skipped in favour of the
    // alpha passed in.
    const unsigned char* px = photo.rgba + 4 * index;
    Call c{Call::Vertex};
    c.r = float(px[0] / 255.0);
    c.g = float(px[1] / 255.0);
    c.b = float(px[2] / 255.0);
    c.a = alpha;
    c.x = at.x;
    c.y = at.y;
    return c;
}

}  // namespace

std::vector<Call> ribbonCalls(const std::deque<JPoint>& p, int offset, const Photo& photo) {
    std::vector<Call> calls;
    const int n = int(p.size());
    // Two points or fewer give no calls, not even Begin and End.
    if (n <= 2) return calls;
    calls.push_back(Call{Call::Begin});
    for (int j = 0; j <= n - 2; ++j) {
        float h0, h1;
        // Segment 0 takes its start heading from points 0 to 1 and its end heading from 1 to 2;
        // every later segment uses the incoming heading at each of its ends.
        if (j == 0) {
            h0 = headingFrom(p[0], p[1]);
            h1 = headingFrom(p[1], p[2]);
        } else {
            h0 = headingFrom(p[j - 1], p[j]);
            h1 = headingFrom(p[j], p[j + 1]);
        }
        // Wider toward the oldest points: with n = 100, k = 0 gives 10, while k = 90 gives 0.1,
        // which is raised to 1.
        const double f0 = widthFactor(n, j);
        const double f1 = widthFactor(n, j + 1);
        // Photo columns wrap: offset 600 with width 640 and j = 45 reads column 5.
        const int c0 = (offset + j) % photo.width;
        const int c1 = (offset + j + 1) % photo.width;
        const float alpha = float(double(j) / double(n));

        float s = -50.0f;
        int u = 0;
        // Each step adds 1.1 in double and rounds back to float. -50 + 90 × 1.1 = 49 is the last
        // value below 50, so there are 91 strands, u 0 to 90.
        while (s < 50.0f) {
            calls.push_back(vertex(photo, u, c0, alpha, strandEnd(p[j], h0, f0, s)));
            calls.push_back(vertex(photo, u, c1, alpha, strandEnd(p[j + 1], h1, f1, s)));
            u = u + 1;
            s = float(double(s) + 1.1);
        }
    }
    calls.push_back(Call{Call::End});
    return calls;
}

std::vector<Call> frameCalls(const std::deque<JPath>& strokes, const std::deque<int>& offsets, const Photo& photo) {
    std::vector<Call> calls;
    for (size_t i = 0; i < strokes.size(); ++i) {
        JPath smoothed(strokes[i].points);
        smoothed.smooth(2);
        // offsets needs an entry for every stroke, and each ribbon keeps its own Begin and End.
        const std::vector<Call> ribbon = ribbonCalls(smoothed.points, offsets[i], photo);
        calls.insert(calls.end(), ribbon.begin(), ribbon.end());
    }
    return calls;
}

std::string describe(const Call& c) {
    switch (c.kind) {
        case Call::Begin: return "begin";
        case Call::End: return "end";
        case Call::Vertex: break;
    }
    char text[256];
    // %a prints each float exactly, and %.9g gives x and y in decimal with enough digits to
    // round-trip a float.
    std::snprintf(text, sizeof text, "rgba(%a, %a, %a, %a) xy(%a, %a) = xy(%.9g, %.9g)", c.r, c.g, c.b, c.a, c.x,
                  c.y, c.x, c.y);
    return text;
}

std::string firstDifference(const std::vector<Call>& actual, const std::vector<Call>& expected) {
    const size_t common = actual.size() < expected.size() ? actual.size() : expected.size();
    for (size_t i = 0; i < common; ++i) {
        const Call& a = actual[i];
        const Call& e = expected[i];
        bool same = a.kind == e.kind;
        if (same && a.kind == Call::Vertex) {
            same = bitsOf(a.r) == bitsOf(e.r) && bitsOf(a.g) == bitsOf(e.g) && bitsOf(a.b) == bitsOf(e.b) &&
                   bitsOf(a.a) == bitsOf(e.a) && bitsOf(a.x) == bitsOf(e.x) && bitsOf(a.y) == bitsOf(e.y);
        }
        if (!same) {
            std::ostringstream os;
            os << "call " << i;
            if (i >= 1) {
                const size_t v = i - 1;  // vertex number within a single ribbon
                // Worked: call 185 is vertex 184, which is segment 1, strand 1, end 0.
                os << " (segment " << v / (2 * kStrands) << ", strand " << (v / 2) % kStrands << ", end " << v % 2
                   << ")";
            }
            os << ": got " << describe(a) << ", expected " << describe(e);
            return os.str();
        }
    }
    if (actual.size() != expected.size()) {
        std::ostringstream os;
        os << "got " << actual.size() << " calls, expected " << expected.size();
        return os.str();
    }
    return "";
}

}  // namespace ribbonref
