// The application frame: the real testApp, started by the kit in a real
// window under Xvfb and driven through the kit's own GLUT callbacks, with a
// mode that writes down every call in place of Mode9. The process starts one
// application, so cases that need a fresh one run as death tests, which
// re-execute this binary.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <GL/freeglut.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Mode.h"
#include "app/Mode9.h"
#include "app/testApp.h"
#include "geometry/JPoint.h"
#include "kit/detail/ofLoopState.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "kit/detail/ofLoopSteps.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GlWindow.h"
#include "tests/support/JPointPrinter.h"
#include "tests/support/KitApp.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Writes down each call; a drag with the position the mode reads through
// currentApp, as Mode9 does.
class RecordingMode : public Mode {
public:
    std::vector<std::string> calls;
    std::function<void()> onDraw;

    void update() override { calls.push_back("update"); }
    void draw() override {
        calls.push_back("draw");
        if (onDraw) onDraw();
    }
    void mousePressed() override { calls.push_back("pressed"); }
    void mouseReleased() override { calls.push_back("released"); }
    void mouseDragged() override {
        const JPoint p = currentApp->mousePoint();
        std::ostringstream s;
        s << "dragged " << p.x << ", " << p.y << ", " << p.z;
        calls.push_back(s.str());
    }
    void clear() override { calls.push_back("clear"); }
    void spare() override { calls.push_back("spare"); }
    void reset() override { calls.push_back("reset"); }

    // Calls since the last take, leaving out frames and updates.
    std::vector<std::string> take() { return testsupport::takeCalls(calls); }
};

using testsupport::expectChild;
using testsupport::startKitApp;
using testsupport::tell;

// Puts a recorder where set-up put its Mode9 (currentMode stays 0).
RecordingMode* replaceMode(testApp* app) {
    auto* mode = new RecordingMode();
    delete app->modes[0];
    app->modes[0] = mode;
    return mode;
}

std::string describe(const std::vector<std::string>& calls) {
    std::string out = "[";
    for (size_t i = 0; i < calls.size(); ++i) out += (i ? ", " : "") + calls[i];
    return out + "]";
}

// The process's one application, past its first frame, with a fresh
// recorder and no button held for every case.
class Frame : public testing::Test {
protected:
    void SetUp() override {
        static testApp* started = startKitApp(new testApp());
        app = started;
        if (!kitFrameDisplayed()) kitDisplay();
        if (app->mouseDown) kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
        mode = replaceMode(app);
    }

    testApp* app = nullptr;
    RecordingMode* mode = nullptr;
};

void startUp() {
    testApp* app = startKitApp(new testApp());
    std::ostringstream s;
    s << "modes " << app->modes.size() << ", Mode9 " << (dynamic_cast<Mode9*>(app->modes.at(0)) != nullptr)
      << ", currentMode " << app->currentMode << ", ready " << app->ready << ", mouseDown " << app->mouseDown
      << ", currentApp is the app " << (currentApp == app) << ";\n";
    s << "recent:";
    for (const JPoint& p : app->recentMouse) s << " (" << p.x << ", " << p.y << ", " << p.z << ")";
    s << ";\n";
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    const ofColorf bg = ofGetBackground();
    s << "blend " << static_cast<bool>(glIsEnabled(GL_BLEND)) << " " << (src == GL_SRC_ALPHA) << " "
      << (dst == GL_ONE_MINUS_SRC_ALPHA) << ", smoothing " << ofGetSmoothing() << ", background " << bg.r
      << " " << bg.g << " " << bg.b << ";\n";
    s << "full screen before the first frame " << ofIsFullscreen();
    kitDisplay();
    s << ", after it " << ofIsFullscreen();
    kitDisplay();
    s << ", after the second " << ofIsFullscreen() << ";\n";
    tell(s.str());
    std::exit(0);
}

TEST(FrameDeathTest, SetUpAndTheFirstUpdate) {
    // The update that follows set-up records (0, 0): no mouse event yet.
    expectChild(startUp, 0,
                HasSubstr("modes 1, Mode9 1, currentMode 0, ready 1, mouseDown 0, currentApp is the app 1;\n"
                          "recent: (0, 0, 0);\n"
                          "blend 1 1 1, smoothing 1, background 0 0 0;\n"
                          "full screen before the first frame 0, after it 1, after the second 1;\n"));
}

void pressBeforeTheFirstFrame() {
    testApp* app = startKitApp(new testApp());
    RecordingMode* mode = replaceMode(app);
    testsupport::ChildReport seen;
    const auto report = [&](const char* when) {
        seen.add(std::string(when) + ": mode saw " + describe(mode->take()) + ", mouseDown " +
                 std::to_string(app->mouseDown) + ", mouse " + std::to_string(app->mouseX) + ", " +
                 std::to_string(app->mouseY));
    };
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
    kitMotion(30, 40);
    report("before the frame");
    kitDisplay();
    // The same press goes on: its motion and release come after the frame.
    kitMotion(50, 60);
    kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 50, 60);
    report("after the frame");
    seen.endChild();
}

