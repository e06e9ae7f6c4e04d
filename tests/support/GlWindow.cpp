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

void fillRect(int x, int y, int w, int h, int r, int g, int b) {
    glColor3ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b));
    glBegin(GL_QUADS);
        glVertex2i(x, y);
        glVertex2i(x + w, y);
        glVertex2i(x + w, y + h);
        glVertex2i(x, y + h);
    glEnd();
}

std::array<unsigned char, 3> screenRgb(int x, int y) {
    std::array<unsigned char, 3> rgb{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, ofGetHeight() - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

}  // namespace testsupport
