#include "bench/BenchWindow.h"

#include <GL/freeglut.h>

#include "kit/ofAppRunner.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"

namespace bench {

void openWindow() {
    static const bool opened = [] {
        ofSetupOpenGL(800, 600, OF_WINDOW);
        // freeglut wants a display callback before it handles events; the
        // benchmarks draw on their own, outside it.
        glutDisplayFunc([] {});
        for (int i = 0; i < 5; ++i) glutMainLoopEvent();
        return true;
    }();
    (void)opened;
}

void frameState() {
    openWindow();
    glViewport(0, 0, ofGetWidth(), ofGetHeight());
    ofSetupScreen();
    ofEnableAlphaBlending();
    glEnable(GL_LINE_SMOOTH);
    ofSetColor(255, 255, 255);
}

std::string glRenderer() {
    openWindow();
    const GLubyte* name = glGetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace bench
