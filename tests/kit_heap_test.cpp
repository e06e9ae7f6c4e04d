// The kit's start-up keeps the memory the software OpenGL driver needs for a
// frame: once the heaviest frame has been drawn, drawing it again faults
// (almost) no page in. With glibc's defaults the driver's scratch memory goes
// back to the kernel after each frame and every frame faults thousands of
// pages in again. The frame is the sketch's own, drawn by Mode9 in the tests'
// real window and finished with glFinish, so that the driver's rasterizing
// threads are done with it too.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "app/Mode9.h"
#include "kit/detail/ofAddressSanitizer.h"
#include "tests/support/GlWindow.h"
#include "workload/HeaviestFrame.h"
#include "workload/ProcessUsage.h"

namespace {

TEST(KitHeap, TheHeaviestFrameDrawnAgainFaultsNoPagesIn) {
#ifdef KIT_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer's allocator is its own; the kit's setting is glibc's";
#endif
    testsupport::ensureGlWindow();
    testsupport::useScreenProjection();
    Mode9 mode;
    ASSERT_NE(mode.photo.getPixels(), nullptr) << "data/photos/0.png, run from the repository root";
    mode.paths = workload::worstCaseStrokes();
    mode.colorOffsets = workload::worstCaseOffsets();
    const auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mode.draw();
        glFinish();
    };
    // The first frames make the heap as large as a frame needs.
    for (int i = 0; i < 3; ++i) frame();
    constexpr int kFrames = 5;
    const long before = workload::minorFaults();
    for (int i = 0; i < kFrames; ++i) frame();
    const double perFrame = double(workload::minorFaults() - before) / kFrames;
    // A frame's smoothed copies and the driver's small blocks may still map
    // a page now and then; a returned heap costs thousands.
    EXPECT_LT(perFrame, 50.0);
    std::printf("[ info ] %.1f minor page faults a frame\n", perFrame);
}

}  // namespace
