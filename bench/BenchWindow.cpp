/*
 * Opens the kit window so OpenGL has a context, then returns its renderer name, or unknown on
 * null.
 */
#include "bench/BenchWindow.h"

#include <GL/gl.h>

#include "kit/ofAppRunner.h"
#include "kit/ofConstants.h"

namespace bench {

std::string glRenderer() {
    ofSetupOpenGL(800, 600, OF_WINDOW);
    const GLubyte* name = glGetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace bench
