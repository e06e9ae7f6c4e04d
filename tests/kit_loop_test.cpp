// The kit's loop steps in a real window under Xvfb: idle steps pace the
// updates by sleeping, display steps switch the screen mode, clear and set the
// pixel projection before the application draws.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "kit/detail/ofLoopState.h"
#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "kit/detail/ofLoopSteps.h"
#include "workload/ProcessUsage.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// The probe records the kit's own stamp of each update and draw, taken as its
// wait ends: a stamp of its own, delayed by a busy scheduler, could make two
// updates look closer than the period the kit waited out.
class LoopProbe : public ofBaseApp {
public:
    std::vector<Clock::time_point> updates;
    std::function<void()> onDraw;
    int draws = 0;

    void update() override { updates.push_back(kit::loop().lastUpdate); }
    void draw() override {
        ++draws;
        if (onDraw) onDraw();
    }
};

// The process's one application, started once; each case gets it with no
// recorded updates, no draw hook and no frame-rate limit.
class Loop : public testing::Test {
protected:
    void SetUp() override {
        static LoopProbe* started = [] {
            testsupport::ensureGlWindow();
            auto* a = new LoopProbe();
            kitStartApp(a);
            return a;
        }();
        app = started;
        ofSetFrameRate(0);
        app->updates.clear();
        app->onDraw = nullptr;
    }
    void TearDown() override {
        ofSetFrameRate(0);
        app->onDraw = nullptr;
    }

    double gapMillis(size_t i) const { return Millis(app->updates.at(i + 1) - app->updates.at(i)).count(); }

    LoopProbe* app = nullptr;
};

using workload::cpuSeconds;

// Upper bounds on time hold for the quickest of a few tries, so that a busy
// machine stalling one of them fails nothing.
double quickestMillis(int tries, const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < tries; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        best = std::fmin(best, Millis(Clock::now() - start).count());
    }
    return best;
}

TEST_F(Loop, SixtyFramesASecondPutsAtLeast16MsBetweenUpdates) {
    // Every gap of at least five is the period or more; the upper bound
    // holds for the quickest of up to 40, so that a busy machine making some
    // late fails nothing.
    ofSetFrameRate(60);
    kitIdle();
    kitIdle();
    double shortest = gapMillis(0);
    EXPECT_GE(shortest, 16.0) << "gap 0";
    for (size_t i = 1; i < 40 && (i < 5 || shortest >= 33.0); ++i) {
        kitIdle();
        EXPECT_GE(gapMillis(i), 16.0) << "gap " << i;
        shortest = std::fmin(shortest, gapMillis(i));
    }
    EXPECT_LT(shortest, 33.0) << "the period is 1000/60 ms, not longer";
}

TEST_F(Loop, PeriodPerFrameRate) {
    // The period is 1000 / rate milliseconds truncated to whole milliseconds.
    // A sleep never ends early, so every gap is at least the period; and one
    // of a few gaps comes within half a millisecond of it, which a period
    // rounded up (17 ms at 60 fps) or kept fractional (16.67 ms) never does.
    // A busy machine may make any one gap late, not all of them.
    const struct {
        int rate;
        double periodMillis;
        const char* guards;
    } cases[] = {
        {60, 16.0, "the sketch's rate: 16.67 truncated, not rounded to 17"},
        {30, 33.0, "1000/30 truncated"},
        {7, 142.0, "142.86 truncated, not rounded to 143"},
        {200, 5.0, "a short period"},
        {1000, 1.0, "the shortest period"},
    };
    constexpr int kMostGaps = 120;
    constexpr double kNear = 0.5;
    for (const auto& c : cases) {
        ofSetFrameRate(c.rate);
        kitIdle();
        app->updates.clear();
        kitIdle();
        double quickest = 1e9;
        for (int i = 0; i < kMostGaps && quickest >= c.periodMillis + kNear; ++i) {
            kitIdle();
            const double gap = gapMillis(app->updates.size() - 2);
            EXPECT_GE(gap, c.periodMillis) << c.rate << " fps: " << c.guards;
            quickest = std::fmin(quickest, gap);
        }
        EXPECT_LT(quickest, c.periodMillis + kNear) << c.rate << " fps: " << c.guards;
    }
}

TEST_F(Loop, RateBelowOneMeansNoWait) {
    for (int rate : {0, -1, -60}) {
        ofSetFrameRate(rate);
        app->updates.clear();
        constexpr int kTries = 10;
        const double took = quickestMillis(kTries, [] {
            for (int i = 0; i < 10; ++i) kitIdle();
        });
        // Ten waits of a 16 ms period would take 160 ms.
        EXPECT_LT(took, 80.0) << "rate " << rate;
        EXPECT_EQ(app->updates.size(), kTries * 10u);
    }
}

