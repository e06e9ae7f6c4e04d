// emitRibbon, the stream Mode9::draw hands to OpenGL (segment ends shared by
// their 91 strands), against the tests' literal form (a JPoint, operator+=
// and rotateZ per strand end, the form the benchmarks time beside it): bit
// for bit on the benchmark's own heaviest frame and on the strokes where a
// shortcut would most likely part from the literal arithmetic. Nothing is
// compared within a tolerance.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/Ribbon.h"
#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "bench/BenchWorkload.h"
#include "geometry/JPath.h"
#include "kit/ofImage.h"
#include "tests/support/RibbonReference.h"
#include "tests/support/RibbonSamples.h"

namespace {

using Calls = std::vector<ribbonref::Call>;
using Points = std::deque<JPoint>;

// Pixels of a photo in the only layout the literal form reads: 4 bytes per
// pixel, a row per strand or more.
struct Rgba {
    const unsigned char* pixels;
    int width;
    int height;
};

Calls own(const Points& p, int offset, const Rgba& photo) {
    const RibbonPalette palette(photo.pixels, photo.width, photo.height, 4);
    ribbonref::Recorder sink;
    emitRibbon(p, offset, palette, sink);
    return sink.calls;
}

Calls reference(const Points& p, int offset, const Rgba& photo) {
    return ribbonref::ribbonCalls(p, offset, ribbonref::Photo{photo.pixels, photo.width});
}

using ribbonsamples::smoothed;

class RibbonFastLiteral : public testing::Test {
protected:
    static void SetUpTestSuite() {
        photo_ = new ofImage;
        photo_->loadImage("photos/0.png");
    }
    static void TearDownTestSuite() {
        delete photo_;
        photo_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(photo_->getBytesPerPixel(), 4) << "the benchmarks read data/photos/0.png as RGBA";
        ASSERT_GE(photo_->height, ribbon::kStrandCount);
    }
    static Rgba shipped() { return {photo_->getPixels(), photo_->width, photo_->height}; }

    static ofImage* photo_;
};

ofImage* RibbonFastLiteral::photo_ = nullptr;

TEST_F(RibbonFastLiteral, TheBenchmarkFrameIsTheReferenceFrame) {
    const std::deque<JPath> strokes = bench::worstCaseStrokes();
    const std::deque<int> offsets = bench::worstCaseOffsets();
    ASSERT_EQ(shipped().width, 640) << "the last offset is chosen to wrap on this width";
    ASSERT_GT(offsets.back() + 4 * bench::kPointsPerStroke - 3, shipped().width) << "no column wraps";

    // The reference copies and smooths the strokes itself, so the bench's own
    // preparation of the frame is checked too.
    const Calls expected =
        ribbonref::frameCalls(strokes, offsets, ribbonref::Photo{shipped().pixels, shipped().width});
    const std::vector<Points> prepared = bench::smoothedStrokes(strokes);
    Calls ownFrame;
    for (size_t i = 0; i < prepared.size(); ++i) {
        const Calls o = own(prepared[i], offsets[i], shipped());
        ownFrame.insert(ownFrame.end(), o.begin(), o.end());
    }
    EXPECT_EQ(expected.size(), bench::kFrameVertices + 2 * strokes.size()) << "not the heaviest frame";
    EXPECT_EQ(ribbonref::firstDifference(ownFrame, expected), "");
}

TEST_F(RibbonFastLiteral, TheRenderersStreamIsTheLiteralOne) {
    // A made photo three columns wide: every segment's end 1 wraps or is one
    // column short of it, and neighbouring columns differ in every channel.
    std::vector<unsigned char> narrow;
    for (int row = 0; row < ribbon::kStrandCount; ++row)
        for (int column = 0; column < 3; ++column)
            for (int channel = 0; channel < 4; ++channel)
                narrow.push_back(static_cast<unsigned char>(row * 53 + column * 97 + channel * 29 + 1));
    const Rgba three{narrow.data(), 3, ribbon::kStrandCount};

    std::vector<JPoint> wobble;
    for (int i = 0; i < 50; ++i) wobble.push_back(bench::mouseAt(1000 + 3 * i));

    struct Row {
        const char* note;
        Points points;
        int offset;
        Rgba photo;
    };
    const Row rows[] = {
        {"still mouse mid-drag: coincident smoothed points, heading atan2(0, 0) = 0",
         smoothed({{200, 200}, {200, 200}, {200, 200}, {260, 230}, {260, 230}, {300, 180}}), 5, shipped()},
        {"pressed and never moved: every point the same, every heading 0",
         smoothed({{50, 60}, {50, 60}, {50, 60}}), 0, shipped()},
        {"the first two smoothed points coincide (segment 0 borrows segment 1's heading)",
         {{80, 80}, {80, 80}, {120, 95}, {150, 60}, {170, 70}}, 12, shipped()},
        {"column wraps on the shipped photo's last column", smoothed(wobble), 640 - 40, shipped()},
        {"column wraps every few segments on a narrow photo", smoothed(wobble), 2, three},
        {"an offset many widths on, as a long drag's trimming leaves it", smoothed(wobble), 640 * 9 + 3, shipped()},
        {"straight left, up and down: headings pi and +-pi/2, ends moved backward",
         smoothed({{500, 300}, {400, 300}, {400, 200}, {400, 350}, {250, 350}}), 7, shipped()},
        {"outside the window: negative and far coordinates from a drag off the edge",
         smoothed({{-40, -10}, {-5, 700}, {900, -30}, {1500, 1100}}), 99, shipped()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const Calls expected = reference(row.points, row.offset, row.photo);
        ASSERT_EQ(expected.size(), 2 + (row.points.size() - 1) * 2 * ribbon::kStrandCount);
        EXPECT_EQ(ribbonref::firstDifference(own(row.points, row.offset, row.photo), expected), "");
    }
}

}  // namespace
