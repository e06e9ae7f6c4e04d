/*
 * Builds the expected call streams by running literalRibbon into a Recorder, for one ribbon or for
 * a whole frame of strokes, and compares two streams float by float to the bit. firstDifference
 * uses describe to print the first pair of calls that disagree.
 */
#include "workload/RibbonReference.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace ribbonref {

namespace {

// The arithmetic is fixed to the last rounding: +0 and -0 differ, and a NaN
// matches only the same NaN.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::vector<Call> ribbonCalls(const std::deque<JPoint>& p, int offset, const Photo& photo) {
    Recorder calls;
    literalRibbon(p, offset, photo, calls);
    return calls.calls;
}

// offsets[i] is the colour column for strokes[i], so offsets needs at least as many entries as
// strokes.
std::vector<Call> frameCalls(const std::deque<JPath>& strokes, const std::deque<int>& offsets, const Photo& photo) {
    Recorder calls;
    for (size_t i = 0; i < strokes.size(); ++i) {
        // Smoothing a copy leaves the caller's strokes unchanged.
        JPath smoothed(strokes[i].points);
        smoothed.smooth(ribbon::kSmoothingPasses);
        literalRibbon(smoothed.points, offsets[i], photo, calls);
    }
    return calls.calls;
}

std::string describe(const Call& c) {
    switch (c.kind) {
        case Call::Begin: return "begin";
        case Call::End: return "end";
        case Call::Vertex: break;
    }
    char text[256];
    // %a prints each float's exact value, which shows the gap between near-equal numbers; %.9g
    // gives a decimal form that still tells any two floats apart.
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
            same = sameBits(a.r, e.r) && sameBits(a.g, e.g) && sameBits(a.b, e.b) && sameBits(a.a, e.a) &&
                   sameBits(a.x, e.x) && sameBits(a.y, e.y);
        }
        if (!same) {
            std::ostringstream os;
            os << "call " << i;
            // Call 0 is Begin, so vertex v is call i - 1. With three strands, v = 5 is segment 0,
            // strand 2, end 1.
            if (i >= 1) {
                const size_t v = i - 1;  // vertex number within a single ribbon
                os << " (segment " << v / (2 * ribbon::kStrandCount) << ", strand " << (v / 2) % ribbon::kStrandCount
                   << ", end " << v % 2 << ")";
            }
            os << ": got " << describe(a) << ", expected " << describe(e);
            return os.str();
        }
    }
    // A stream that matches its partner up to the shorter length is reported by call counts alone.
    if (actual.size() != expected.size()) {
        std::ostringstream os;
        os << "got " << actual.size() << " calls, expected " << expected.size();
        return os.str();
    }
    return "";
}

}  // namespace ribbonref
