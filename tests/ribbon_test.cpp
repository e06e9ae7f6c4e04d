// The ribbon renderer's numbers: emitRibbon against the literal reference
// (a JPoint, operator+= and rotateZ per strand end, the form the benchmarks
// time beside it), bit for bit, on the benchmarks' heaviest frame and on
// known, awkward and random strokes; the properties of the stream checked on
// their own; and the strand colours read from photos of every depth and of
// fewer rows than strands. Nothing is compared within a tolerance.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "app/Mode9.h"
#include "app/Ribbon.h"
#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "geometry/JPath.h"
#include "kit/ofImage.h"
#include "tests/support/RibbonSamples.h"
#include "workload/HeaviestFrame.h"
#include "workload/RibbonReference.h"

namespace {

using namespace ribbonsamples;
using ribbon::kStrandCount;

// Runs emitRibbon on one stroke into a fresh Recorder and returns the recorded calls. The caller
// supplies the palette, so it decides the photo's depth and row count.
Calls emitted(const Points& p, int offset, const RibbonPalette& palette) {
    ribbonref::Recorder sink;
    emitRibbon(p, offset, palette, sink);
    return sink.calls;
}

// ------------------------------------------- emitRibbon against the reference

// Pixels in the only layout the literal form reads: 4 bytes per pixel, a row
// per strand or more.
struct Rgba {
    // Borrowed, not owned. It points into a TestPhoto's byte vector or into the shipped ofImage,
    // so that source must stay alive for as long as the Rgba is used.
    const unsigned char* pixels;
    int width, height;
};

// Takes the TestPhoto's bytes as they are. This matches the literal layout only for photos made
// with 4 bytes per pixel, as made and narrow are.
Rgba rgbaOf(const TestPhoto& photo) { return {photo.bytes.data(), photo.width, photo.height}; }

// The pixels of the photo that workload::shippedPhoto holds. The tests that use it check its width
// is 640 before choosing offsets that wrap.
Rgba shippedPhoto() {
    const ofImage& photo = workload::shippedPhoto();
    return {photo.getPixels(), photo.width, photo.height};
}

// The strokes' ribbons one after the other, by the renderer and by the
// literal form.
Calls ownFrame(const std::vector<Points>& strokes, const std::vector<int>& offsets, const Rgba& photo) {
    // One palette, read as 4 bytes per pixel to match the Rgba layout, is shared by every stroke
    // of the frame.
    const RibbonPalette palette(photo.pixels, photo.width, photo.height, 4);
    ribbonref::Recorder sink;
    // offsets is indexed by stroke, so it must have at least as many entries as strokes.
    for (size_t i = 0; i < strokes.size(); ++i) emitRibbon(strokes[i], offsets[i], palette, sink);
    return sink.calls;
}

// The reference receives only the pixels and the width. It relies on the photo having a row for
// every strand, which is the Rgba rule above.
Calls literalFrame(const std::vector<Points>& strokes, const std::vector<int>& offsets, const Rgba& photo) {
    Calls calls;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const Calls one = ribbonref::ribbonCalls(strokes[i], offsets[i], {photo.pixels, photo.width});
        // A begin and an end, plus two vertices for each strand of each segment. For example, 5
        // points give 4 segments and 2 + 4 × 2 × 91 = 730 calls.
        EXPECT_EQ(one.size(), 2 + (strokes[i].size() - 1) * 2 * kStrandCount) << "stroke " << i;
        calls.insert(calls.end(), one.begin(), one.end());
    }
    return calls;
}