TEST(FrameDeathTest, PressBeforeTheFirstFrameNeverReachesTheMode) {
    expectChild(pressBeforeTheFirstFrame, 0,
                HasSubstr("before the frame: mode saw [], mouseDown 0, mouse 0, 0;\n"
                          "after the frame: mode saw [], mouseDown 0, mouse 50, 60;\n"));
}

// An application that says on standard error what the kit does to it at the
// end of the process.
class TellingApp : public testApp {
public:
    void keyPressed(int key) override {
        tell("[key " + std::to_string(key) + "]");
        testApp::keyPressed(key);
    }
    void exit() override {
        auto* mode = static_cast<RecordingMode*>(modes[0]);
        tell("[exit: mode saw " + describe(mode->take()) + ", mouseDown " + std::to_string(mouseDown) + "]");
    }
    ~TellingApp() override { tell("[deleted]"); }
};

void escWhileDragging() {
    testApp* app = startKitApp(new TellingApp());
    RecordingMode* mode = replaceMode(app);
    kitDisplay();
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 3, 4);
    mode->take();
    kitKeyboard(27, 3, 4);
    tell("[Esc returned]");
    std::exit(3);
}

TEST(FrameDeathTest, EscEndsTheProcessWithoutTouchingTheMode) {
    expectChild(escWhileDragging, 0,
                testing::AllOf(HasSubstr("[key 27][exit: mode saw [], mouseDown 1][deleted]"),
                               testing::Not(HasSubstr("returned"))));
}

// The sketch as it starts: its set-up asks for 60 frames a second, which the
// kit turns into 16 ms (1000/60 truncated) between updates. Started without
// startKitApp, which lifts the limit for the other cases. As in the kit's own
// test, every gap is at least the period and one of up to 120 comes within
// half a millisecond of it, which neither 17 ms nor 16.67 ms would. The gaps are
// taken between the kit's own stamps, as there: a clock read of the test's,
// delayed by a busy scheduler, could make two updates look closer.
class TimedApp : public testApp {
public:
    std::vector<std::chrono::steady_clock::time_point> updates;
    void update() override {
        updates.push_back(kit::loop().lastUpdate);
        testApp::update();
    }
};

void pacedUpdates() {
    testsupport::ensureGlWindow();
    auto* app = new TimedApp();
    kitStartApp(app);
    kitIdle();
    bool allAtLeast16 = true;
    double quickest = 1e9;
    for (int i = 0; i < 120 && quickest >= 16.5; ++i) {
        kitIdle();
        const auto& t = app->updates;
        const double gap = std::chrono::duration<double, std::milli>(t.back() - t[t.size() - 2]).count();
        allAtLeast16 = allAtLeast16 && gap >= 16.0;
        quickest = std::fmin(quickest, gap);
    }
    testsupport::ChildReport seen;
    seen.add("every gap at least 16 ms " + std::to_string(allAtLeast16));
    seen.add("one within half a millisecond of 16 ms " + std::to_string(quickest < 16.5));
    seen.add("(the quickest " + std::to_string(quickest) + " ms)");
    seen.endChild();
}

TEST(FrameDeathTest, TheSketchPacesItsUpdates16MsApart) {
    expectChild(pacedUpdates, 0,
                HasSubstr("every gap at least 16 ms 1;\n"
                          "one within half a millisecond of 16 ms 1;\n"));
}

struct ButtonCase {
    int button;
    const char* name;
};

const ButtonCase kButtons[] = {
    {GLUT_LEFT_BUTTON, "left"}, {GLUT_MIDDLE_BUTTON, "middle"}, {GLUT_RIGHT_BUTTON, "right"}};

TEST_F(Frame, DragForwardedOnlyWhileDownForEveryButton) {
    for (const ButtonCase& b : kButtons) {
        SCOPED_TRACE(b.name);
        kitMotion(1, 2);  // no press yet
        kitPassiveMotion(3, 4);
        EXPECT_THAT(mode->take(), IsEmpty());
        EXPECT_FALSE(app->mouseDown);

        kitMouse(b.button, GLUT_DOWN, 10, 20);
        EXPECT_TRUE(app->mouseDown);
        kitMotion(11, 22);
        kitMotion(12, 24);
        kitMouse(b.button, GLUT_UP, 12, 24);
        EXPECT_FALSE(app->mouseDown);
        EXPECT_THAT(mode->take(), ElementsAre("pressed", "dragged 11, 22, 0", "dragged 12, 24, 0", "released"));

        // After the release: neither drags nor a second release get through.
        kitMotion(13, 26);
        kitMouse(b.button, GLUT_UP, 13, 26);
        EXPECT_THAT(mode->take(), IsEmpty());
    }
}

