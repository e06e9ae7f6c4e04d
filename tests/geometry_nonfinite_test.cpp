// The geometry fed NaN, infinities and floats so large that their sums and
// products overflow, through every JPoint and JPath operation and renderer.
// Each poisoned input has a finite twin: the same points with the poisoned
// coordinates left finite. Nothing here asserts how a NaN spreads; what is
// asserted is what the code promises whatever the values are:
//   - sizes: trim, subdivide, smooth and addBezier give the counts they
//     state, and every renderer submits exactly the vertices and primitives
//     that its finite twin does (counted by Mesa's pipeline statistics, which
//     count before clipping, so a vertex that Mesa then drops still counts);
//   - locality: the operations defined coordinate by coordinate (arithmetic,
//     interpolation, relaxation, subdivision, the transforms, the centroid,
//     the bounding box) leave every coordinate that no poison reaches equal
//     to the twin's, to the bit, and the documented copies (the axis of a
//     rotation, the centre's z of setDistanceFrom, the ends of a Bezier) are
//     copies even of a NaN;
//   - a renderer never changes the path, leaves the same OpenGL and kit state
//     as for the twin and raises no OpenGL error; in feedback mode it returns
//     only the kinds of primitive it begins, never more than it submitted,
//     and where only points after the fourth are poisoned the Bezier forms
//     return exactly what the twin does.
// Nothing is read outside the path: the sanitizer build runs every case under
// AddressSanitizer, and a read past a path's last point that stays inside the
// deque's block, which the sanitizer cannot see, shows as a wrong count.
#include <GL/glew.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/Bezier.h"
#include "geometry/JPath.h"
#include "geometry/JPathBrush.h"
#include "geometry/Lighting.h"
#include "geometry/PathBand.h"
#include "geometry/PathOutline.h"
#include "geometry/PathTwist.h"
#include "kit/ofGraphics.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/Feedback.h"
#include "tests/support/FloatBits.h"
#include "tests/support/GlWindow.h"
#include "tests/support/JPointPrinter.h"
#include "tests/support/PathFeedback.h"

