// The OpenGL renderer the benchmarks run on, named at the head of their table:
// the sketch's 800 x 600 kit window is opened to ask.
#pragma once

#include <string>

namespace bench {

std::string glRenderer();

}  // namespace bench