TEST_F(Frame, SecondButtonStartsAnotherStrokeAndTheFirstReleaseEndsIt) {
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    kitMotion(2, 2);
    kitMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 3, 3);
    kitMotion(4, 4);
    EXPECT_THAT(mode->take(), ElementsAre("pressed", "dragged 2, 2, 0", "pressed", "dragged 4, 4, 0"));
    kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5);
    EXPECT_THAT(mode->take(), ElementsAre("released"));
    // The right button is still held, but forwarding has ended.
    kitMotion(6, 6);
    kitMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 7, 7);
    EXPECT_THAT(mode->take(), IsEmpty());
    EXPECT_FALSE(app->mouseDown);
}

struct ClearKeyCase {
    unsigned char key;
    bool togglesFullscreen;
    const char* name;
};

const ClearKeyCase kClearKeys[] = {{' ', false, "space"}, {'f', true, "f"}};

TEST_F(Frame, ClearKeyEndsAHeldDragBeforeClearing) {
    for (const ClearKeyCase& c : kClearKeys) {
        SCOPED_TRACE(c.name);
        const bool fullscreen = ofIsFullscreen();
        kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
        kitMotion(20, 20);
        mode->take();
        kitKeyboard(c.key, 20, 20);
        EXPECT_THAT(mode->take(), ElementsAre("released", "clear"));
        EXPECT_FALSE(app->mouseDown);
        // The rest of that press reaches nothing: no drag, no release.
        kitMotion(30, 30);
        kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 30, 30);
        EXPECT_THAT(mode->take(), IsEmpty());
        // "f" asks for the switch; it happens at the next frame.
        EXPECT_EQ(ofIsFullscreen(), fullscreen);
        kitDisplay();
        EXPECT_EQ(ofIsFullscreen(), c.togglesFullscreen ? !fullscreen : fullscreen);
        // A drag is forwarded again after the next press.
        kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 40, 40);
        kitMotion(41, 41);
        kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 41, 41);
        EXPECT_THAT(mode->take(), ElementsAre("pressed", "dragged 41, 41, 0", "released"));
        if (c.togglesFullscreen) {
            kitKeyboard('f', 0, 0);
            kitDisplay();
            mode->take();
        }
    }
}

TEST_F(Frame, ClearKeyWithoutAHeldButtonOnlyClears) {
    for (const ClearKeyCase& c : kClearKeys) {
        SCOPED_TRACE(c.name);
        const bool fullscreen = ofIsFullscreen();
        kitKeyboard(c.key, 0, 0);
        EXPECT_THAT(mode->take(), ElementsAre("clear"));
        EXPECT_FALSE(app->mouseDown);
        kitDisplay();
        EXPECT_EQ(ofIsFullscreen(), c.togglesFullscreen ? !fullscreen : fullscreen);
        if (c.togglesFullscreen) {
            kitKeyboard('f', 0, 0);
            kitDisplay();
            mode->take();
        }
    }
}

TEST_F(Frame, OtherKeysChangeNothing) {
    const struct {
        std::function<void()> press;
        const char* guards;
    } cases[] = {
        {[] { kitKeyboard('F', 0, 0); }, "\"F\" (70) is not \"f\""},
        {[] { kitKeyboard('a', 0, 0); }, "an ordinary letter"},
        {[] { kitKeyboard(0, 0, 0); }, "NUL"},
        {[] { kitKeyboard(255, 0, 0); }, "the largest byte"},
        {[] { kitKeyboardUp(' ', 0, 0); }, "releasing space is not pressing it"},
        {[] { kitKeyboardUp('f', 0, 0); }, "releasing f is not pressing it"},
        {[] { kitSpecial(GLUT_KEY_F1, 0, 0); }, "a function key"},
        {[] { kitSpecial(GLUT_KEY_LEFT, 0, 0); }, "an arrow (GLUT's 100, not \"f\")"},
        {[] { kitSpecial(32, 0, 0); }, "a special key numbered like space"},
        {[] { kitSpecial(102, 0, 0); }, "a special key numbered like f (GLUT_KEY_RIGHT)"},
    };
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 5);
    mode->take();
    const bool fullscreen = ofIsFullscreen();
    for (const auto& c : cases) {
        c.press();
        kitDisplay();
        EXPECT_THAT(mode->take(), IsEmpty()) << c.guards;
        EXPECT_TRUE(app->mouseDown) << c.guards;
        EXPECT_EQ(ofIsFullscreen(), fullscreen) << c.guards;
    }
    kitMotion(6, 6);
    EXPECT_THAT(mode->take(), ElementsAre("dragged 6, 6, 0")) << "the drag goes on";
}

