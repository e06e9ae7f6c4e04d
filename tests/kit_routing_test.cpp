// The kit's input routing, driven through the same callbacks GLUT calls, into
// an application that writes down every call it gets and where the pointer
// was stored at that moment. A real window under Xvfb; the process starts one
// application, so cases that need a fresh one run as death tests, which
// re-execute this binary.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <GL/freeglut.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofConstants.h"
#include "kit/detail/ofLoopSteps.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/KitApp.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class RecordingApp : public ofBaseApp {
public:
    std::vector<std::string> calls;

    void setup() override { note("setup"); }
    void update() override { note("update"); }
    void draw() override { note("draw"); }
    void exit() override { note("exit"); }
    void windowResized(int w, int h) override { note("windowResized(" + args(w, h) + ")"); }
    void keyPressed(int key) override { note("keyPressed(" + std::to_string(key) + ")"); }
    void keyReleased(int key) override { note("keyReleased(" + std::to_string(key) + ")"); }
    void mouseMoved(int x, int y) override { note("mouseMoved(" + args(x, y) + ")" + at()); }
    void mouseDragged(int x, int y, int button) override {
        note("mouseDragged(" + args(x, y) + ", " + std::to_string(button) + ")" + at());
    }
    void mousePressed(int x, int y, int button) override {
        note("mousePressed(" + args(x, y) + ", " + std::to_string(button) + ")" + at());
    }
    void mouseReleased() override { note("mouseReleased()" + at()); }
    void mouseReleased(int x, int y, int button) override {
        note("mouseReleased(" + args(x, y) + ", " + std::to_string(button) + ")" + at());
    }

    // Calls since the last take, draws left out unless asked for.
    std::vector<std::string> take() { return testsupport::takeCalls(calls); }

protected:
    virtual void note(const std::string& call) { calls.push_back(call); }

private:
    static std::string args(int a, int b) { return std::to_string(a) + ", " + std::to_string(b); }
    std::string at() const { return " at " + args(mouseX, mouseY); }
};

using testsupport::expectChild;
using testsupport::startKitApp;
using testsupport::tell;

// The process's one application, started on first use and past its first
// frame, so that mouse input is routed.
RecordingApp& routedApp() {
    static RecordingApp* app = [] {
        RecordingApp* a = startKitApp(new RecordingApp());
        kitDisplay();
        return a;
    }();
    app->calls.clear();
    return *app;
}

struct KeyCase {
    int glut;
    int expected;
    const char* guards;
};

TEST(KitKeys, CharactersPassUnchanged) {
    const KeyCase cases[] = {
        {0, 0, "NUL stays 0"},
        {' ', 32, "space"},
        {'f', 102, "lower case f"},
        {'F', 70, "upper case F is a key of its own"},
        {27, OF_KEY_ESC, "Esc"},
        {127, 127, "delete"},
        {200, 200, "bytes above 127 are not sign-extended"},
        {255, 255, "the largest byte"},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(kitKeyFromGlut(static_cast<unsigned char>(c.glut)), c.expected) << c.guards;
    }
}

TEST(KitKeys, SpecialKeysAreShiftedAbove255) {
    const KeyCase cases[] = {
        {GLUT_KEY_F1, 257, "F1, GLUT's 1"},
        {GLUT_KEY_F12, 268, "F12"},
        {GLUT_KEY_LEFT, 356, "left arrow, GLUT's 100"},
        {GLUT_KEY_UP, 357, "up arrow"},
        {GLUT_KEY_RIGHT, 358, "right arrow"},
        {GLUT_KEY_DOWN, 359, "down arrow"},
        {GLUT_KEY_PAGE_UP, 360, "page up"},
        {GLUT_KEY_HOME, 362, "home"},
        {GLUT_KEY_INSERT, 364, "insert"},
        {27, 283, "a special code equal to Esc's is not Esc"},
        {32, 288, "nor one equal to space's"},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(kitKeyFromGlutSpecial(c.glut), c.expected) << c.guards;
}

// Mouse calls before the first frame reach nothing and store no position;
// keys are not held back. Runs in a fresh process.
void inputBeforeTheFirstFrame() {
    RecordingApp* app = startKitApp(new RecordingApp());
    testsupport::ChildReport seen;
    const auto report = [&](const char* when) {
        std::string entry = std::string(when) + ":";
        for (const std::string& c : app->take()) entry += " [" + c + "]";
        seen.add(entry + " mouse " + std::to_string(app->mouseX) + ", " + std::to_string(app->mouseY));
    };
    report("start");
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 20);
    kitMotion(30, 40);
    kitPassiveMotion(50, 60);
    kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 30, 40);
    report("mouse before frame");
    kitKeyboard('a', 1, 2);
    kitSpecial(GLUT_KEY_LEFT, 1, 2);
    report("keys before frame");
    kitDisplay();
    report("first frame");
    kitMotion(70, 80);
    kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 70, 80);
    report("after frame");
    seen.endChild();
}

