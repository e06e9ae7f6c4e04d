// Full screen through the window manager where there is one, and by covering
// the screen with the window where there is none (a bare X server).
#include "kit/detail/ofScreenMode.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "kit/detail/ofLoopState.h"

namespace kit {

namespace {

void enterFullscreen(LoopState& s) {
    s.windowedWidth = s.width;
    s.windowedHeight = s.height;
    // Before the window is mapped GLUT may report -1.
    s.windowedX = std::max(0, glutGet(GLUT_WINDOW_X));
    s.windowedY = std::max(0, glutGet(GLUT_WINDOW_Y));
    glutFullScreen();
    if (!glutGet(GLUT_FULL_SCREEN)) {
        glutPositionWindow(0, 0);
        glutReshapeWindow(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    }
    s.fullscreen = true;
}

void leaveFullscreen(LoopState& s) {
    if (glutGet(GLUT_FULL_SCREEN)) glutLeaveFullScreen();
    glutReshapeWindow(s.windowedWidth, s.windowedHeight);
    glutPositionWindow(s.windowedX, s.windowedY);
    s.fullscreen = false;
}

}  // namespace

void applyPendingScreenMode() {
    LoopState& s = loop();
    if (!s.fullscreenPending) return;
    s.fullscreenPending = false;
    if (s.fullscreen) {
        leaveFullscreen(s);
    } else {
        enterFullscreen(s);
    }
}

}  // namespace kit
