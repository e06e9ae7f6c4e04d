#include "app/testApp.h"

#include <GL/gl.h>

#include "app/Mode.h"
#include "app/Mode9.h"
#include "kit/ofMain.h"

testApp* currentApp = nullptr;

namespace {
constexpr int kKeySpace = 32;
constexpr int kKeyF = 102;
}  // namespace

testApp::~testApp() {
    // The modes live as long as the application; they go with it so that
    // nothing is left behind at exit.
    for (Mode* m : modes) delete m;
    if (currentApp == this) currentApp = nullptr;
}

void testApp::setup() {
    ofSetFrameRate(60);
    currentApp = this;
    ofEnableSmoothing();
    ofEnableAlphaBlending();
    ofToggleFullscreen();
    ofBackground(0, 0, 0);
    mouseDown = false;
    modes.push_back(new Mode9());
    currentMode = 0;
    ready = true;
}

Mode* testApp::mode() { return modes[currentMode]; }

void testApp::update() {
    recentMouse.push_back(mousePoint());
    if (recentMouse.size() > kRecentPositions) recentMouse.pop_front();
    if (ready) mode()->update();
}

void testApp::draw() {
    ofNoFill();
    glEnable(GL_LINE_SMOOTH);
    ofSetColor(255, 255, 255);
    if (ready) mode()->draw();
}

void testApp::keyPressed(int key) {
    if (key == kKeyF) ofToggleFullscreen();
    if (key == kKeySpace || key == kKeyF) {
        // The drag ends before the strokes go, so that a drag is never
        // forwarded to a mode without a stroke to extend.
        if (mouseDown) mouseReleased();
        if (ready) mode()->clear();
    }
}

void testApp::keyReleased(int) {}

void testApp::mouseMoved(int, int) {}

void testApp::mouseDragged(int, int, int) {
    if (mouseDown && ready) mode()->mouseDragged();
}

void testApp::mousePressed(int, int, int) {
    if (ready) mode()->mousePressed();
    mouseDown = true;
}

void testApp::mouseReleased() {
    if (mouseDown && ready) mode()->mouseReleased();
    mouseDown = false;
}

JPoint testApp::mousePoint() {
    return JPoint(static_cast<float>(mouseX), static_cast<float>(mouseY));
}

bool testApp::mouseIsStill() {
    if (recentMouse.empty()) return true;
    const JPoint& oldest = recentMouse.front();
    float sum = 0.0f;
    for (size_t i = 1; i < recentMouse.size(); ++i) sum += oldest.distance(recentMouse[i]);
    return sum == 0.0f;
}
