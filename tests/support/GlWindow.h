// A real window with an OpenGL context for tests, opened through the kit once
// per test process (800 x 600, windowed) and shared by every test in it.
#pragma once

namespace testsupport {

void ensureGlWindow();

// The kit's screen projection for the current window size, as a frame has it.
void useScreenProjection();

// Identity modelview and projection over the whole viewport.
void useIdentityProjection();

}  // namespace testsupport
