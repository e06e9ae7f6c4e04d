#include "tests/support/GlWindow.h"

#include <GL/freeglut.h>

#include "kit/ofAppRunner.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"

namespace testsupport {

void ensureGlWindow() {
    static const bool opened = [] {
        ofSetupOpenGL(800, 600, OF_WINDOW);
        // freeglut insists on a display callback before it handles events;
        // the tests draw on their own, outside it.
        glutDisplayFunc([] {});
        // Let the window system map the window before anything is drawn.
        for (int i = 0; i < 5; ++i) glutMainLoopEvent();
        return true;
    }();
    (void)opened;
}

void useScreenProjection() {
    ensureGlWindow();
    glViewport(0, 0, ofGetWidth(), ofGetHeight());
    ofSetupScreen();
}

void useIdentityProjection() {
    ensureGlWindow();
    glViewport(0, 0, ofGetWidth(), ofGetHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace testsupport