TEST(RibbonStream, MatchesTheLiteralReferenceBitForBit) {
    // 64 columns and exactly one row per strand, 4 bytes per pixel: the layout both forms read
    // directly.
    const TestPhoto made(64, kStrandCount, 4);
    // Three columns: every segment's end 1 wraps or is one column short of it.
    const TestPhoto narrow(3, kStrandCount, 4);
    const Rgba shipped = shippedPhoto();
    ASSERT_EQ(shipped.width, 640) << "the offsets below are chosen to wrap on this width";

    // Points 0 and 1, 3 and 4, and 5 and 6 repeat, so three segments have zero length.
    Points coincident = {{300, 300}, {300, 300}, {320, 310}, {340, 330}, {340, 330}, {360, 300}, {360, 300}};
    Points quadrants;  // every heading: right, down, left (atan2 = pi), up, diagonals, a circle
    // Shifted by (500, 100) so the small figure lies well inside the window's coordinates.
    for (const JPoint& q : std::vector<JPoint>{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {30, 30}, {60, 0}}) {
        quadrants.push_back(JPoint(q.x + 500, q.y + 100));
    }
    // A 12-point spiral is appended after the polygon so the headings also turn smoothly through a
    // full circle.
    for (const JPoint& q : spiral(12, 500, 100, 60)) quadrants.push_back(q);
    std::vector<JPoint> wobble;
    // 50 raw points taken from the workload's mouse track, as many as a trimmed stroke keeps.
    for (int i = 0; i < 50; ++i) wobble.push_back(workload::mouseAt(1000 + 3 * i));
    const std::deque<int> heaviestOffsets = workload::worstCaseOffsets();
    // Copied from the deque into a vector because ownFrame and literalFrame take vectors.
    const std::vector<int> frameOffsets(heaviestOffsets.begin(), heaviestOffsets.end());

    struct Row {
        const char* note;
        std::vector<Points> strokes;  // smoothed, each drawn with its offset
        std::vector<int> offsets;
        Rgba photo;
    };
    const Row rows[] = {
        {"the benchmarks' heaviest frame: every stroke trimmed to its last points, one offset wrapping",
         workload::smoothedStrokes(workload::worstCaseStrokes()), frameOffsets, shipped},
        {"a known stroke, smoothed from four points", {smoothed({{120, 90}, {180, 130}, {230, 120}, {260, 170}})}, {5},
         rgbaOf(made)},
        {"the smallest smoothed stroke: 5 points", {smoothed({{10, 10}, {60, 35}})}, {0}, rgbaOf(made)},
        {"coincident consecutive points: heading atan2(0, 0) = 0", {coincident}, {17}, rgbaOf(made)},
        {"the first two points coincide", {{{50, 50}, {50, 50}, {90, 70}, {120, 40}, {150, 60}}}, {2}, rgbaOf(made)},
        {"the first two points coincide (segment 0 borrows segment 1's heading), shipped photo",
         {{{80, 80}, {80, 80}, {120, 95}, {150, 60}, {170, 70}}}, {12}, shipped},
        {"still mouse mid-drag: coincident smoothed points, heading atan2(0, 0) = 0",
         {smoothed({{200, 200}, {200, 200}, {200, 200}, {260, 230}, {260, 230}, {300, 180}})}, {5}, shipped},
        {"pressed and never moved: every point the same, every heading 0", {smoothed({{50, 60}, {50, 60}, {50, 60}})},
         {0}, shipped},
        {"columns wrap past the width", {smoothed({{100, 100}, {130, 140}, {170, 150}})}, {61}, rgbaOf(made)},
        {"column wraps on the shipped photo's last column", {smoothed(wobble)}, {640 - 40}, shipped},
        {"column wraps every few segments on a narrow photo", {smoothed(wobble)}, {2}, rgbaOf(narrow)},
        {"an offset many widths on", {smoothed({{100, 100}, {130, 140}, {170, 150}})}, {1000003}, rgbaOf(made)},
        {"an offset many widths on, as a long drag's trimming leaves it", {smoothed(wobble)}, {640 * 9 + 3}, shipped},
        {"headings in every quadrant, pi included", {quadrants}, {9}, rgbaOf(made)},
        {"straight left, up and down: headings pi and +-pi/2, ends moved backward",
         {smoothed({{500, 300}, {400, 300}, {400, 200}, {400, 350}, {250, 350}})}, {7}, shipped},
        {"a stroke trimmed to 50 points: 197 smoothed, widest at the oldest",
         {smoothed(asVector(spiral(50, 400, 300, 250)))}, {33}, rgbaOf(made)},
        {"negative and far coordinates",
         {smoothed({{-300.5f, -40.25f}, {-120, 15}, {5000.5f, 12000.25f}, {5003, 11990}})}, {1}, rgbaOf(made)},
        {"outside the window: negative and far coordinates from a drag off the edge",
         {smoothed({{-40, -10}, {-5, 700}, {900, -30}, {1500, 1100}})}, {99}, shipped},
        {"three points: segment 0 takes segment 1's heading", {{{0, 0}, {10, 0}, {10, 10}}}, {0}, rgbaOf(made)},
        {"four points", {{{0, 0}, {10, 0}, {10, 10}, {25, 12}}}, {0}, rgbaOf(made)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const Calls expected = literalFrame(row.strokes, row.offsets, row.photo);
        // Guards against an empty frame on both sides, which would compare equal without testing
        // anything.
        ASSERT_FALSE(expected.empty());
        // firstDifference returns an empty string when the two call streams match exactly.
        // Anything else describes the first mismatch.
        EXPECT_EQ(ribbonref::firstDifference(ownFrame(row.strokes, row.offsets, row.photo), expected), "");
    }
}

TEST(RibbonStream, TheBenchmarkFrameIsTheHeaviestFrame) {
    const std::deque<JPath> strokes = workload::worstCaseStrokes();
    const std::deque<int> offsets = workload::worstCaseOffsets();
    const Rgba shipped = shippedPhoto();
    // The frame must be at its limits: the maximum number of strokes, each at the maximum number
    // of points.
    ASSERT_EQ(strokes.size(), Mode9::kMaxStrokes);
    for (const JPath& stroke : strokes) EXPECT_EQ(stroke.points.size(), Mode9::kMaxPoints);
    // Each smoothing pass doubles the number of segments. With 50 points and two passes this gives
    // 49 × 4 + 1 = 197 smoothed points, the count checked elsewhere.
    const size_t smoothedPoints = (Mode9::kMaxPoints - 1) * (size_t(1) << ribbon::kSmoothingPasses) + 1;
    // The last stroke reads columns offset through offset + 196. Passing 640 means at least one
    // column wraps.
    EXPECT_GT(offsets.back() + int(smoothedPoints), shipped.width) << "no column wraps";

    // The literal form copies and smooths the strokes itself, so the
    // benchmarks' own preparation of the frame is checked too.
    const ribbonref::Photo literal{shipped.pixels, shipped.width};
    // The literal frame, built from the raw strokes, which frameCalls smooths itself.
    const Calls expected = ribbonref::frameCalls(strokes, offsets, literal);
    // The benchmarks' own route: strokes smoothed by the workload, then each passed to the
    // reference. Both routes must produce the same calls.
    const std::vector<Points> smoothedStrokes = workload::smoothedStrokes(strokes);
    Calls prepared;
    for (size_t i = 0; i < smoothedStrokes.size(); ++i) {
        const Calls one = ribbonref::ribbonCalls(smoothedStrokes[i], offsets[i], literal);
        prepared.insert(prepared.end(), one.begin(), one.end());
    }
    // kFrameVertices counts only vertices, so each stroke adds its begin and end on top.
    EXPECT_EQ(expected.size(), workload::kFrameVertices + 2 * strokes.size()) << "not the heaviest frame";
    EXPECT_EQ(ribbonref::firstDifference(prepared, expected), "");
}

TEST(RibbonStream, MatchesTheReferenceOnRandomStrokes) {
    // 97 columns, so offsets up to 5000 wrap many times and land at uneven columns.
    const TestPhoto photo(97, kStrandCount, 4);
    const ribbonref::Photo literal{photo.bytes.data(), photo.width};
    // A fixed seed keeps the 40 strokes the same on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(-200.0f, 1400.0f);
    std::uniform_real_distribution<float> step(-40.0f, 40.0f);
    // Raw strokes of 2 to 50 points, the range between the smallest stroke and a trimmed one.
    std::uniform_int_distribution<int> length(2, 50);
    std::uniform_int_distribution<int> offset(0, 5000);
    for (int stroke = 0; stroke < 40; ++stroke) {
        SCOPED_TRACE(stroke);
        std::vector<JPoint> raw{JPoint(coordinate(random), coordinate(random))};
        const int m = length(random);
        while (int(raw.size()) < m) {
            // Now and then the same position twice, as a still mouse gives.
            const bool still = random() % 5 == 0;
            const JPoint& last = raw.back();
            raw.push_back(still ? last : JPoint(last.x + step(random), last.y + step(random)));
        }
        const Points p = smoothed(raw);
        const int o = offset(random);
        // Compares the renderer against the reference on the same smoothed points and offset.
        EXPECT_EQ(ribbonref::firstDifference(emitted(p, o, photo.palette()), ribbonref::ribbonCalls(p, o, literal)),
                  "");
    }
}

// ----------------------------------------- properties checked on their own

TEST(RibbonStream, FewerThanTwoPointsEmitNothing) {
    const TestPhoto photo(8, kStrandCount, 4);
    // Neither an empty stroke nor a single point emits anything, not even a begin/end pair.
    EXPECT_TRUE(emitted({}, 0, photo.palette()).empty());
    EXPECT_TRUE(emitted({{4, 5}}, 3, photo.palette()).empty()) << "no empty begin/end pair either";
}

TEST(RibbonStream, ShapeOfTheStream) {
    const TestPhoto photo(640, kStrandCount, 4);
    // The vertex counts are written out: the reference reads the same
    // smoothing passes and strand rule as the renderer, so only counts like
    // these notice those numbers change.
    struct Row {
        const char* note;
        Points points;
        size_t vertices;
    };
    // The second row has 50 equal points and still smooths to 197 points. 196 segments × 182
    // vertices = 35672. The third row skips smoothing: one segment, 182 vertices.
    const Row rows[] = {
        {"2 stroke points: 5 smoothed, 4 segments of 91 lines", smoothed({{10, 10}, {60, 35}}), 728},
        {"50 stroke points: 197 smoothed, 196 segments", smoothed(std::vector<JPoint>(50, JPoint(3, 4))), 35672},
        {"two points that are not a smoothed stroke", {{0, 0}, {10, 0}}, 182},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const Calls calls = emitted(row.points, 0, photo.palette());
        const size_t n = row.points.size();
        // A count mismatch stops this row here, because vertexAt below indexes by segment and
        // strand.
        ASSERT_EQ(calls.size(), row.vertices + 2) << "(n - 1) x 91 lines between one begin and one end";
        EXPECT_EQ(calls.front().kind, Call::Begin);
        EXPECT_EQ(calls.back().kind, Call::End);
        // verticesOf drops the begin and end, leaving only vertices in emission order.
        const std::vector<Call> v = verticesOf(calls);
        EXPECT_EQ(v.size() + 2, calls.size());
        for (size_t j = 0; j + 1 < n; ++j) {
            // Alpha is j / n at both ends of every strand of segment j.
            const float alpha = float(double(j) / double(n));
            for (int u = 0; u < kStrandCount; ++u) {
                for (int e = 0; e < 2; ++e) ASSERT_EQ(vertexAt(v, int(j), u, e).a, alpha) << j << " " << u;
            }
        }
        // j = 0 makes the first segment's alpha exactly zero, whatever n is.
        EXPECT_EQ(vertexAt(v, 0, 0, 0).a, 0.0f) << "segment 0 is fully transparent";
    }
}

TEST(RibbonStream, StrandsSpanTheWidthFactorAcrossTheHeading) {
    const TestPhoto photo(640, kStrandCount, 4);
    // A straight stroke to the right: heading 0, so each end is p + d (0, -1)
    // with d = f S / 2: strand 0 (S = -50) at y + 25 f, strand 90 at about
    // y - 24.5 f, on the vertical line through the point.
    std::vector<JPoint> raw;
    // 50 points 8 apart along y = 300: a straight stroke to the right with every heading 0.
    for (int i = 0; i < 50; ++i) raw.push_back(JPoint(float(100 + 8 * i), 300));
    const Points p = smoothed(raw);
    ASSERT_EQ(p.size(), 197u);
    const std::vector<Call> v = verticesOf(emitted(p, 0, photo.palette()));

    // The rows below imply a factor of max(1, 0.001 (n − k)²) with n = 197. At k = 0 this is
    // 38.809, and it must round to exactly that float. At k = 166, n − k = 31 gives 0.961, raised
    // to 1.
    EXPECT_EQ(float(0.001 * 197.0 * 197.0), 38.809f);
    struct Row {
        const char* note;
        int segment, strand, end;
        double factor;   // expected width factor at that point
        double across;   // -S / 2 for the strand, roughly
    };
    const Row rows[] = {
        {"oldest point: factor 38.809, strand 0 at +25 f", 0, 0, 0, 38.809, 25.0},
        {"oldest point: strand 90 at about -24.5 f", 0, 90, 0, 38.809, -24.5},
        {"k = 100: factor 0.001 x 97^2", 99, 0, 1, 9.409, 25.0},
        {"k = 166: n - k = 31, factor 1", 166, 0, 0, 1.0, 25.0},
        {"k = 165: n - k = 32, factor 1.024", 165, 0, 0, 1.024, 25.0},
        {"newest point: factor 1", 195, 0, 1, 1.0, 25.0},
        {"newest point, last strand", 195, 90, 1, 1.0, -24.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // End e of segment j sits on smoothed point j + e, so segment 99's end 1 is point 100.
        const int k = row.segment + row.end;
        const Call& c = vertexAt(v, row.segment, row.strand, row.end);
        // Heading 0 moves the ends only in y, so x stays on the point.
        EXPECT_NEAR(c.x, p[k].x, 1e-3) << "on the line through the point, across the heading";
        // The tolerance scales with the factor: 1% of it per unit of across. This allows for
        // strand 90's approximate −24.5.
        EXPECT_NEAR(c.y - p[k].y, row.factor * row.across, 0.01 * row.factor);
    }
}

TEST(RibbonStream, CoincidentPointsStandOnTheVerticalLine) {
    const TestPhoto photo(64, kStrandCount, 4);
    // p2 = p3: the heading at p3 (segment 3's end 0, segment 2's end 1) is
    // atan2(0, 0) = 0.
    const Points p = {{10, 10}, {40, 70}, {80, 20}, {80, 20}, {130, 90}, {170, 95}};
    const std::vector<Call> v = verticesOf(emitted(p, 0, photo.palette()));
    for (int u = 0; u < kStrandCount; ++u) {
        SCOPED_TRACE(u);
        // Both vertices lying on point 3 keep x = 80 for every strand, because the zero heading
        // pushes them only along y.
        EXPECT_NEAR(vertexAt(v, 3, u, 0).x, 80.0f, 1e-4f);
        EXPECT_NEAR(vertexAt(v, 2, u, 1).x, 80.0f, 1e-4f);
    }
    // Strand 0 lies about 25 × factor toward +y, and the factor is at least 1. So its y must clear
    // 20 + 24.
    EXPECT_GT(vertexAt(v, 3, 0, 0).y, 20.0f + 24.0f) << "heading 0 puts strand 0 toward +y";
}

TEST(RibbonStream, SegmentZeroEndsInSegmentOnesHeadingAndLaterSegmentsJoin) {
    const TestPhoto photo(64, kStrandCount, 4);
    const Points p = smoothed({{100, 100}, {160, 100}, {200, 160}, {210, 240}});
    const std::vector<Call> v = verticesOf(emitted(p, 0, photo.palette()));
    int differing = 0;
    for (int u = 0; u < kStrandCount; ++u) {
        // Segment 0's end 1 and segment 1's end 0 both lie on point 1. They are counted whenever
        // their positions differ.
        const Call& a = vertexAt(v, 0, u, 1);
        const Call& b = vertexAt(v, 1, u, 0);
        if (a.x != b.x || a.y != b.y) ++differing;
        // From segment 1 on, each segment's end 1 must equal the next segment's end 0 in position
        // and colour. Alpha is left out because it is j / n per segment and so steps at each join.
        for (size_t j = 1; j + 2 < p.size(); ++j) {
            const Call& end1 = vertexAt(v, int(j), u, 1);
            const Call& next0 = vertexAt(v, int(j) + 1, u, 0);
            ASSERT_TRUE(end1.x == next0.x && end1.y == next0.y && end1.r == next0.r && end1.g == next0.g &&
                        end1.b == next0.b)
                << "strand " << u << " breaks between segments " << j << " and " << j + 1;
        }
    }
    // More than 80 of the 91 strands must differ at point 1.
    EXPECT_GT(differing, 80) << "segment 0's end 1 should use the heading from p1 to p2, not p0 to p1";
}

TEST(RibbonStream, ColoursComeFromRowUAndColumnsWrap) {
    const TestPhoto photo(10, kStrandCount, 4);
    const Points p = smoothed({{100, 100}, {130, 140}, {170, 150}});  // 9 points, 8 segments
    const int offset = 7;
    const std::vector<Call> v = verticesOf(emitted(p, offset, photo.palette()));
    // Two raw points plus a middle one smooth to 9 points, giving segments 0 to 7.
    for (int j = 0; j < 8; ++j) {
        for (int u : {0, 1, 45, 90}) {
            for (int e = 0; e < 2; ++e) {
                const int column = (offset + j + e) % 10;  // 7, 8, 9, 0, 1, ...
                const Call& c = vertexAt(v, j, u, e);
                // A strand's colour is TestPhoto::value for row u and the wrapped column, divided
                // by 255 and rounded to float.
                ASSERT_EQ(c.r, float(TestPhoto::value(u, column, 0) / 255.0)) << j << " " << u << " " << e;
                ASSERT_EQ(c.g, float(TestPhoto::value(u, column, 1) / 255.0));
                ASSERT_EQ(c.b, float(TestPhoto::value(u, column, 2) / 255.0));
            }
        }
    }
}

// ------------------------------------------------------------ the palette

TEST(RibbonPalette, ReadsEachPixelWithThePhotosOwnDepth) {
    struct Row {
        const char* note;
        int width, height, bpp;
        int strand, column;
        int row;  // the photo row expected to be read
    };
    // With 10 rows, every strand from 9 up reads row 9, the last row index. This holds for both
    // 32-bit and 24-bit photos.
    const Row rows[] = {
        {"32-bit: R, G, B of row U; alpha skipped", 5, kStrandCount, 4, 30, 3, 30},
        {"32-bit, last strand, last column", 5, kStrandCount, 4, kStrandCount - 1, 4, kStrandCount - 1},
        {"24-bit: packed R, G, B", 7, 95, 3, 44, 6, 44},
        {"grey: r = g = b = the byte", 6, kStrandCount, 1, 12, 5, 12},
        {"10 rows: strands from 10 on read the top row", 4, 10, 4, 57, 2, 9},
        {"10 rows: strand 9 reads row 9", 4, 10, 4, 9, 1, 9},
        {"10 rows, 24-bit", 4, 10, 3, 90, 3, 9},
        {"one row, grey, one column", 1, 1, 1, 90, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const TestPhoto photo(row.width, row.height, row.bpp);
        const RibbonPalette palette = photo.palette();
        // Each photo here has a buffer and nonzero sizes, so the palette must accept it before it
        // is read.
        ASSERT_TRUE(palette.usable());
        EXPECT_EQ(palette.width(), row.width);
        const RibbonColour c = palette.at(row.strand, row.column);
        // Grey photos have one channel, so green and blue read the same byte as red.
        const int g = row.bpp >= 3 ? 1 : 0;
        const int b = row.bpp >= 3 ? 2 : 0;
        EXPECT_EQ(c.r, float(TestPhoto::value(row.row, row.column, 0) / 255.0));
        EXPECT_EQ(c.g, float(TestPhoto::value(row.row, row.column, g) / 255.0));
        EXPECT_EQ(c.b, float(TestPhoto::value(row.row, row.column, b) / 255.0));
    }
}

TEST(RibbonPalette, EveryByteBecomesItsFloatOver255) {
    std::vector<unsigned char> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = static_cast<unsigned char>(i);
    // A 256 × 1 grey photo, one pixel per possible byte value, read as strand 0.
    const RibbonPalette palette(grey.data(), 256, 1, 1);
    for (int i = 0; i < 256; ++i) {
        // Every byte i must map exactly to float(i / 255.0), with no tolerance.
        ASSERT_EQ(palette.at(0, i).r, float(i / 255.0)) << i;
    }
}

TEST(RibbonPalette, NothingToReadIsNotUsable) {
    const unsigned char pixel[4] = {1, 2, 3, 4};
    struct Row {
        const char* note;
        const unsigned char* pixels;
        int width, height, bpp;
    };
    const Row rows[] = {
        {"no pixel buffer (photo missing)", nullptr, 0, 0, 0},
        {"no buffer but a size", nullptr, 1, 1, 4},
        {"no columns", pixel, 0, 1, 4},
        {"no rows", pixel, 1, 0, 4},
        {"no bytes per pixel", pixel, 1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Any missing buffer or zero width, height or depth must make the palette unusable.
        EXPECT_FALSE(RibbonPalette(row.pixels, row.width, row.height, row.bpp).usable());
    }
    // The smallest input that is usable: a single pixel at 4 bytes per pixel.
    EXPECT_TRUE(RibbonPalette(pixel, 1, 1, 4).usable());
}

TEST(RibbonStream, PhotosOfOtherDepthsAndFewerRowsDrawAsTheirLiteralForm) {
    struct Row {
        const char* note;
        int width, height, bpp;
    };
    const Row rows[] = {
        {"24-bit", 13, kStrandCount, 3}, {"grey", 13, 100, 1}, {"10 rows, 32-bit", 13, 10, 4},
        {"10 rows, 24-bit", 13, 10, 3}, {"1 row, grey", 13, 1, 1}, {"one column", 1, kStrandCount, 4},
    };
    // One fixed stroke, smoothed from four points and drawn at offset 11 on each photo.
    const Points p = smoothed({{100, 100}, {140, 130}, {150, 190}, {120, 230}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const TestPhoto photo(row.width, row.height, row.bpp);
        // The reference reads only 4-byte pixels with a row per strand, so each photo is first
        // converted into that form.
        const std::vector<unsigned char> rgba = photo.asLiteralRgba();
        const Calls expected = ribbonref::ribbonCalls(p, 11, {rgba.data(), row.width});
        // The renderer reads the photo at its own depth and row count, yet must still match the
        // reference reading the converted copy.
        EXPECT_EQ(ribbonref::firstDifference(emitted(p, 11, photo.palette()), expected), "");
    }
}

}  // namespace