TEST(KitRoutingDeathTest, MouseBeforeTheFirstFrameIsDropped) {
    expectChild(inputBeforeTheFirstFrame, 0,
                HasSubstr("start: [setup] mouse 0, 0;\n"
                          "mouse before frame: mouse 0, 0;\n"
                          "keys before frame: [keyPressed(97)] [keyPressed(356)] mouse 0, 0;\n"
                          "first frame: mouse 0, 0;\n"
                          "after frame: [mouseDragged(70, 80, 0) at 70, 80] "
                          "[mouseReleased(70, 80, 0) at 70, 80] [mouseReleased() at 70, 80] mouse 70, 80;\n"));
}

TEST(KitRouting, PressMotionReleaseForEveryButton) {
    const struct {
        int button;
        const char* name;
    } buttons[] = {{GLUT_LEFT_BUTTON, "left"}, {GLUT_MIDDLE_BUTTON, "middle"}, {GLUT_RIGHT_BUTTON, "right"}};
    RecordingApp& app = routedApp();
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const std::string n = std::to_string(b.button);
        kitPassiveMotion(5, 6);
        kitMouse(b.button, GLUT_DOWN, 10, 20);
        kitMotion(15, 25);
        kitMotion(16, 27);
        kitMouse(b.button, GLUT_UP, 17, 28);
        kitPassiveMotion(18, 29);
        // The position is stored before each call; a release calls the
        // overload with coordinates first, then the one without.
        EXPECT_THAT(app.take(), ElementsAre("mouseMoved(5, 6) at 5, 6",                   //
                                            "mousePressed(10, 20, " + n + ") at 10, 20",  //
                                            "mouseDragged(15, 25, " + n + ") at 15, 25",  //
                                            "mouseDragged(16, 27, " + n + ") at 16, 27",  //
                                            "mouseReleased(17, 28, " + n + ") at 17, 28",  //
                                            "mouseReleased() at 17, 28",                   //
                                            "mouseMoved(18, 29) at 18, 29"));
    }
}

TEST(KitRouting, DragCarriesTheLastPressedButton) {
    RecordingApp& app = routedApp();
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    kitMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 2, 2);
    kitMotion(3, 3);
    kitMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 4, 4);
    kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5);
    EXPECT_THAT(app.take(), ElementsAre("mousePressed(1, 1, 0) at 1, 1", "mousePressed(2, 2, 2) at 2, 2",
                                        "mouseDragged(3, 3, 2) at 3, 3", "mouseReleased(4, 4, 2) at 4, 4",
                                        "mouseReleased() at 4, 4", "mouseReleased(5, 5, 0) at 5, 5",
                                        "mouseReleased() at 5, 5"));
}

