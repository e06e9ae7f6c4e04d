// A real window with an OpenGL context for tests (and the benchmarks), opened
// through the kit once per process (800 x 600, windowed) and shared by every
// test in it; filling and reading its pixels in kit coordinates.
#pragma once

#include <array>

namespace testsupport {

void ensureGlWindow();

// The kit's screen projection for the current window size, as a frame has it.
void useScreenProjection();

// Identity modelview and projection over the whole viewport.
void useIdentityProjection();

// A w x h rectangle with its top-left corner at (x, y), filled with the
// colour of bytes r, g, b under the current matrices (the screen projection
// makes these kit pixels).
void fillRect(int x, int y, int w, int h, int r, int g, int b);

// Red, green and blue of the back buffer's pixel at kit coordinates (x, y),
// y counted down from the top of the window.
std::array<unsigned char, 3> screenRgb(int x, int y);

}  // namespace testsupport
