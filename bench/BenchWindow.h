// The OpenGL renderer the benchmarks run on, named at the head of their table:
// the tests' 800 x 600 kit window (tests/support/GlWindow) is opened to ask.
#pragma once

#include <string>

namespace bench {

std::string glRenderer();

}  // namespace bench
