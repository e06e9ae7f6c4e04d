#include "bench/BenchWindow.h"

#include <GL/gl.h>

#include "tests/support/GlWindow.h"

namespace bench {

std::string glRenderer() {
    testsupport::ensureGlWindow();
    const GLubyte* name = glGetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace bench
