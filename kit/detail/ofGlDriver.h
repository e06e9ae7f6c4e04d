// Keeps the OpenGL driver module in memory until the process has ended;
// private to the kit.
#pragma once

namespace kit {

// In builds with AddressSanitizer: pins every loaded Mesa driver module
// (RTLD_NODELETE) so that the driver's own allocations still carry its module
// name when LeakSanitizer reports at exit, after Mesa has closed the display
// and unloaded the driver. Elsewhere it does nothing. Call it once the window
// (and so the driver) exists.
void keepGlDriverLoaded();

}  // namespace kit
