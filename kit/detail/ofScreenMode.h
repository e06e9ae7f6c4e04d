// Switching between the window and full screen; private to the kit.
#pragma once

namespace kit {

// Carries out a toggle asked for since the last display step.
void applyPendingScreenMode();

}  // namespace kit
