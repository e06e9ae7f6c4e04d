#include "bench/BenchWindow.h"

#include <GL/gl.h>

#include "kit/ofGraphics.h"
#include "tests/support/GlWindow.h"

namespace bench {

void frameState() {
    testsupport::useScreenProjection();
    ofEnableAlphaBlending();
    glEnable(GL_LINE_SMOOTH);
    ofSetColor(255, 255, 255);
}

std::string glRenderer() {
    testsupport::ensureGlWindow();
    const GLubyte* name = glGetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace bench