TEST_F(Loop, WaitCountsFromTheLastUpdate) {
    // Time spent elsewhere since the last update is not waited for again.
    ofSetFrameRate(60);
    double quickest = 1e9;
    for (int i = 0; i < 10 && quickest >= 12.0; ++i) {
        kitIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const Clock::time_point before = Clock::now();
        kitIdle();
        quickest = std::fmin(quickest, Millis(Clock::now() - before).count());
    }
    EXPECT_LT(quickest, 12.0) << "a whole period was waited again";
}

TEST_F(Loop, PacedIdleStepsSleepRatherThanSpin) {
    ofSetFrameRate(60);
    kitIdle();
    const double cpuStart = cpuSeconds();
    const Clock::time_point wallStart = Clock::now();
    for (int i = 0; i < 15; ++i) kitIdle();
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double cpu = cpuSeconds() - cpuStart;
    EXPECT_GE(wall, 15 * 0.016);
    // A busy wait would burn about as much processor time as wall time.
    EXPECT_LT(cpu, 0.2 * wall) << "cpu " << cpu << " s over " << wall << " s";
}

TEST_F(Loop, FramesComeAtLeastAPeriodApartEvenWhenTheirUpdatesDoNot) {
    // A frame held up after its update, then a prompt one: the display step
    // itself keeps the two draws a period apart. Without a rate it never waits.
    const struct {
        int rate;
        bool paced;
    } cases[] = {{60, true}, {0, false}};
    for (const auto& c : cases) {
        ofSetFrameRate(c.rate);
        double shortest = 1e9;
        // Unpaced, the quickest gap of up to ten rounds: a busy machine may
        // stall any one of them.
        for (int round = 0; round < (c.paced ? 1 : 10) && shortest >= 16.0; ++round) {
            std::vector<Clock::time_point> draws;
            app->onDraw = [&draws] { draws.push_back(kit::loop().lastDraw); };
            kitIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kitDisplay();
            kitIdle();
            kitDisplay();
            kitDisplay();
            ASSERT_EQ(draws.size(), 3u);
            for (size_t i = 0; i + 1 < draws.size(); ++i) {
                const double gap = Millis(draws[i + 1] - draws[i]).count();
                shortest = std::fmin(shortest, gap);
                if (c.paced) {
                    EXPECT_GE(gap, 16.0) << "draws " << i << " and " << i + 1;
                }
            }
        }
        if (!c.paced) {
            EXPECT_LT(shortest, 16.0) << "rate 0 waited between draws";
        }
        app->onDraw = nullptr;
    }
}

TEST_F(Loop, PendingScreenModeChangeIsAppliedOnceAtTheNextFrame) {
    const bool start = ofIsFullscreen();
    ofToggleFullscreen();
    EXPECT_EQ(ofIsFullscreen(), start) << "nothing changes before the display step";
    kitDisplay();
    EXPECT_EQ(ofIsFullscreen(), !start);
    kitDisplay();
    EXPECT_EQ(ofIsFullscreen(), !start) << "the change is applied once, not at every frame";
    ofToggleFullscreen();
    ofToggleFullscreen();
    kitDisplay();
    EXPECT_EQ(ofIsFullscreen(), !start) << "two toggles before a frame swap there and back";
    ofToggleFullscreen();
    kitDisplay();
    EXPECT_EQ(ofIsFullscreen(), start) << "and back";
}