namespace {

using testsupport::FeedbackPrimitive;

// Every comparison with a quiet NaN is false, which is why the checks here compare bit patterns
// through sameBits rather than values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// This is the largest finite float. FLT_MAX + FLT_MAX, or FLT_MAX times any factor above 1,
// overflows to +inf, so finite input can still give infinities inside an operation.
constexpr float kHuge = FLT_MAX;

// --- what ran, for the closing figure ---

struct Figure {
    // paths, pathOps, renderers, points and pointOps are the sizes of the lists, set by the tests
    // that walk them. runs is counted once per comparison made, and only the closing line reads
    // these counts.
    size_t paths = 0, pathOps = 0, renderers = 0, points = 0, pointOps = 0, runs = 0;
};

// The Figure is a function-local static, so every test and the environment's TearDown share one
// object however static initialisation is ordered.
Figure& figure() {
    static Figure f;
    return f;
}

class FigureReport : public ::testing::Environment {
public:
    // A global environment tears down after every test has run, so this line reports the totals. A
    // count whose test was filtered out stays 0.
    void TearDown() override {
        const Figure& f = figure();
        std::cout << "non-finite geometry: " << f.paths << " paths x " << f.pathOps << " path operations and "
                  << f.renderers << " renderers, " << f.points << " points x " << f.pointOps
                  << " point operations, " << f.runs << " runs" << std::endl;
    }
};

::testing::Environment* const kFigureReport = ::testing::AddGlobalTestEnvironment(new FigureReport);

// --- bits and axes ---

using testsupport::floatBits;
using testsupport::sameBits;
using testsupport::sameBitsOrNaN;

// Axis 0 is x, 1 is y and any other value z. This reference form lets a poison write one
// coordinate alone.
float& coord(JPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
float coord(const JPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

const char* const kAxisName[3] = {"x", "y", "z"};

::testing::AssertionResult samePointsBitwise(const std::deque<JPoint>& got, const std::deque<JPoint>& want) {
    // Sizes are compared first so that the loop below indexes both deques only within range.
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << got.size() << " points, expected " << want.size();
    }
    for (size_t i = 0; i < got.size(); ++i) {
        // Points are compared by bit pattern, so a NaN in both matches here, which == would never
        // allow. The first point that differs is named.
        if (!sameBits(got[i], want[i])) {
            return ::testing::AssertionFailure() << "point " << i << " is " << ::testing::PrintToString(got[i])
                                                 << ", expected " << ::testing::PrintToString(want[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

// The whole path to the bit: testsupport::expectSamePath compares floats,
// and a NaN never equals itself.
::testing::AssertionResult samePath(const JPath& got, const JPath& want) {
    // Every setting counts as well. An operation or renderer must leave width, the fill and
    // outline flags, widthFactor and widthMode as they were.
    if (!sameBits(got.width, want.width) || got.filled != want.filled || got.outlined != want.outlined ||
        !sameBits(got.widthFactor, want.widthFactor) || got.widthMode != want.widthMode) {
        return ::testing::AssertionFailure() << "the settings changed";
    }
    return samePointsBitwise(got.points, want.points);
}

// --- the poisoned paths ---

// Finite points near the middle of the 800 x 600 window, zig-zagging in y and
// off the screen plane in z, so that every renderer has area to draw.
std::deque<JPoint> finitePath(size_t n) {
    std::deque<JPoint> points;
    // x is spread over 400 units from 200. For 7 points the span is 400 / 6, about 66.7. A single
    // point divides by 1 and sits at x = 200.
    const float span = 400.0f / float(n > 1 ? n - 1 : 1);
    for (size_t i = 0; i < n; ++i) {
        // y alternates 20 below and above 300 plus i % 5, and z cycles 0, 0.5, 1. Point 0 is (200,
        // 280, 0) and point 1 about (266.7, 321, 0.5).
        points.push_back(JPoint(200.0f + span * float(i), 300.0f + (i % 2 ? 20.0f : -20.0f) + float(i % 5),
                                0.5f * float(i % 3)));
    }
    return points;
}

// Each case is one input path. twin holds the finite points, and points holds the same with chosen
// coordinates replaced. note names the case in every trace.
struct PathCase {
    std::string note;
    std::deque<JPoint> twin;
    std::deque<JPoint> points;  // the twin with some coordinates replaced
};

// Whether point i differs from the twin in the axis.
bool dirtyAt(const PathCase& c, size_t i, int axis) {
    // The comparison is bitwise, so any NaN pattern counts as a difference, while writing back the
    // twin's own value would not.
    return !sameBits(coord(c.points[i], axis), coord(c.twin[i], axis));
}

// The first point that differs from the twin in the axis; the size when none does.
size_t firstDirty(const PathCase& c, int axis) {
    // The scan returns the size when the axis is clean. Callers test dirty < n to ask whether the
    // axis holds any poison.
    for (size_t i = 0; i < c.points.size(); ++i) {
        if (dirtyAt(c, i, axis)) return i;
    }
    return c.points.size();
}

// An axis is clean when no point differs from the twin in it.
bool axisClean(const PathCase& c, int axis) { return firstDirty(c, axis) == c.points.size(); }

// The points that the Bezier forms read: the first four, indices taken modulo
// the size so that shorter paths can be sampled by addBezier too.
size_t control(const std::deque<JPoint>& points, size_t k) { return k % points.size(); }

// The four control indices wrap, so a 2-point path checks points 0, 1, 0, 1 and a 1-point path
// checks point 0 four times.
bool controlsClean(const PathCase& c, int axis) {
    for (size_t k = 0; k < 4; ++k) {
        if (dirtyAt(c, control(c.points, k), axis)) return false;
    }
    return true;
}

// Only points after the fourth differ from the twin.
bool poisonedBeyondFourth(const PathCase& c) {
    // Points 0 to 3 must be clean in every axis. Of 7 points, poison at index 3 (the middle) fails
    // this and poison at index 6 (the last) passes it.
    for (int a = 0; a < 3; ++a) {
        if (firstDirty(c, a) < 4) return false;
    }
    // More than four points are required, so no path of four points or fewer ever qualifies.
    return c.points.size() > 4;
}

const std::vector<PathCase>& pathCases() {
    // The list is built once on first use. Every test walks the same cases in the same order, and
    // the figure records its size.
    static const std::vector<PathCase> cases = [] {
        std::vector<PathCase> out;
        // add builds the finite twin, copies it and poisons only the copy. Each case therefore
        // differs from its twin exactly where the poison wrote.
        auto add = [&](std::string note, size_t n, const std::function<void(std::deque<JPoint>&)>& poison) {
            PathCase c{std::move(note), finitePath(n), {}};
            c.points = c.twin;
            poison(c.points);
            out.push_back(std::move(c));
        };
        const struct {
            const char* name;
            float value;
        } values[] = {{"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}};
        const struct {
            const char* name;
            size_t index;
        } places[] = {{"first", 0}, {"middle", 3}, {"last", 6}};
        // 3 values × 3 axes × 3 places give 27 cases, each with one non-finite coordinate in a
        // 7-point path.
        for (const auto& v : values) {
            for (int a = 0; a < 3; ++a) {
                for (const auto& place : places) {
                    // The poison captures v, a and place by reference. This holds because add runs
                    // the poison at once, before the loops move on.
                    add(std::string(v.name) + " in " + kAxisName[a] + " of the " + place.name + " of 7 points", 7,
                        [&](std::deque<JPoint>& p) { coord(p[place.index], a) = v.value; });
                }
            }
        }
        add("every coordinate NaN", 7, [](std::deque<JPoint>& p) {
            for (JPoint& q : p) q = JPoint(kNaN);
        });
        // Under IEEE arithmetic inf - inf is NaN, so every difference between points is NaN
        // although no input is.
        add("every coordinate +inf: every difference is inf - inf", 7, [](std::deque<JPoint>& p) {
            for (JPoint& q : p) q = JPoint(kInf);
        });
        add("NaN, +inf and -inf mixed, turned by one axis at every point", 7, [](std::deque<JPoint>& p) {
            // Point i takes v[i % 3], v[(i + 1) % 3] and v[(i + 2) % 3]. Point 0 is (NaN, +inf,
            // -inf), point 1 is (+inf, -inf, NaN), and so on.
            const float v[3] = {kNaN, kInf, -kInf};
            for (size_t i = 0; i < p.size(); ++i) p[i] = JPoint(v[i % 3], v[(i + 1) % 3], v[(i + 2) % 3]);
        });
        add("NaN in x and +inf in y of one inner point", 7, [](std::deque<JPoint>& p) {
            p[2].x = kNaN;
            p[2].y = kInf;
        });
        // Paths of one to four points fall below the sizes at which the outlines and bands (two
        // points) and the Bezier forms (four) draw anything.
        add("three points, the middle one all NaN", 3, [](std::deque<JPoint>& p) { p[1] = JPoint(kNaN); });
        add("one point, all NaN", 1, [](std::deque<JPoint>& p) { p[0] = JPoint(kNaN); });
        add("one point, +inf in x and -inf in z", 1, [](std::deque<JPoint>& p) {
            p[0].x = kInf;
            p[0].z = -kInf;
        });
        add("two points, NaN in x of the first", 2, [](std::deque<JPoint>& p) { p[0].x = kNaN; });
        add("two points, -inf in y of the second", 2, [](std::deque<JPoint>& p) { p[1].y = -kInf; });
        add("two points, both all NaN", 2, [](std::deque<JPoint>& p) {
            for (JPoint& q : p) q = JPoint(kNaN);
        });
        add("four points, NaN in y of the first control point", 4, [](std::deque<JPoint>& p) { p[1].y = kNaN; });
        add("four points, +inf in z of the end point", 4, [](std::deque<JPoint>& p) { p[3].z = kInf; });
        // FLT_MAX is finite, yet its sum with itself overflows to +inf, as do products with
        // factors above 1.
        add("FLT_MAX in every coordinate: sums and products overflow", 7, [](std::deque<JPoint>& p) {
            for (JPoint& q : p) q = JPoint(kHuge);
        });
        // FLT_MAX - (-FLT_MAX) overflows, so each neighbouring difference in x is infinite.
        add("x alternating FLT_MAX and -FLT_MAX: every difference overflows", 7, [](std::deque<JPoint>& p) {
            for (size_t i = 0; i < p.size(); ++i) p[i].x = i % 2 ? -kHuge : kHuge;
        });
        add("FLT_MAX in y of the middle point", 7, [](std::deque<JPoint>& p) { p[3].y = kHuge; });
        add("-FLT_MAX in z of every point", 7, [](std::deque<JPoint>& p) {
            for (JPoint& q : p) q.z = -kHuge;
        });
        add("FLT_MAX beside NaN and -FLT_MAX at every point", 7, [](std::deque<JPoint>& p) {
            for (JPoint& q : p) q = JPoint(kHuge, kNaN, -kHuge);
        });
        // Point 30 lies past the first four and is not the last, so poisonedBeyondFourth holds and
        // the curve renderers must match their twins exactly.
        add("60 points, NaN in x of point 30", 60, [](std::deque<JPoint>& p) { p[30].x = kNaN; });
        add("60 points, +inf in y of the last", 60, [](std::deque<JPoint>& p) { p.back().y = kInf; });
        return out;
    }();
    return cases;
}

// --- path operations ---

// Which coordinates of the result depend on which of the input.
enum class Locality {
    Kept,      // the points come back unchanged, to the bit
    PerPoint,  // point i's coordinate depends on point i's alone, in the same axis
    Prefix,    // relax: point i's depends on points 0 to i + 1, in the same axis
    PerAxis,   // any point's depends on all points, but in the same axis only
    Curve,     // Bezier samples: on the four control points, in the same axis
};

using PathPromise = std::function<::testing::AssertionResult(const JPath& before, const JPath& after)>;

struct PathOp {
    std::string name;
    std::function<void(JPath&)> apply;
    std::function<size_t(size_t)> size;  // the point count that the operation promises for n points
    Locality locality;
    PathPromise promise;  // anything more it states; may be empty
};

// This is the size promise of an operation that keeps the count.
size_t same(size_t n) { return n; }

size_t smoothed(size_t n, int passes) {
    // With no points or no passes the count stays as it is. Otherwise each pass doubles every gap,
    // so 7 points after 2 passes become 4 × 6 + 1 = 25.
    if (n == 0 || passes <= 0) return n;
    return (size_t(1) << passes) * (n - 1) + 1;
}

::testing::AssertionResult evenPointsKept(const JPath& before, const JPath& after) {
    // Subdivision doubles the gaps, so old point i sits at index 2i. 7 points become 13, with the
    // old ones at 0, 2, ..., 12.
    for (size_t i = 0; i < before.points.size(); ++i) {
        if (!sameBits(after.points[2 * i], before.points[i])) {
            return ::testing::AssertionFailure() << "old point " << i << " moved in the subdivision";
        }
    }
    return ::testing::AssertionSuccess();
}

PathPromise middleKept(int count) {
    return [count](const JPath& before, const JPath& after) {
        const size_t n = before.points.size();
        // A negative count trims nothing, just as 0 does.
        const size_t k = count > 0 ? size_t(count) : 0;
        // When the trimmed ends meet, nothing may remain. 7 points trimmed by 4 lose 8 > 7, so the
        // path must be empty.
        if (2 * k >= n) return after.points.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
        // Otherwise the survivors are the middle run, bit for bit. 7 points trimmed by 3 keep only
        // point 3.
        const std::deque<JPoint> middle(before.points.begin() + long(k), before.points.end() - long(k));
        return samePointsBitwise(after.points, middle);
    };
}

PathOp trimOp(int count) {
    return {"trim(" + std::to_string(count) + ")", [count](JPath& p) { p.trim(count); },
            [count](size_t n) {
                const size_t k = count > 0 ? size_t(count) : 0;
                // The size follows the same rule as middleKept: trim(2) on 7 points leaves 3, and
                // trim(4) leaves 0.
                return 2 * k >= n ? 0 : n - 2 * k;
            },
            Locality::Kept, middleKept(count)};
}

PathOp smoothOp(int passes) {
    // passes <= 0 leaves the size at n, so it is marked Kept, and the main test then demands the
    // points back to the bit.
    return {"smooth(" + std::to_string(passes) + ")", [passes](JPath& p) { p.smooth(passes); },
            [passes](size_t n) { return smoothed(n, passes); }, passes <= 0 ? Locality::Kept : Locality::PerAxis,
            nullptr};
}

// Samples the path's first four points (modulo its size) into a fresh path.
PathOp bezierOp(int steps) {
    // Negative steps promise no points; otherwise at least 2. Steps 0 gives 2, 3 gives 3 and 11
    // gives 11, whatever the path's size.
    return {"addBezier(" + std::to_string(steps) + ") over the first four points",
            [steps](JPath& p) {
                // A fresh path receives the samples, and it then replaces p, so only the four
                // controls carry over from the input.
                JPath curve;
                const std::deque<JPoint>& c = p.points;
                curve.addBezier(c[control(c, 0)], c[control(c, 1)], c[control(c, 2)], c[control(c, 3)], steps);
                p = curve;
            },
            [steps](size_t) { return steps < 0 ? size_t(0) : size_t(std::max(steps, 2)); }, Locality::Curve,
            [steps](const JPath& before, const JPath& after) {
                // With negative steps the curve is empty, so front() and back() must not be read.
                if (steps < 0) return ::testing::AssertionSuccess();
                const std::deque<JPoint>& c = before.points;
                // The ends are compared by bits, so a NaN control point must come back as the same
                // NaN.
                if (!sameBits(after.points.front(), c[control(c, 0)]) || !sameBits(after.points.back(), c[control(c, 3)])) {
                    return ::testing::AssertionFailure() << "the curve does not start and end on p0 and p3 exactly";
                }
                return ::testing::AssertionSuccess();
            }};
}

const std::vector<PathOp>& pathOps() {
    static const std::vector<PathOp> ops = [] {
        std::vector<PathOp> out = {
            {"init after the settings changed",
             [](JPath& p) {
                 // The settings are changed first so that init has something to restore. The
                 // promise then demands every default.
                 p.width = 9.0f;
                 p.widthMode = 3;
                 p.init();
             },
             same, Locality::Kept,
             [](const JPath&, const JPath& after) {
                 // Plain == is enough here, because the defaults are finite constants.
                 const bool defaults = after.width == 1.5f && after.filled && !after.outlined &&
                                       after.widthFactor == 10.0f && after.widthMode == 0;
                 return defaults ? ::testing::AssertionSuccess()
                                 : ::testing::AssertionFailure() << "the settings are not the defaults";
             }},
            {"copy from a vector", [](JPath& p) { p = JPath(std::vector<JPoint>(p.points.begin(), p.points.end())); },
             same, Locality::Kept, nullptr},
            {"copy from a deque", [](JPath& p) { p = JPath(p.points); }, same, Locality::Kept, nullptr},
            {"copy from another path", [](JPath& p) { p = JPath(&p); }, same, Locality::Kept, nullptr},
            {"copy construction", [](JPath& p) { p = JPath(p); }, same, Locality::Kept, nullptr},
            {"addPoint of a NaN and infinite point", [](JPath& p) { p.addPoint(JPoint(kNaN, kInf, -kInf)); },
             [](size_t n) { return n + 1; }, Locality::PerPoint,
             [](const JPath& before, const JPath& after) {
                 // The old points must stay bit for bit, followed by the appended point with its
                 // NaN and infinities intact.
                 std::deque<JPoint> want = before.points;
                 want.push_back(JPoint(kNaN, kInf, -kInf));
                 return samePointsBitwise(after.points, want);
             }},
            {"clear", [](JPath& p) { p.clear(); }, [](size_t) { return size_t(0); }, Locality::Kept, nullptr},
            trimOp(-3), trimOp(0), trimOp(1), trimOp(2), trimOp(3), trimOp(4),
            {"relax(0.5)", [](JPath& p) { p.relax(0.5f); }, same, Locality::Prefix, nullptr},
            {"relax(0)", [](JPath& p) { p.relax(0.0f); }, same, Locality::Prefix, nullptr},
            {"relax(1.5)", [](JPath& p) { p.relax(1.5f); }, same, Locality::Prefix, nullptr},
            {"relax(NaN)", [](JPath& p) { p.relax(kNaN); }, same, Locality::Prefix, nullptr},
            {"subdivide", [](JPath& p) { p.subdivide(); }, [](size_t n) { return n == 0 ? 0 : 2 * n - 1; },
             Locality::PerAxis, evenPointsKept},
            smoothOp(-1), smoothOp(0), smoothOp(1), smoothOp(2),
            {"contract(0.5)", [](JPath& p) { p.contract(0.5f); }, same, Locality::PerAxis, nullptr},
            {"contract(2)", [](JPath& p) { p.contract(2.0f); }, same, Locality::PerAxis, nullptr},
            {"contract(+inf)", [](JPath& p) { p.contract(kInf); }, same, Locality::PerAxis, nullptr},
            {"divide(4)", [](JPath& p) { p.divide(4.0f); }, same, Locality::PerPoint, nullptr},
            {"divide((2, -4, 8))", [](JPath& p) { p.divide(JPoint(2, -4, 8)); }, same, Locality::PerPoint, nullptr},
            {"divide((1, 1, NaN))", [](JPath& p) { p.divide(JPoint(1, 1, kNaN)); }, same, Locality::PerPoint,
             nullptr},
            {"scale(3)", [](JPath& p) { p.scale(3.0f); }, same, Locality::PerPoint, nullptr},
            {"scale(FLT_MAX)", [](JPath& p) { p.scale(kHuge); }, same, Locality::PerPoint, nullptr},
            {"scale((0.5, -2, 4))", [](JPath& p) { p.scale(JPoint(0.5f, -2, 4)); }, same, Locality::PerPoint,
             nullptr},
            {"scale((NaN, 1, 1))", [](JPath& p) { p.scale(JPoint(kNaN, 1, 1)); }, same, Locality::PerPoint, nullptr},
            {"offset(1.5)", [](JPath& p) { p.offset(1.5f); }, same, Locality::PerPoint, nullptr},
            {"offset(-inf)", [](JPath& p) { p.offset(-kInf); }, same, Locality::PerPoint, nullptr},
            {"translate((10, -20, 0.5))", [](JPath& p) { p.translate(JPoint(10, -20, 0.5f)); }, same,
             Locality::PerPoint, nullptr},
            {"translate((1, +inf, 1))", [](JPath& p) { p.translate(JPoint(1, kInf, 1)); }, same, Locality::PerPoint,
             nullptr},
        };
        // Steps -1 gives no curve, 0 and 2 give two samples each, and 3 and 11 follow.
        for (int steps : {-1, 0, 2, 3, 11}) out.push_back(bezierOp(steps));
        return out;
    }();
    return ops;
}

// Every coordinate that the locality says no poison reaches equals the
// twin's result, to the bit.
void expectUnreachedAsTwin(const PathCase& c, Locality locality, const JPath& got, const JPath& twin) {
    // Kept operations are checked whole by the caller, which also reports a size mismatch.
    // Returning here keeps the indexing below in range.
    if (locality == Locality::Kept || got.points.size() != twin.points.size()) return;
    const size_t n = c.points.size();
    for (int a = 0; a < 3; ++a) {
        // dirty is n when the axis is clean, so the Prefix and PerAxis tests below read as "some
        // poison in this axis".
        const size_t dirty = firstDirty(c, a);
        for (size_t i = 0; i < got.points.size(); ++i) {
            bool reached = true;
            switch (locality) {
                // An appended point is compared with the twin's, which got the same.
                case Locality::PerPoint: reached = i < n && dirtyAt(c, i, a); break;
                // Point i reads points up to i + 1. With the first dirty point at 3, points 0 and
                // 1 are compared and points 2 onward are skipped.
                case Locality::Prefix: reached = dirty < n && dirty <= i + 1; break;
                // Any poison in the axis may spread to every point in that axis, while a clean
                // axis is compared whole.
                case Locality::PerAxis: reached = dirty < n; break;
                // Only the four controls feed a sample, so the whole axis is compared unless one
                // of them is dirty in it.
                case Locality::Curve: reached = !controlsClean(c, a); break;
                case Locality::Kept: break;
            }
            // Skipped coordinates may hold anything, since the test states nothing about how a
            // non-finite value spreads.
            if (reached) continue;
            EXPECT_TRUE(sameBits(coord(got.points[i], a), coord(twin.points[i], a)))
                << kAxisName[a] << " of point " << i << " is " << coord(got.points[i], a) << ", the twin's "
                << coord(twin.points[i], a) << ": a poison reached a coordinate it cannot";
        }
    }
}

TEST(NonFinitePath, OperationsKeepTheirCountsAndLeaveUnreachedCoordinatesAlone) {
    // Recorded for the closing line.
    figure().paths = pathCases().size();
    figure().pathOps = pathOps().size();
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.note);
        for (const PathOp& op : pathOps()) {
            SCOPED_TRACE(op.name);
            // before keeps the poisoned input for the promises, while got and twin receive the
            // same operation.
            const JPath before{c.points};
            JPath got = before;
            JPath twin{c.twin};
            op.apply(got);
            op.apply(twin);
            ++figure().runs;
            const size_t n = c.points.size();
            // Poisoned and finite inputs must both give the promised count, because values never
            // change the size.
            EXPECT_EQ(got.points.size(), op.size(n));
            EXPECT_EQ(twin.points.size(), op.size(n));
            // A Kept operation that keeps the size must hand the points back untouched. trim(0),
            // trim(-3), smooth(0), init and the copies fall here; clear and trim(1) do not.
            if (op.locality == Locality::Kept && op.size(n) == n) {
                EXPECT_TRUE(samePointsBitwise(got.points, c.points));
            }
            if (op.promise) {
                // Promises receive the poisoned input, not the twin, because their expectations
                // are read off that input.
                EXPECT_TRUE(op.promise(before, got));
            }
            expectUnreachedAsTwin(c, op.locality, got, twin);
        }
    }
}

// --- measures and print ---

struct Measure {
    std::string name;
    // run reduces a path to one point, and the scalar measure puts its value in x.
    std::function<JPoint(const JPath&)> run;
    std::array<bool, 3> perAxis;  // the result's coordinate depends on the same axis only
    std::function<::testing::AssertionResult(const JPath&, const JPoint&)> promise;
};

// The first point seeds the box and a later NaN never replaces anything: a
// NaN seed stays, otherwise the result is the extreme of the values that are
// not NaN, infinities included. z is +0.
std::function<::testing::AssertionResult(const JPath&, const JPoint&)> boxPromise(bool max) {
    // want starts from the first point's coordinate. A NaN seed stays NaN; otherwise each non-NaN
    // value may replace it. For x values 5, NaN, 9, -inf the maximum is 9 and the minimum is -inf.
    return [max](const JPath& path, const JPoint& got) {
        // floatBits == 0 accepts +0 only, because -0 has the sign bit set.
        if (floatBits(got.z) != 0) return ::testing::AssertionFailure() << "z is " << got.z << ", not +0";
        // Only x and y are compared, since z was checked above.
        for (int a = 0; a < 2; ++a) {
            float want = coord(path.points[0], a);
            if (!std::isnan(want)) {
                for (const JPoint& p : path.points) {
                    const float v = coord(p, a);
                    if (!std::isnan(v)) want = max ? std::max(want, v) : std::min(want, v);
                }
            }
            if (!sameBitsOrNaN(coord(got, a), want)) {
                return ::testing::AssertionFailure() << kAxisName[a] << " is " << coord(got, a) << ", expected "
                                                     << want;
            }
        }
        return ::testing::AssertionSuccess();
    };
}

const std::vector<Measure>& measures() {
    static const std::vector<Measure> list = {
        {"getMax", [](const JPath& p) { return p.getMax(); }, {true, true, false}, boxPromise(true)},
        {"getMin", [](const JPath& p) { return p.getMin(); }, {true, true, false}, boxPromise(false)},
        {"getCenter", [](const JPath& p) { return p.getCenter(); }, {true, true, false},
         [](const JPath&, const JPoint& got) {
             // The centre's z must be +0 as well, whatever the points' z.
             return floatBits(got.z) == 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "z is not +0";
         }},
        {"getCentroid", [](const JPath& p) { return p.getCentroid(); }, {true, true, true}, nullptr},
        {"getLength", [](const JPath& p) { return JPoint(p.getLength(), 0, 0); }, {false, true, true},
         [](const JPath&, const JPoint& got) {
             // !(x < 0) lets NaN and +inf through but rejects any negative length, -inf included.
             return !(got.x < 0) ? ::testing::AssertionSuccess()
                                 : ::testing::AssertionFailure() << "a length of " << got.x;
         }},
    };
    return list;
}

// What a stream in its default format writes for the coordinates, in the
// print forms of JPoint and JPath.
std::string pointText(const JPoint& p) {
    std::ostringstream os;
    // Each coordinate is widened to double before it is streamed, in the layout print is expected
    // to write.
    os << "JPoint(" << double(p.x) << " , " << double(p.y) << " , " << double(p.z) << ")\n";
    return os.str();
}

std::string pathText(const std::deque<JPoint>& points) {
    std::ostringstream os;
    os << "JPath( ";
    // Each point is followed by one space, and the list is closed by " ) " and a newline.
    for (const JPoint& p : points) os << "JPoint(" << double(p.x) << " " << double(p.y) << " " << double(p.z) << ") ";
    os << " ) \n";
    return os.str();
}

// Standard output while print runs.
std::string captured(const std::function<void()>& print) {
    // The capture lives until this function returns, so str() holds everything print wrote to
    // standard output.
    testsupport::CoutCapture out;
    print();
    return out.str();
}

TEST(NonFinitePath, MeasuresAndPrintLeaveThePathAndKeepTheirForm) {
    figure().paths = pathCases().size();
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.note);
        const JPath path{c.points};
        const JPath twin{c.twin};
        for (const Measure& m : measures()) {
            SCOPED_TRACE(m.name);
            const JPoint got = m.run(path);
            const JPoint want = m.run(twin);
            ++figure().runs;
            for (int a = 0; a < 3; ++a) {
                // A per-axis result is compared while its own axis is clean.
                if (m.perAxis[a] && !axisClean(c, a)) continue;
                // A result that mixes axes is compared only when no axis holds poison. Every case
                // here poisons something, so such results are left to the promises.
                if (!m.perAxis[a] && !(axisClean(c, 0) && axisClean(c, 1) && axisClean(c, 2))) continue;
                EXPECT_TRUE(sameBits(coord(got, a), coord(want, a)))
                    << kAxisName[a] << " is " << coord(got, a) << ", the twin's " << coord(want, a);
            }
            if (m.promise) {
                EXPECT_TRUE(m.promise(path, got));
            }
            // A measure must leave every point as it was, checked to the bit.
            EXPECT_TRUE(samePointsBitwise(path.points, c.points)) << "a measure moved the points";
        }
        SCOPED_TRACE("print");
        // print must write exactly pathText of the poisoned points.
        EXPECT_EQ(captured([&] { path.print(); }), pathText(c.points));
        ++figure().runs;
        EXPECT_TRUE(samePointsBitwise(path.points, c.points));
    }
}

// The plain functions behind the renderers: counts and sizes never depend on
// the values, and the sampler writes its count and not one float more.
TEST(NonFinitePath, RendererNumbersKeepTheirCounts) {
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.note);
        const size_t n = c.points.size();
        // Widths of 4, NaN and +inf must give the same emission count.
        for (float width : {4.0f, kNaN, kInf}) {
            size_t emitted = 0;
            traceOutline(c.points, width, [&](float, float) { ++emitted; });
            // There are 2n + 1 emissions for two or more points and none for fewer, so 7 points
            // give 15.
            EXPECT_EQ(emitted, n < 2 ? 0 : 2 * n + 1) << "outline at width " << width;
        }
        if (n >= 2) {
            // Every band helper is run only from two points on.
            BandSides sides = bandSides(c.points);
            EXPECT_EQ(sides.left.size(), n);
            EXPECT_EQ(sides.right.size(), n);
            EXPECT_EQ(sides.centre.size(), n);
            EXPECT_TRUE(samePointsBitwise(sides.centre, c.points)) << "the centre line is not the samples";
            for (int mode : {0, 1, 2}) {
                BandSides placed = sides;
                // Each width mode 0 to 2 runs with width 1.5 and factor 10, and the side counts
                // stay n.
                placeBandSides(placed, n, 1.5f, 10.0f, mode);
                EXPECT_EQ(placed.left.size(), n);
                EXPECT_EQ(placed.right.size(), n);
                // setDistanceFrom gives each moved point its centre's z.
                for (size_t j = 0; j < n; ++j) {
                    EXPECT_TRUE(sameBits(placed.left[j].z, c.points[j].z)) << "left " << j << ", mode " << mode;
                    // The right side runs backward, so right[n - 1 - j] belongs to point j and
                    // must carry that point's z.
                    EXPECT_TRUE(sameBits(placed.right[n - 1 - j].z, c.points[j].z)) << "right " << j;
                }
            }
            // A cross-section reads only its own point and the one its
            // segment starts from (the second point for the first): where
            // those equal the twin's, so do the sides, to the bit.
            for (size_t k = 0; k < n; ++k) {
                // Point 0's segment starts from point 1. With poison at index 3 of 7, the brushes
                // at k = 3 and k = 4 are skipped and the rest must match the twin.
                const size_t from = k == 0 ? 1 : k - 1;
                const SidePair brush = brushSides(c.points, k, 10.0f);
                const SidePair nib = nibSides(c.points[k], 6.0f, 0.3f);
                // The nib reads only its own point, so only that point must match the twin.
                const bool ownAsTwin = sameBits(c.points[k], c.twin[k]);
                if (ownAsTwin && sameBits(c.points[from], c.twin[from])) {
                    const SidePair twinBrush = brushSides(c.twin, k, 10.0f);
                    EXPECT_TRUE(sameBits(brush.first, twinBrush.first) && sameBits(brush.second, twinBrush.second))
                        << "brush sides at " << k << " reached by a poison elsewhere";
                }
                if (ownAsTwin) {
                    const SidePair twinNib = nibSides(c.twin[k], 6.0f, 0.3f);
                    EXPECT_TRUE(sameBits(nib.first, twinNib.first) && sameBits(nib.second, twinNib.second))
                        << "nib sides at " << k << " reached by a poison elsewhere";
                }
            }
        }
        // Counts 0 and 1 probe the smallest outputs, and 11 a longer run.
        for (int count : {0, 1, 2, 5, 11}) {
            // Guards on either side of every array catch a write out of bounds
            // (and the sanitizer build one beyond the vectors themselves).
            constexpr float kGuard = -12345.5f;
            // Each vector holds count + 2 floats, all set to the guard. The sampler writes from
            // index 1, so count 5 fills indices 1 to 5 and leaves 0 and 6 as guards.
            std::vector<float> xs(size_t(count) + 2, kGuard), ys = xs, zs = xs;
            const std::deque<JPoint>& p = c.points;
            // These are the same four wrapped controls that bezierOp samples.
            const JPoint& p0 = p[control(p, 0)];
            const JPoint& c1 = p[control(p, 1)];
            const JPoint& c2 = p[control(p, 2)];
            const JPoint& p3 = p[control(p, 3)];
            computeBezier(p0.x, p0.y, p0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z, p3.x, p3.y, p3.z, count,
                          xs.data() + 1, ys.data() + 1, zs.data() + 1);
            for (const std::vector<float>* v : {&xs, &ys, &zs}) {
                EXPECT_EQ((*v)[0], kGuard) << "written before the samples, count " << count;
                EXPECT_EQ((*v)[size_t(count) + 1], kGuard) << "written after the samples, count " << count;
                if (count > 0) {
                    // The test compares bits, not values, so a NaN written as sample 0 still
                    // counts as written.
                    EXPECT_NE(floatBits((*v)[1]), floatBits(kGuard)) << "sample 0 not written";
                }
            }
            // Sample 0 is the curve at t = 0: p0 plus differences times zero,
            // so p0 itself wherever those differences are finite in float.
            const auto finiteSteps = [](float a, float b, float c, float d) {
                // Each difference is taken in double and then rounded to float. x alternating
                // FLT_MAX and -FLT_MAX gives a difference of 2 × FLT_MAX, which is infinite in
                // float, so the check is skipped.
                return std::isfinite(a) && std::isfinite(float(double(b) - a)) &&
                       std::isfinite(float(double(c) - b)) && std::isfinite(float(double(d) - c));
            };
            if (count > 0 && finiteSteps(p0.x, c1.x, c2.x, p3.x)) {
                // Exact equality is enough here because p0.x is finite.
                EXPECT_EQ(xs[1], p0.x);
            }
        }
        // Vertex indices 0, 1 and n are taken around the first point, with the amplitude for n
        // points at width 1.5.
        for (int i : {0, 1, int(n)}) {
            const float amp = twistAmplitude(1.5f, n);
            const JPoint v = twistedVertex(c.points[0], amp, i);
            // The offset lies in the x/z plane: y only takes + 0.
            EXPECT_TRUE(sameBitsOrNaN(v.y, c.points[0].y));
        }
        ++figure().runs;
    }
}

// --- point operations ---

struct PointCase {
    std::string note;
    std::function<void(JPoint&)> poison;
};

const std::vector<PointCase>& pointCases() {
    static const std::vector<PointCase> cases = [] {
        std::vector<PointCase> out;
        const struct {
            const char* name;
            float value;
        } values[] = {{"NaN", kNaN}, {"+inf", kInf}, {"-inf", -kInf}};
        // 3 values × 3 axes give 9 single-coordinate cases, then 6 follow with several coordinates
        // replaced, 15 in all.
        for (const auto& v : values) {
            for (int a = 0; a < 3; ++a) {
                const float value = v.value;
                // a and value are copied into the lambda, because the case outlives this loop.
                out.push_back({std::string(v.name) + " in " + kAxisName[a], [a, value](JPoint& p) { coord(p, a) = value; }});
            }
        }
        out.push_back({"all NaN", [](JPoint& p) { p = JPoint(kNaN); }});
        out.push_back({"all +inf", [](JPoint& p) { p = JPoint(kInf); }});
        out.push_back({"(NaN, +inf, -inf)", [](JPoint& p) { p = JPoint(kNaN, kInf, -kInf); }});
        out.push_back({"FLT_MAX in all three", [](JPoint& p) { p = JPoint(kHuge); }});
        out.push_back({"(FLT_MAX, -FLT_MAX, FLT_MAX)", [](JPoint& p) { p = JPoint(kHuge, -kHuge, kHuge); }});
        out.push_back({"-FLT_MAX in y beside NaN in z", [](JPoint& p) {
                           p.y = -kHuge;
                           p.z = kNaN;
                       }});
        return out;
    }();
    return cases;
}

// Input coordinates a result may depend on: this point's x, y, z, then the
// other point's.
enum : unsigned { AX = 1, AY = 2, AZ = 4, BX = 8, BY = 16, BZ = 32, A = AX | AY | AZ, ALL = 63 };

// These masks give the inputs each output axis may read. kOwn lets x read this point's x only,
// kPairwise both points' x, and kOther the other point's x.
constexpr std::array<unsigned, 3> kOwn = {AX, AY, AZ};
constexpr std::array<unsigned, 3> kPairwise = {AX | BX, AY | BY, AZ | BZ};
constexpr std::array<unsigned, 3> kOther = {BX, BY, BZ};
// With kMixed, each coordinate may depend on all six inputs.
constexpr std::array<unsigned, 3> kMixed = {ALL, ALL, ALL};
// A scalar in x depends on all six inputs. y and z are constant zeros with mask 0, so they are
// always compared.
constexpr std::array<unsigned, 3> kScalarOfAll = {ALL, 0, 0};

using PointPromise = std::function<::testing::AssertionResult(const JPoint& a, const JPoint& b, const JPoint& out)>;

struct PointOp {
    std::string name;
    std::function<JPoint(const JPoint& a, const JPoint& b)> run;
    std::array<unsigned, 3> deps;
    PointPromise promise;  // may be empty
};

// The output axis must carry the input axis's bits exactly, NaN included. copiesAxis(2, true, 2)
// asks that z be the other point's z.
PointPromise copiesAxis(int outAxis, bool fromOther, int inAxis) {
    return [=](const JPoint& a, const JPoint& b, const JPoint& out) {
        const float want = coord(fromOther ? b : a, inAxis);
        if (sameBits(coord(out, outAxis), want)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << kAxisName[outAxis] << " is " << coord(out, outAxis)
                                             << ", expected a copy of " << want;
    };
}

// The whole result must equal one argument bit for bit.
PointPromise copiesPoint(bool fromOther) {
    return [=](const JPoint& a, const JPoint& b, const JPoint& out) {
        return sameBits(out, fromOther ? b : a) ? ::testing::AssertionSuccess()
                                                : ::testing::AssertionFailure() << "not a copy, to the bit";
    };
}

// rotations builds four variants of one rotation about axis keep: with a pivot at angles 0.7, NaN
// and +inf, and without a pivot at 0.7.
template <class Rotate>
std::vector<PointOp> rotations(const std::string& axis, int keep, Rotate rotate) {
    // The plane of the rotation: the two axes besides keep, of both points.
    const unsigned plane = (ALL & ~((AX << keep) | (BX << keep)));
    // The kept axis depends on this point's own coordinate only, and the other two on the plane's
    // coordinates of both points. For X the plane is AY | AZ | BY | BZ.
    std::array<unsigned, 3> deps = {plane, plane, plane};
    deps[size_t(keep)] = AX << keep;
    // Without a pivot only this point's plane coordinates are inputs, which for X is AY | AZ.
    std::array<unsigned, 3> aloneDeps = {plane & A, plane & A, plane & A};
    aloneDeps[size_t(keep)] = AX << keep;
    // Even a NaN or infinite angle must leave the kept coordinate as a copy.
    const PointPromise kept = copiesAxis(keep, false, keep);
    return {
        {"getRotated" + axis + "(0.7, pivot)", [=](const JPoint& a, const JPoint& b) { return rotate(a, 0.7f, &b); },
         deps, kept},
        {"getRotated" + axis + "(0.7)", [=](const JPoint& a, const JPoint&) { return rotate(a, 0.7f, nullptr); },
         aloneDeps, kept},
        {"getRotated" + axis + "(NaN, pivot)", [=](const JPoint& a, const JPoint& b) { return rotate(a, kNaN, &b); },
         deps, kept},
        {"getRotated" + axis + "(+inf, pivot)", [=](const JPoint& a, const JPoint& b) { return rotate(a, kInf, &b); },
         deps, kept},
    };
}

const std::vector<PointOp>& pointOps() {
    static const std::vector<PointOp> ops = [] {
        using P = const JPoint&;
        // Each entry runs on the poisoned pair and on the twins, and deps says which inputs each
        // output axis may read.
        std::vector<PointOp> out = {
            {"JPoint(v) of x", [](P a, P) { return JPoint(a.x); }, {AX, AX, AX}, [](P a, P, P o) {
                 // JPoint(v) must put v in all three coordinates, so x is copied to each.
                 return sameBits(o, JPoint(a.x, a.x, a.x)) ? ::testing::AssertionSuccess()
                                                           : ::testing::AssertionFailure();
             }},
            {"JPoint(x, y)", [](P a, P) { return JPoint(a.x, a.y); }, {AX, AY, 0}, [](P, P, P o) {
                 // The two-argument form must leave z at +0.
                 return floatBits(o.z) == 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "z not +0";
             }},
            {"set(point)", [](P a, P b) { JPoint r = a; r.set(b); return r; }, kOther, copiesPoint(true)},
            {"set(x, y, z)", [](P a, P b) { JPoint r = a; r.set(b.x, b.y, b.z); return r; }, kOther,
             copiesPoint(true)},
            {"swap", [](P a, P b) {
                 JPoint r = a, s = b;
                 r.swap(s);
                 // This is checked inside the op because the returned point only shows this side
                 // of the swap.
                 EXPECT_TRUE(sameBits(s, a)) << "the other point did not take this one's coordinates";
                 return r;
             }, kOther, copiesPoint(true)},
            {"+", [](P a, P b) { return a + b; }, kPairwise, nullptr},
            {"-", [](P a, P b) { return a - b; }, kPairwise, nullptr},
            {"* 2.5", [](P a, P) { return a * 2.5f; }, kOwn, nullptr},
            {"* +inf", [](P a, P) { return a * kInf; }, kOwn, nullptr},
            {"* point", [](P a, P b) { return a * b; }, kPairwise, nullptr},
            {"/ 4", [](P a, P) { return a / 4.0f; }, kOwn, nullptr},
            {"/ NaN", [](P a, P) { return a / kNaN; }, kOwn, nullptr},
            {"+=", [](P a, P b) { JPoint r = a; r += b; return r; }, kPairwise, nullptr},
            {"add", [](P a, P b) { JPoint r = a; r.add(b); return r; }, kPairwise, nullptr},
            {"-=", [](P a, P b) { JPoint r = a; r -= b; return r; }, kPairwise, nullptr},
            {"*= point", [](P a, P b) { JPoint r = a; r *= b; return r; }, kPairwise, nullptr},
            {"*= 3", [](P a, P) { JPoint r = a; r *= 3.0f; return r; }, kOwn, nullptr},
            {"/= point", [](P a, P b) { JPoint r = a; r /= b; return r; }, kPairwise, nullptr},
            {"/= 8", [](P a, P) { JPoint r = a; r /= 8.0f; return r; }, kOwn, nullptr},
            {"getInterpolated(0.25)", [](P a, P b) { return a.getInterpolated(b, 0.25f); }, kPairwise, nullptr},
            {"getInterpolated(1.5)", [](P a, P b) { return a.getInterpolated(b, 1.5f); }, kPairwise, nullptr},
            {"getInterpolated(NaN)", [](P a, P b) { return a.getInterpolated(b, kNaN); }, kPairwise, nullptr},
            {"interpolate(0.25)", [](P a, P b) { JPoint r = a; r.interpolate(b, 0.25f); return r; }, kPairwise,
             nullptr},
            {"interpolate toward itself", [](P a, P) { JPoint r = a; r.interpolate(r, 0.5f); return r; }, kOwn,
             nullptr},
            {"distance", [](P a, P b) { return JPoint(a.distance(b), 0, 0); }, kScalarOfAll, nullptr},
            {"length", [](P a, P) { return JPoint(a.length(), 0, 0); }, {A, 0, 0}, nullptr},
            {"normalize", [](P a, P) { JPoint r = a; r.normalize(); return r; }, {A, A, A}, nullptr},
            {"getAbs", [](P a, P) { return a.getAbs(); }, kOwn, [](P a, P, P o) {
                 // Only the sign bit goes, also from a NaN.
                 for (int k = 0; k < 3; ++k) {
                     // 0x7fffffff keeps every bit but the sign, so -inf must come back as +inf and
                     // a NaN must keep its payload.
                     if (floatBits(coord(o, k)) != (floatBits(coord(a, k)) & 0x7fffffffu)) {
                         return ::testing::AssertionFailure() << kAxisName[k] << " is not the value without its sign";
                     }
                 }
                 return ::testing::AssertionSuccess();
             }},
            {"angleTo", [](P a, P b) { return JPoint(a.angleTo(b), 0, 0); }, {AX | AY | BX | BY, 0, 0}, nullptr},
            {"angleBetween", [](P a, P b) { return JPoint(a.angleBetween(b), 0, 0); }, kScalarOfAll, nullptr},
            {"cross", [](P a, P b) { return a.cross(b); }, {AY | AZ | BY | BZ, AX | AZ | BX | BZ, AX | AY | BX | BY},
             nullptr},
            {"getStepToward(5)", [](P a, P b) { return a.getStepToward(b, 5.0f); }, kMixed, nullptr},
            {"getStepToward(NaN)", [](P a, P b) { return a.getStepToward(b, kNaN); }, kMixed, nullptr},
            {"getStepToward(+inf)", [](P a, P b) { return a.getStepToward(b, kInf); }, kMixed, nullptr},
            {"setDistanceFrom(3)", [](P a, P b) { JPoint r = a; r.setDistanceFrom(b, 3.0f); return r; },
             {AX | AY | BX | BY, AX | AY | BX | BY, BZ}, copiesAxis(2, true, 2)},
            {"setDistanceFrom(-inf)", [](P a, P b) { JPoint r = a; r.setDistanceFrom(b, -kInf); return r; },
             {AX | AY | BX | BY, AX | AY | BX | BY, BZ}, copiesAxis(2, true, 2)},
        };
        // add appends a whole batch of ops, as rotations returns them.
        auto add = [&](std::vector<PointOp> more) { out.insert(out.end(), more.begin(), more.end()); };
        add(rotations("X", 0, [](const JPoint& a, float t, const JPoint* pivot) {
            return pivot ? a.getRotatedX(t, *pivot) : a.getRotatedX(t);
        }));
        add(rotations("Y", 1, [](const JPoint& a, float t, const JPoint* pivot) {
            return pivot ? a.getRotatedY(t, *pivot) : a.getRotatedY(t);
        }));
        // Z keeps no coordinate: z becomes z + pivot.z.
        const unsigned xy = AX | AY | BX | BY;
        // Rotation about Z mixes x and y of both points, and z adds the pivot's z.
        out.push_back({"getRotatedZ(0.7, pivot)", [](P a, P b) { return a.getRotatedZ(0.7f, b); }, {xy, xy, AZ | BZ},
                       nullptr});
        out.push_back({"getRotatedZ(0.7)", [](P a, P) { return a.getRotatedZ(0.7f); }, {AX | AY, AX | AY, AZ},
                       nullptr});
        out.push_back({"getRotatedZ(NaN, pivot)", [](P a, P b) { return a.getRotatedZ(kNaN, b); },
                       {xy, xy, AZ | BZ}, nullptr});
        // An in-place rotation about X must leave x as a copy.
        out.push_back({"rotateX(0.7, pivot)", [](P a, P b) { JPoint r = a; r.rotateX(0.7f, b); return r; },
                       {AX, ALL & ~(AX | BX), ALL & ~(AX | BX)}, copiesAxis(0, false, 0)});
        out.push_back({"rotateY(0.7, pivot)", [](P a, P b) { JPoint r = a; r.rotateY(0.7f, b); return r; },
                       {ALL & ~(AY | BY), AY, ALL & ~(AY | BY)}, copiesAxis(1, false, 1)});
        out.push_back({"rotateZ(0.7, pivot)", [](P a, P b) { JPoint r = a; r.rotateZ(0.7f, b); return r; },
                       {xy, xy, AZ | BZ}, nullptr});
        return out;
    }();
    return ops;
}

// The inputs are clean when each one that deps names matches its twin to the bit. A deps of 0 is
// always clean.
bool clean(unsigned deps, const JPoint& a, const JPoint& aTwin, const JPoint& b, const JPoint& bTwin) {
    for (int k = 0; k < 3; ++k) {
        if ((deps & (AX << k)) && !sameBits(coord(a, k), coord(aTwin, k))) return false;
        if ((deps & (BX << k)) && !sameBits(coord(b, k), coord(bTwin, k))) return false;
    }
    return true;
}

// The twins are finite, and each coordinate fits a float exactly.
const JPoint kThisTwin(3.5f, -2.25f, 1.75f);
const JPoint kOtherTwin(-1.25f, 4.5f, 0.75f);

TEST(NonFinitePoint, OperationsLeaveUnreachedCoordinatesAlone) {
    figure().points = pointCases().size();
    figure().pointOps = pointOps().size();
    // Poison goes on this point, on the other, or on both, so every dependency mask is tried from
    // each side.
    const struct {
        const char* note;
        bool thisPoisoned, otherPoisoned;
    } pairings[] = {{"this point poisoned", true, false},
                    {"the other point poisoned", false, true},
                    {"both poisoned", true, true}};
    for (const PointCase& c : pointCases()) {
        SCOPED_TRACE(c.note);
        for (const auto& pairing : pairings) {
            SCOPED_TRACE(pairing.note);
            JPoint a = kThisTwin;
            JPoint b = kOtherTwin;
            if (pairing.thisPoisoned) c.poison(a);
            if (pairing.otherPoisoned) c.poison(b);
            // The copies are taken after poisoning, to catch an op that writes through its
            // arguments.
            const JPoint aKept = a;
            const JPoint bKept = b;
            for (const PointOp& op : pointOps()) {
                SCOPED_TRACE(op.name);
                const JPoint got = op.run(a, b);
                // This is the finite result, which a clean coordinate must equal.
                const JPoint want = op.run(kThisTwin, kOtherTwin);
                ++figure().runs;
                for (int k = 0; k < 3; ++k) {
                    // An axis is skipped when its dependencies reach a poisoned coordinate.
                    if (!clean(op.deps[size_t(k)], a, kThisTwin, b, kOtherTwin)) continue;
                    EXPECT_TRUE(sameBits(coord(got, k), coord(want, k)))
                        << kAxisName[k] << " is " << coord(got, k) << ", the twin's " << coord(want, k);
                }
                if (op.promise) {
                    EXPECT_TRUE(op.promise(a, b, got));
                }
                EXPECT_TRUE(sameBits(a, aKept) && sameBits(b, bKept)) << "an argument changed";
            }
        }
        JPoint p = kThisTwin;
        c.poison(p);
        SCOPED_TRACE("print");
        // print must write the point in pointText's layout, poisoned values included.
        EXPECT_EQ(captured([&] { p.print(); }), pointText(p));
        ++figure().runs;
    }
}

// --- OpenGL: counting what a draw submits ---

struct Submitted {
    // These are the counts from the two pipeline-statistics queries.
    GLuint64 vertices = 0;
    GLuint64 primitives = 0;
};

// This serves EXPECT_EQ, and operator<< below prints the counts on failure.
bool operator==(const Submitted& a, const Submitted& b) {
    return a.vertices == b.vertices && a.primitives == b.primitives;
}

std::ostream& operator<<(std::ostream& os, const Submitted& s) {
    return os << s.vertices << " vertices in " << s.primitives << " primitives";
}

// Mesa's pipeline statistics count the vertices and primitives that reach
// the vertex stage, before clipping: the count of what the renderer sent.
Submitted submitted(const std::function<void()>& draw) {
    // The queries are generated on the first call and reused by every later one.
    static GLuint queries[2] = {0, 0};
    if (queries[0] == 0) glGenQueries(2, queries);
    // Both queries run at once and end in reverse order.
    glBeginQuery(GL_VERTICES_SUBMITTED_ARB, queries[0]);
    glBeginQuery(GL_PRIMITIVES_SUBMITTED_ARB, queries[1]);
    draw();
    glEndQuery(GL_PRIMITIVES_SUBMITTED_ARB);
    glEndQuery(GL_VERTICES_SUBMITTED_ARB);
    Submitted s;
    // GL_QUERY_RESULT waits until the counts are ready.
    glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &s.vertices);
    glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &s.primitives);
    return s;
}

// The state a renderer may leave behind, to compare with its twin's.
struct DrawState {
    // The fields hold the fill flag, three enables, the matrix mode and two stack depths: what a
    // renderer may change and must leave as its twin does.
    bool fill;
    GLboolean light0, lighting, colourMaterial;
    GLint matrixMode, modelviewDepth, projectionDepth;
    GLenum error;
};

DrawState drawState() {
    DrawState s;
    s.fill = ofGetFill();
    s.light0 = glIsEnabled(GL_LIGHT0);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.colourMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    // glGetError also clears the error it returns, so the next draw starts without it.
    s.error = glGetError();
    return s;
}

::testing::AssertionResult sameState(const DrawState& got, const DrawState& twin) {
    // The poisoned draw must raise no error; the caller checks the twin's.
    if (got.error != GL_NO_ERROR) return ::testing::AssertionFailure() << "OpenGL error " << got.error;
    if (got.fill != twin.fill || got.light0 != twin.light0 || got.lighting != twin.lighting ||
        got.colourMaterial != twin.colourMaterial || got.matrixMode != twin.matrixMode ||
        got.modelviewDepth != twin.modelviewDepth || got.projectionDepth != twin.projectionDepth) {
        return ::testing::AssertionFailure() << "the state left differs from the twin's";
    }
    return ::testing::AssertionSuccess();
}

// The same starting state before every draw.
void resetState() {
    // Fill is on, lighting off, the colour an opaque mid-grey and the normal +z, so every draw and
    // its twin start alike.
    ofFill();
    disableLighting();
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glNormal3f(0, 0, 1);
}

class NonFiniteGl : public ::testing::Test {
protected:
    void SetUp() override {
        // This sets the screen projection for the 800 × 600 window the paths sit in.
        testsupport::useScreenProjection();
        // ASSERT ends the test at once when the extension is missing, since none of the counts
        // could be taken.
        ASSERT_TRUE(GLEW_ARB_pipeline_statistics_query) << "Mesa has no pipeline statistics to count vertices with";
        resetState();
    }
    void TearDown() override {
        resetState();
        // Each test must leave no pending OpenGL error.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

// Mesa drops a strip or loop too short to make one primitive before it
// counts anything: a line strip or loop of one vertex, a triangle strip of
// fewer than three. The counts below say what Mesa sees of what was sent.
long strip(size_t vertices, size_t least) { return vertices < least ? 0L : long(vertices); }

// Each feedback kind gets one bit, so a renderer's allowed kinds form a mask.
constexpr unsigned kPoints = 1u << FeedbackPrimitive::Point;
constexpr unsigned kLines = 1u << FeedbackPrimitive::Line;
constexpr unsigned kPolygons = 1u << FeedbackPrimitive::Polygon;

struct Renderer {
    std::string name;
    std::function<void(JPath&)> configure;  // settings, the same for the path and its twin
    std::function<void(const JPath&)> draw;
    unsigned kinds;                        // the feedback primitives it may give
    std::function<long(size_t n)> vertices;  // what it submits for n points, as JPath.h says
    bool curveOnly;                        // reads no point after the fourth
};

// A circle drawn as a fan has its centre plus 33 rim vertices, 34 in all; drawn as a loop it has
// 32.
long circleFan() { return 1 + 33; }  // centre and 33 rim vertices, the last closing the fan
long circleLoop() { return 32; }

// Nothing is drawn below two points, or below four points with the curve, or with negative steps.
long bandVertices(size_t n, bool useBezier, int steps, bool filled, bool outlined) {
    if (n < 2 || (useBezier && (n < 4 || steps < 0))) return 0;
    // The samples are the path's own points, or max(steps, 2) along the curve.
    const long samples = useBezier ? std::max(steps, 2) : long(n);
    // Each sample gives 2 vertices for the fill and 2 for the outline. 7 points filled and
    // outlined give 28, and the curve at 6 steps gives 12 per look.
    return (filled ? 2 * samples : 0) + (outlined ? 2 * samples : 0);
}

const std::vector<Renderer>& renderers() {
    static const std::vector<Renderer> list = [] {
        // These renderers draw the path with its own settings unchanged.
        const auto keep = [](JPath&) {};
        std::vector<Renderer> out = {
            {"drawPoints", keep, [](const JPath& p) { p.drawPoints(); }, kPoints, [](size_t n) { return long(n); },
             false},
            {"drawLine", keep, [](const JPath& p) { p.drawLine(); }, kLines, [](size_t n) { return strip(n, 2); },
             false},
            {"emitVertices into GL_POINTS", keep,
             [](const JPath& p) {
                 glBegin(GL_POINTS);
                     p.emitVertices();
                 glEnd();
             },
             kPoints, [](size_t n) { return long(n); }, false},
            {"emitVertices into GL_LINE_LOOP", keep,
             [](const JPath& p) {
                 glBegin(GL_LINE_LOOP);
                     p.emitVertices();
                 glEnd();
             },
             kLines, [](size_t n) { return strip(n, 2); }, false},
            {"drawTwisted", keep, [](const JPath& p) { p.drawTwisted(); }, kPolygons,
             [](size_t n) { return strip(n, 3); }, false},
            {"drawTwisted at width 6", [](JPath& p) { p.width = 6.0f; }, [](const JPath& p) { p.drawTwisted(); },
             kPolygons, [](size_t n) { return strip(n, 3); }, false},
        };
        // drawBezier submits max(steps, 2) vertices from four points on and nothing for negative
        // steps, so 3 gives 3 and 0 gives 2.
        for (int steps : {-1, 0, 3, 11}) {
            out.push_back({"drawBezier(" + std::to_string(steps) + ")", keep,
                           [steps](const JPath& p) { p.drawBezier(steps); }, kLines,
                           [steps](size_t n) { return n < 4 || steps < 0 ? 0L : long(std::max(steps, 2)); }, true});
        }
        const struct {
            const char* name;
            bool filled, outlined;
        } looks[] = {{"filled", true, false}, {"outlined", false, true}, {"filled and outlined", true, true}};
        // 3 width modes × 3 looks × with and without the curve give 18 band renderers, each
        // configuring path and twin alike.
        for (int mode : {0, 1, 2}) {
            for (const auto& look : looks) {
                for (int useBezier = 0; useBezier < 2; ++useBezier) {
                    // The curve uses 6 steps, and without the curve steps is 0.
                    const int steps = useBezier ? 6 : 0;
                    const bool filled = look.filled, outlined = look.outlined;
                    out.push_back({"draw(" + std::to_string(steps) + ", " + (useBezier ? "true" : "false") +
                                       "), width mode " + std::to_string(mode) + ", " + look.name,
                                   [=](JPath& p) {
                                       p.widthMode = mode;
                                       p.filled = filled;
                                       p.outlined = outlined;
                                   },
                                   [=](const JPath& p) { p.draw(steps, useBezier != 0); },
                                   (filled ? kPolygons : 0u) | (outlined ? kLines : 0u),
                                   [=](size_t n) { return bandVertices(n, useBezier != 0, steps, filled, outlined); },
                                   // The profile's width takes the path's own count: only
                                   // that, not the points, comes from beyond the fourth.
                                   useBezier != 0});
                }
            }
        }
        // Negative steps over the curve draw nothing at all.
        out.push_back({"draw(-1, true): nothing", [](JPath& p) { p.outlined = true; },
                       [](const JPath& p) { p.draw(-1, true); }, 0u, [](size_t) { return 0L; }, true});
        // The three outline renderers share this count: 2n + 1 vertices from two points on, the
        // same number traceOutline emits.
        const auto outline = [](size_t n) { return n < 2 ? 0L : long(2 * n + 1); };
        out.push_back({"drawOutline(4, false) into GL_POINTS", keep,
                       [](const JPath& p) {
                           glBegin(GL_POINTS);
                               p.drawOutline(4.0f, false);
                           glEnd();
                       },
                       kPoints, outline, false});
        out.push_back({"drawOutlineStrip(4)", keep, [](const JPath& p) { p.drawOutlineStrip(4.0f); }, kLines, outline,
                       false});
        out.push_back({"drawOutline(4, true) into an outlined shape", keep,
                       [](const JPath& p) {
                           ofNoFill();
                           ofBeginShape();
                           p.drawOutline(4.0f, true);
                           ofEndShape(true);
                       },
                       kLines, outline, false});
        out.push_back({"drawBrush(10)", keep, [](const JPath& p) { p.drawBrush(10.0f); }, kPolygons | kLines,
                       [](size_t n) {
                           // For 7 points the body gives 14, the fan 34 and the loops 2 × (7 + 32)
                           // = 78, 126 in all.
                           return n < 2 ? 0L : long(2 * n) + circleFan() + 2 * (long(n) + circleLoop());
                       },
                       false});
        // There are 4 vertices per point from two points on, 28 for 7 points.
        out.push_back({"drawNib(6, 0.3)", keep, [](const JPath& p) { p.drawNib(6.0f, 0.3f); }, kPolygons | kLines,
                       [](size_t n) { return n < 2 ? 0L : long(4 * n); }, false});
        return out;
    }();
    return list;
}

// One draw in render mode: what it submitted and the state it left.
struct Rendered {
    Submitted counts;
    DrawState state;
};

Rendered render(const Renderer& r, const JPath& path) {
    // Each draw starts from the same state, so any difference left afterwards comes from the
    // renderer.
    resetState();
    Rendered out;
    out.counts = submitted([&] { r.draw(path); });
    // The state is read after the queries end, so it includes whatever the draw left.
    out.state = drawState();
    return out;
}

// Clipping never turns a point or a line into more than one, and a triangle
// into at most a 9-gon (one more vertex for each of the six planes), which
// Mesa returns as a fan of up to 7 triangles.
::testing::AssertionResult fewerThanClippingMakes(const std::vector<FeedbackPrimitive>& back,
                                                  const Submitted& sent) {
    GLuint64 single = 0, polygons = 0;
    // Points and lines are counted together, and polygons apart.
    for (const FeedbackPrimitive& p : back) ++(p.kind == FeedbackPrimitive::Polygon ? polygons : single);
    // 10 primitives sent allow up to 10 points or lines and 70 polygons back.
    if (single <= sent.primitives && polygons <= 7 * sent.primitives) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << single << " points and lines and " << polygons
                                         << " polygons came back of " << sent;
}

// One draw's primitives; the buffer holds the largest draw here many times.
std::vector<FeedbackPrimitive> feedback(const Renderer& r, const JPath& path) {
    // This captures the feedback of one draw from the reset state.
    return testsupport::captureFeedback(
        [&] {
            resetState();
            r.draw(path);
        },
        size_t(1) << 17);
}

::testing::AssertionResult sameFeedback(const std::vector<FeedbackPrimitive>& got,
                                        const std::vector<FeedbackPrimitive>& want) {
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << got.size() << " primitives, the twin's " << want.size();
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].kind != want[i].kind || got[i].vertices.size() != want[i].vertices.size()) {
            return ::testing::AssertionFailure() << "primitive " << i << " differs in kind or size";
        }
        for (size_t k = 0; k < got[i].vertices.size(); ++k) {
            const auto& a = got[i].vertices[k];
            const auto& b = want[i].vertices[k];
            // Plain != is enough, because this runs only where the controls match the twin's
            // finite points.
            if (a.x != b.x || a.y != b.y || a.z != b.z || a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) {
                return ::testing::AssertionFailure() << "primitive " << i << ", vertex " << k << ": " << a
                                                     << ", the twin's " << b;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// For each case, every renderer is first counted in render mode, then run again in feedback mode.
TEST_F(NonFiniteGl, RenderersSubmitWhatTheirTwinsDoAndLeaveThePath) {
    figure().paths = pathCases().size();
    figure().renderers = renderers().size();
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.note);
        const size_t n = c.points.size();
        std::vector<JPath> paths, twins;
        // All paths and twins are built and configured before any draw.
        for (const Renderer& r : renderers()) {
            paths.emplace_back(c.points);
            twins.emplace_back(c.twin);
            r.configure(paths.back());
            r.configure(twins.back());
        }
        // befores is copied after configure, so only a draw's own changes would show.
        const std::vector<JPath> befores = paths;
        std::vector<Submitted> counts;
        for (size_t i = 0; i < renderers().size(); ++i) {
            const Renderer& r = renderers()[i];
            SCOPED_TRACE(r.name);
            const Rendered got = render(r, paths[i]);
            // The twin's draw follows at once, from the same reset state.
            const Rendered twin = render(r, twins[i]);
            ++figure().runs;
            // These counts are kept for the feedback pass below, which checks against what was
            // sent.
            counts.push_back(got.counts);
            EXPECT_EQ(twin.state.error, GLenum(GL_NO_ERROR)) << "the twin raised an OpenGL error";
            EXPECT_TRUE(sameState(got.state, twin.state));
            EXPECT_EQ(got.counts, twin.counts) << "the poison changed what was submitted";
            // Only the vertex count is checked against a formula; the primitive count is checked
            // against the twin's.
            EXPECT_EQ(long(got.counts.vertices), r.vertices(n)) << "vertices submitted";
            EXPECT_TRUE(samePath(paths[i], befores[i])) << "the renderer changed the path";
        }

        // Feedback: what Mesa returned after clipping, which may drop what is
        // not finite but never adds a primitive or a kind.
        for (size_t i = 0; i < renderers().size(); ++i) {
            const Renderer& r = renderers()[i];
            SCOPED_TRACE(r.name + ", feedback");
            const std::vector<FeedbackPrimitive> got = feedback(r, paths[i]);
            EXPECT_TRUE(fewerThanClippingMakes(got, counts[i]));
            for (const FeedbackPrimitive& p : got) {
                // Each returned primitive must be of a kind the renderer's mask allows.
                EXPECT_TRUE(r.kinds & (1u << p.kind)) << "a primitive of kind " << p.kind << " came back";
            }
            // Curve renderers read only the first four points, so poison beyond them must not
            // change what comes back.
            if (r.curveOnly && poisonedBeyondFourth(c)) {
                EXPECT_TRUE(sameFeedback(got, feedback(r, twins[i]))) << "a point after the fourth changed the curve";
            }
            EXPECT_TRUE(samePath(paths[i], befores[i])) << "the renderer changed the path";
            ++figure().runs;
        }
    }
}

// Finite paths with non-finite arguments: the widths, the nib's angle and the
// path's own width settings. Each draw submits what it does with a finite
// value of the same argument.
TEST_F(NonFiniteGl, RenderersWithNonFiniteArgumentsSubmitAsWithFiniteOnes) {
    struct Row {
        std::string name;
        std::function<void(const JPath&, float)> draw;
    };
    // The draw works on a copy, outlined, with its width or widthFactor set to v and 6 steps.
    const auto band = [](int mode, bool useBezier, bool setWidth) {
        return [=](const JPath& p, float v) {
            JPath q = p;
            q.widthMode = mode;
            q.outlined = true;
            (setWidth ? q.width : q.widthFactor) = v;
            q.draw(6, useBezier);
        };
    };
    const Row rows[] = {
        {"drawBrush(v)", [](const JPath& p, float v) { p.drawBrush(v); }},
        {"drawNib(v, 0.3)", [](const JPath& p, float v) { p.drawNib(v, 0.3f); }},
        {"drawNib(6, v)", [](const JPath& p, float v) { p.drawNib(6.0f, v); }},
        {"drawOutlineStrip(v)", [](const JPath& p, float v) { p.drawOutlineStrip(v); }},
        {"drawOutline(v, true) into an outlined shape",
         [](const JPath& p, float v) {
             ofNoFill();
             ofBeginShape();
             p.drawOutline(v, true);
             ofEndShape(true);
         }},
        {"draw, width mode 0, width v", band(0, false, true)},
        {"draw, width mode 0, widthFactor v", band(0, false, false)},
        {"draw over the curve, width mode 2, width v", band(2, true, true)},
        {"drawTwisted at width v",
         [](const JPath& p, float v) {
             JPath q = p;
             q.width = v;
             q.drawTwisted();
         }},
    };
    // The three non-finite values come first, then ±FLT_MAX, each checked against the finite 4.
    const float values[] = {kNaN, kInf, -kInf, kHuge, -kHuge};
    // Two points is the fewest any band draws with, and seven gives a longer path.
    for (size_t n : {2, 7}) {
        const JPath path{finitePath(n)};
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name + " on " + std::to_string(n) + " points");
            resetState();
            // The baseline at width 4 gives the count and the state that every other value must
            // reproduce.
            const Submitted want = submitted([&] { row.draw(path, 4.0f); });
            const DrawState wantState = drawState();
            for (float v : values) {
                SCOPED_TRACE(v);
                resetState();
                const Submitted got = submitted([&] { row.draw(path, v); });
                EXPECT_TRUE(sameState(drawState(), wantState));
                EXPECT_EQ(got, want);
                const auto back = testsupport::captureFeedback(
                    [&] {
                        resetState();
                        row.draw(path, v);
                    },
                    size_t(1) << 17);
                EXPECT_TRUE(fewerThanClippingMakes(back, got));
                // The drawn path must still equal a fresh finite one.
                EXPECT_TRUE(samePath(path, JPath{finitePath(n)}));
                ++figure().runs;
            }
        }
    }
}

// A single poisoned point is run through each of its OpenGL emitters and its screen projection.
TEST_F(NonFiniteGl, PointEmittersAndProjection) {
    figure().points = pointCases().size();
    for (const PointCase& c : pointCases()) {
        SCOPED_TRACE(c.note);
        JPoint p = kThisTwin;
        c.poison(p);
        const JPoint kept = p;
        const auto emit = [&] {
            glBegin(GL_POINTS);
                p.glVertex();
            glEnd();
        };
        // Whatever the coordinates, the draw must submit one vertex in one point primitive.
        EXPECT_EQ(submitted(emit), (Submitted{1, 1}));
        const auto back = testsupport::captureFeedback(emit, 1024);
        // Clipping may drop the point but never adds one.
        EXPECT_LE(back.size(), 1u);
        EXPECT_TRUE(testsupport::allOf(back, FeedbackPrimitive::Point, 1));

        // glTranslate moves the current matrix; the stack puts it back whole.
        GLdouble before[16], after[16];
        glMatrixMode(GL_MODELVIEW);
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        glPushMatrix();
        p.glTranslate();
        glPopMatrix();
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        // The matrices are compared as bytes, so each double must come back with the same bits.
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "the modelview matrix did not come back";

        // Where GLU can project the point it lands with z = +0; where it
        // cannot, the point stays as it was.
        JPoint q = p;
        q.toScreen();
        EXPECT_TRUE(floatBits(q.z) == 0 || sameBits(q, p)) << ::testing::PrintToString(q);
        EXPECT_TRUE(sameBits(p, kept)) << "an emitter changed the point";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        ++figure().runs;
    }
}

// GLU's tessellator crashes (SIGSEGV in gluTessEndPolygon) on an outline
// that holds a NaN or an infinity and crosses itself, as the 60-point rows'
// outlines do; the kit's filled shape must not hand it such vertices.
TEST_F(NonFiniteGl, OutlineIntoAFilledShape) {
    // Every path case goes through the filled shape, the 60-point ones included, and a crash here
    // ends the whole test binary.
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.note);
        const JPath path{c.points};
        resetState();
        ofFill();
        ofBeginShape();
        path.drawOutline(4.0f, true);
        ofEndShape(true);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(samePointsBitwise(path.points, c.points));
    }
}

}  // namespace