// freeglut's buttons 3 to 6 are the notches of a wheel (up, down, left,
// right), each a press and a release; 7 and up are a mouse's side buttons
// (X's 8 and up). None of them draws.
TEST(KitRouting, WheelNotchesAndSideButtonsAreNoPressesInOrOutOfADrag) {
    const struct {
        int button;
        const char* guards;
    } rows[] = {
        {3, "wheel up"},
        {4, "wheel down"},
        {5, "wheel left"},
        {6, "wheel right"},
        {7, "a side button (X's 8, back): four clicks would push every stroke out"},
        {8, "the other side button (X's 9, forward)"},
        {9, "a mouse with more buttons still"},
    };
    RecordingApp& app = routedApp();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.button) + ": " + row.guards);

        kitPassiveMotion(1, 2);
        kitMouse(row.button, GLUT_DOWN, 3, 4);
        kitMouse(row.button, GLUT_UP, 3, 4);
        EXPECT_THAT(app.take(), ElementsAre("mouseMoved(1, 2) at 1, 2")) << "nothing, not even the position";
        EXPECT_EQ(app.mouseX, 1);
        EXPECT_EQ(app.mouseY, 2);

        // Pressed while the left button drags: it neither ends the drag nor
        // takes it over, and the drag goes on with the left button.
        kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
        kitMotion(11, 11);
        kitMouse(row.button, GLUT_DOWN, 11, 11);
        kitMotion(12, 12);
        kitMouse(row.button, GLUT_UP, 12, 12);
        kitMotion(13, 13);
        kitMouse(GLUT_LEFT_BUTTON, GLUT_UP, 14, 14);
        EXPECT_THAT(app.take(),
                    ElementsAre("mousePressed(10, 10, 0) at 10, 10", "mouseDragged(11, 11, 0) at 11, 11",
                                "mouseDragged(12, 12, 0) at 12, 12", "mouseDragged(13, 13, 0) at 13, 13",
                                "mouseReleased(14, 14, 0) at 14, 14", "mouseReleased() at 14, 14"));
    }
}

TEST(KitRouting, KeysDownAndUpWithSpecialKeysShifted) {
    RecordingApp& app = routedApp();
    kitKeyboard(' ', 100, 200);
    kitKeyboardUp(' ', 100, 200);
    kitKeyboard('F', 0, 0);
    kitSpecial(GLUT_KEY_F1, 0, 0);
    kitSpecialUp(GLUT_KEY_F1, 0, 0);
    kitSpecial(GLUT_KEY_LEFT, 0, 0);
    // Releasing Esc is only a key going up; the process goes on.
    kitKeyboardUp(27, 0, 0);
    EXPECT_THAT(app.take(), ElementsAre("keyPressed(32)", "keyReleased(32)", "keyPressed(70)", "keyPressed(257)",
                                        "keyReleased(257)", "keyPressed(356)", "keyReleased(27)"));
}

TEST(KitRouting, ReshapeResizesAndTellsTheApp) {
    RecordingApp& app = routedApp();
    const int w = ofGetWidth();
    const int h = ofGetHeight();
    kitReshape(640, 480);
    EXPECT_EQ(ofGetWidth(), 640);
    EXPECT_EQ(ofGetHeight(), 480);
    kitReshape(w, h);
    EXPECT_THAT(app.take(),
                ElementsAre("windowResized(640, 480)", "windowResized(" + std::to_string(w) + ", " +
                                                           std::to_string(h) + ")"));
}

// Writes each call to standard error as it happens, so that what runs while
// the process ends shows up in the death test's output.
class TellingApp : public RecordingApp {
public:
    ~TellingApp() override { tell("[deleted]"); }

protected:
    void note(const std::string& call) override {
        if (call == "draw" || call == "update") return;
        tell("[" + call + "]");
    }
};

void pressEsc() {
    startKitApp(new TellingApp());
    kitDisplay();
    kitMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 3, 4);
    tell("\n");
    kitKeyboard(27, 3, 4);
    tell("[Esc returned]");
    std::exit(3);
}

TEST(KitRoutingDeathTest, EscPassesTheKeyThenExitCallsExitAndDeletes) {
    expectChild(pressEsc, 0,
                testing::AllOf(HasSubstr("\n[keyPressed(27)][exit][deleted]"), testing::Not(HasSubstr("returned"))));
}

void plainExit() {
    startKitApp(new TellingApp());
    tell("\n");
    std::exit(5);
}

TEST(KitRoutingDeathTest, AnyExitRunsTheExitHandlerOnce) {
    expectChild(plainExit, 5,
                testing::AllOf(HasSubstr("\n[exit][deleted]"), testing::Not(HasSubstr("[deleted][exit]"))));
}

}  // namespace