TEST_F(Loop, DisplayClearsToTheBackgroundBeforeDrawing) {
    const struct {
        int r, g, b;
    } colours[] = {{0, 0, 0}, {10, 200, 60}, {255, 255, 255}, {1, 2, 3}};
    const ofColorf kept = ofGetBackground();
    for (const auto& c : colours) {
        ofBackground(c.r, c.g, c.b);
        // Paint the back buffer another colour so that only a clear makes
        // the background appear.
        glClearColor(0.5f, 0.25f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<unsigned char> seen;
        int w = 0;
        int h = 0;
        app->onDraw = [&] {
            w = ofGetWidth();
            h = ofGetHeight();
            glReadBuffer(GL_BACK);
            const int spots[][2] = {{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {0, h - 1}, {w - 1, 0}};
            for (const auto& s : spots) {
                unsigned char px[4] = {};
                glReadPixels(s[0], s[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
                seen.insert(seen.end(), px, px + 3);
            }
        };
        const int drawsBefore = app->draws;
        kitDisplay();
        EXPECT_EQ(app->draws, drawsBefore + 1);
        ASSERT_EQ(seen.size(), 15u);
        for (size_t i = 0; i < seen.size(); i += 3) {
            // 8-bit channels: the clear colour is exact to one step.
            EXPECT_NEAR(seen[i], c.r, 1) << "spot " << i / 3;
            EXPECT_NEAR(seen[i + 1], c.g, 1) << "spot " << i / 3;
            EXPECT_NEAR(seen[i + 2], c.b, 1) << "spot " << i / 3;
        }
    }
    ofBackground(static_cast<int>(std::lround(kept.r * 255)), static_cast<int>(std::lround(kept.g * 255)),
                 static_cast<int>(std::lround(kept.b * 255)));
}

// Window coordinates of the given points under the projection the display
// step sets, captured from inside the application's draw.
std::vector<testsupport::FeedbackVertex> projectInFrame(LoopProbe* app, const std::vector<std::array<float, 3>>& points) {
    std::vector<testsupport::FeedbackVertex> out;
    app->onDraw = [&] {
        const auto primitives = testsupport::captureFeedback([&] {
            glBegin(GL_POINTS);
                for (const auto& p : points) glVertex3f(p[0], p[1], p[2]);
            glEnd();
        });
        for (const auto& prim : primitives) {
            if (prim.kind == testsupport::FeedbackPrimitive::Point) out.push_back(prim.vertices[0]);
        }
    };
    kitDisplay();
    app->onDraw = nullptr;
    return out;
}

// Window y grows upwards from the bottom; the kit's pixels grow downwards.
constexpr float kPixelTolerance = 0.01f;

TEST_F(Loop, ScreenPlaneMapsToWindowPixelsFromTheTopLeft) {
    const float w = static_cast<float>(ofGetWidth());
    const float h = static_cast<float>(ofGetHeight());
    const std::vector<std::array<float, 3>> points = {
        {0.5f, 0.5f, 0.0f},          // the top-left pixel's centre
        {w / 2, h / 2, 0.0f},        // the centre
        {10.0f, h - 10.0f, 0.0f},    // near the bottom-left
        {w - 10.0f, 10.0f, 0.0f},    // near the top-right
        {123.25f, 456.75f, 0.0f},    // fractions survive
    };
    const auto seen = projectInFrame(app, points);
    ASSERT_EQ(seen.size(), points.size()) << "a point on the screen plane was clipped";
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(seen[i].x, points[i][0], kPixelTolerance) << "point " << i;
        EXPECT_NEAR(testsupport::topDownY(seen[i].y), points[i][1], kPixelTolerance) << "point " << i;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], ofGetWidth());
    EXPECT_EQ(viewport[3], ofGetHeight());
}

TEST_F(Loop, ProjectionFollowsAReshape) {
    const int w = ofGetWidth();
    const int h = ofGetHeight();
    kitReshape(640, 480);
    const auto seen = projectInFrame(app, {{600.0f, 20.0f, 0.0f}, {20.0f, 460.0f, 0.0f}});
    kitReshape(w, h);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 600.0f, kPixelTolerance);
    EXPECT_NEAR(seen[0].y, 460.0f, kPixelTolerance) << "y counted from the new height";
    EXPECT_NEAR(seen[1].x, 20.0f, kPixelTolerance);
    EXPECT_NEAR(seen[1].y, 20.0f, kPixelTolerance);
}

TEST_F(Loop, PointsAFewHundredPixelsOffThePlaneStayInView) {
    const float cx = ofGetWidth() / 2.0f;
    const float cy = ofGetHeight() / 2.0f;
    const std::vector<std::array<float, 3>> points = {
        {cx + 20.0f, cy + 10.0f, 300.0f},
        {cx + 20.0f, cy + 10.0f, -300.0f},
        {cx - 15.0f, cy - 25.0f, 200.0f},
        {cx - 15.0f, cy - 25.0f, -200.0f},
    };
    const auto seen = projectInFrame(app, points);
    ASSERT_EQ(seen.size(), points.size()) << "a vertex off the screen plane was clipped";
    for (size_t i = 0; i < points.size(); ++i) {
        // Whether the view is orthographic or in perspective about the
        // centre, the point stays on its ray from the centre, same side.
        const double dx = points[i][0] - cx;
        const double dy = points[i][1] - cy;
        const double sx = seen[i].x - cx;
        const double sy = testsupport::topDownY(seen[i].y) - cy;
        EXPECT_NEAR(dx * sy - dy * sx, 0.0, 0.05 * std::hypot(sx, sy)) << "point " << i;
        EXPECT_GT(dx * sx + dy * sy, 0.0) << "point " << i;
        EXPECT_GE(seen[i].z, 0.0f) << "point " << i;
        EXPECT_LE(seen[i].z, 1.0f) << "point " << i;
    }
}

}  // namespace
