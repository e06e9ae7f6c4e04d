// The benchmarks' OpenGL window: the kit's own 800 x 600 window, opened once,
// with the state a frame of the sketch draws in.
#pragma once

#include <string>

namespace bench {

void openWindow();

// What a display step sets before the mode draws: viewport, the kit's screen
// projection, blending and line smoothing on, white.
void frameState();

std::string glRenderer();

}  // namespace bench
