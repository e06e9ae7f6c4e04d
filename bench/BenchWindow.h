// The benchmarks' OpenGL window: the same 800 x 600 kit window the GL tests
// open (tests/support/GlWindow), opened once, with the state a frame of the
// sketch draws in.
#pragma once

#include <string>

namespace bench {

// What a display step sets before the mode draws: viewport, the kit's screen
// projection, blending and line smoothing on, white. Opens the window first.
void frameState();

std::string glRenderer();

}  // namespace bench