TEST_F(Frame, RecentPositionsKeepTheLast20OldestFirst) {
    for (int i = 0; i < 25; ++i) {
        kitPassiveMotion(i, 100 + 2 * i);
        kitIdle();
    }
    ASSERT_EQ(app->recentMouse.size(), testApp::kRecentPositions);
    ASSERT_EQ(app->recentMouse.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        const int i = 5 + k;
        EXPECT_TRUE(pointsEqual(app->recentMouse[k], JPoint(float(i), float(100 + 2 * i), 0.0f))) << "entry " << k;
    }
    // Each update goes on to the mode.
    int updates = 0;
    for (const std::string& c : mode->calls) updates += c == "update";
    EXPECT_EQ(updates, 25);
}

TEST_F(Frame, MouseIsStillTable) {
    const struct {
        std::deque<JPoint> recent;
        bool still;
        const char* guards;
    } cases[] = {
        {{}, true, "nothing recorded"},
        {{JPoint(3, 4)}, true, "one position"},
        {std::deque<JPoint>(20, JPoint(3, 4)), true, "all twenty equal"},
        {{JPoint(3, 4), JPoint(3, 4), JPoint(3, 5)}, false, "the newest differs"},
        {{JPoint(0, 0), JPoint(1, 0), JPoint(1, 0)}, false, "only the oldest differs from the rest"},
        {{JPoint(1, 1), JPoint(2, 2), JPoint(1, 1)}, false, "a move and back"},
        {{JPoint(4, 4), JPoint(4, std::nextafter(4.0f, 5.0f))}, false, "one float step still counts"},
    };
    const std::deque<JPoint> kept = app->recentMouse;
    for (const auto& c : cases) {
        app->recentMouse = c.recent;
        EXPECT_EQ(app->mouseIsStill(), c.still) << c.guards;
    }
    app->recentMouse = kept;
}

TEST_F(Frame, MouseIsStillFollowsTheUpdates) {
    kitPassiveMotion(7, 8);
    for (int i = 0; i < 20; ++i) kitIdle();
    EXPECT_TRUE(app->mouseIsStill());
    kitPassiveMotion(7, 9);
    kitIdle();
    EXPECT_FALSE(app->mouseIsStill());
    for (int i = 0; i < 18; ++i) kitIdle();
    EXPECT_FALSE(app->mouseIsStill()) << "the moved-from position is still the oldest of the twenty";
    kitIdle();
    EXPECT_TRUE(app->mouseIsStill()) << "twenty updates at the new position";
}

TEST_F(Frame, DrawSetsItsStateThenDrawsTheMode) {
    GLfloat colour[4] = {};
    bool lineSmooth = false;
    bool fill = true;
    mode->onDraw = [&] {
        glGetFloatv(GL_CURRENT_COLOR, colour);
        lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
        fill = ofGetFill();
    };
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    glDisable(GL_LINE_SMOOTH);
    ofFill();
    kitDisplay();
    EXPECT_THAT(mode->calls, ElementsAre("draw"));
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    EXPECT_TRUE(lineSmooth);
    EXPECT_FALSE(fill);
}

TEST_F(Frame, NothingReachesTheModeUntilReady) {
    app->ready = false;
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    const bool downWhileNotReady = app->mouseDown;
    kitMotion(2, 2);
    kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 2, 2);
    kitKeyboard(' ', 0, 0);
    kitIdle();
    kitDisplay();
    const JPoint recorded = app->recentMouse.back();
    app->ready = true;
    EXPECT_THAT(mode->calls, IsEmpty());
    EXPECT_TRUE(downWhileNotReady) << "a press sets mouseDown in every case";
    EXPECT_FALSE(app->mouseDown);
    EXPECT_TRUE(pointsEqual(recorded, JPoint(2, 2))) << "updates record the pointer whether or not ready";
}

TEST(ModeBase, ZeroFillStoresZerosInRange) {
    Mode mode;
    int values[5] = {7, 7, 7, 7, 7};
    mode.zeroFill(values, 3);
    EXPECT_THAT(values, ElementsAre(0, 0, 0, 7, 7)) << "only the first count values";
    mode.zeroFill(values + 3, 0);
    mode.zeroFill(values + 3, -4);
    EXPECT_THAT(values, ElementsAre(0, 0, 0, 7, 7)) << "nothing for a count of 0 or below";
    mode.zeroFill(values, 5);
    EXPECT_THAT(values, ElementsAre(0, 0, 0, 0, 0));
}

}  // namespace
