// Starting an application through the kit in the tests' shared window, the
// way ofRunApp would but without entering the GLUT main loop, and reading
// back the calls a recording application or mode has written down.
#pragma once

#include <string>
#include <vector>

#include "kit/ofAppRunner.h"
#include "kit/detail/ofLoopSteps.h"
#include "tests/support/GlWindow.h"

namespace testsupport {

// The kit takes the application over (its exit handler deletes it). Frames
// are not paced, so that a test's updates do not wait for the frame period.
template <class App>
App* startKitApp(App* app) {
    ensureGlWindow();
    kitStartApp(app);
    ofSetFrameRate(0);
    return app;
}

// The calls written down since the last take, leaving out frames and
// updates; calls is emptied.
inline std::vector<std::string> takeCalls(std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        if (c != "draw" && c != "update") out.push_back(c);
    }
    calls.clear();
    return out;
}

}  // namespace testsupport
