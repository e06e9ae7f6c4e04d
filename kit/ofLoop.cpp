// One static callback per GLUT event: each translates what GLUT reports and
// forwards it to the application. At the end, kitStartApp, which registers
// them and starts the application.
#include "kit/detail/ofLoopSteps.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "kit/detail/ofLoopState.h"
#include "kit/detail/ofScreenMode.h"
#include "kit/ofBaseApp.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"
#include "kit/ofLog.h"

using kit::loop;

namespace {

// Sleeps away the rest of the period since last (never spins; no wait without
// a period), then stamps last with the time it ends.
void waitOutPeriodSince(kit::Clock::time_point& last) {
    const int periodMillis = loop().periodMillis;
    if (periodMillis > 0) std::this_thread::sleep_until(last + std::chrono::milliseconds(periodMillis));
    last = kit::Clock::now();
}

}  // namespace

void kitIdle() {
    kit::LoopState& s = loop();
    waitOutPeriodSince(s.lastUpdate);
    if (s.app != nullptr) s.app->update();
    glutPostRedisplay();
}

void kitDisplay() {
    kit::LoopState& s = loop();
    kit::applyPendingScreenMode();
    glViewport(0, 0, s.width, s.height);
    const ofColorf bg = ofGetBackground();
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ofSetupScreen();
    // Updates keep the period, but the time from an update to its frame
    // varies with the driver and the events in between; without this a late
    // frame followed by a prompt one would come closer than a period.
    waitOutPeriodSince(s.lastDraw);
    if (s.app != nullptr) s.app->draw();
    glutSwapBuffers();
    s.frameDisplayed = true;
}

void kitReshape(int w, int h) {
    kit::LoopState& s = loop();
    s.width = w;
    s.height = h;
    glViewport(0, 0, w, h);
    if (s.app != nullptr) s.app->windowResized(w, h);
}

namespace {

// The application to route input to, or null while input is to be dropped.
ofBaseApp* inputTarget(int x, int y) {
    kit::LoopState& s = loop();
    if (!s.frameDisplayed || s.app == nullptr) return nullptr;
    s.app->mouseX = x;
    s.app->mouseY = y;
    return s.app;
}

// freeglut reports each notch of a mouse wheel through the mouse callback as a
// press and a release of a button: 3 and 4 up and down, 5 and 6 left and right
// (X's buttons 4 to 7). Buttons from 7 on are a mouse's side buttons (X's 8
// on), mostly bound to back and forward. Only the three buttons draw.
bool isDrawingButton(int button) { return button >= GLUT_LEFT_BUTTON && button <= GLUT_RIGHT_BUTTON; }

}  // namespace

void kitMouse(int button, int state, int x, int y) {
    // A notch of the wheel or a side button is no press: it starts no stroke,
    // ends no drag and leaves the held button as it was.
    if (!isDrawingButton(button)) return;
    ofBaseApp* app = inputTarget(x, y);
    if (app == nullptr) return;
    if (state == GLUT_DOWN) {
        loop().heldButton = button;
        app->mousePressed(x, y, button);
    } else {
        app->mouseReleased(x, y, button);
        app->mouseReleased();
    }
}

void kitMotion(int x, int y) {
    if (ofBaseApp* app = inputTarget(x, y)) app->mouseDragged(x, y, loop().heldButton);
}

void kitPassiveMotion(int x, int y) {
    if (ofBaseApp* app = inputTarget(x, y)) app->mouseMoved(x, y);
}

int kitKeyFromGlut(unsigned char key) { return key; }

int kitKeyFromGlutSpecial(int key) { return key + OF_KEY_MODIFIER; }

namespace {

void keyDown(int key) {
    if (ofBaseApp* app = loop().app) app->keyPressed(key);
    if (key == OF_KEY_ESC) std::exit(0);
}

void keyUp(int key) {
    if (ofBaseApp* app = loop().app) app->keyReleased(key);
}

}  // namespace

void kitKeyboard(unsigned char key, int, int) { keyDown(kitKeyFromGlut(key)); }

void kitKeyboardUp(unsigned char key, int, int) { keyUp(kitKeyFromGlut(key)); }

void kitSpecial(int key, int, int) { keyDown(kitKeyFromGlutSpecial(key)); }

void kitSpecialUp(int key, int, int) { keyUp(kitKeyFromGlutSpecial(key)); }

namespace {

void runExitHandler() {
    ofBaseApp* app = loop().app;
    if (app == nullptr) return;
    loop().app = nullptr;
    app->exit();
    delete app;
}

void registerCallbacks() {
    glutDisplayFunc(kitDisplay);
    glutIdleFunc(kitIdle);
    glutReshapeFunc(kitReshape);
    glutMouseFunc(kitMouse);
    glutMotionFunc(kitMotion);
    glutPassiveMotionFunc(kitPassiveMotion);
    glutKeyboardFunc(kitKeyboard);
    glutKeyboardUpFunc(kitKeyboardUp);
    glutSpecialFunc(kitSpecial);
    glutSpecialUpFunc(kitSpecialUp);
}

}  // namespace

void kitStartApp(ofBaseApp* app) {
    if (loop().windowId == 0) {
        ofLog(OF_LOG_FATAL_ERROR, "ofRunApp: call ofSetupOpenGL first, the application needs a window");
        std::exit(1);
    }
    if (app == nullptr) {
        ofLog(OF_LOG_FATAL_ERROR, "ofRunApp: no application given");
        std::exit(1);
    }
    loop().app = app;
    std::atexit(runExitHandler);
    registerCallbacks();

    std::srand(static_cast<unsigned>(std::time(nullptr)) ^
               static_cast<unsigned>(kit::Clock::now().time_since_epoch().count()));
    loop().start = kit::Clock::now();

    app->setup();
    app->update();
    loop().lastUpdate = kit::Clock::now();
}

bool kitFrameDisplayed() { return loop().frameDisplayed; }
