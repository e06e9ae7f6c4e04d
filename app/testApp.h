// The sketch's application: routes the kit's frames, mouse and keys to the
// current drawing mode and remembers where the pointer was lately.
#pragma once

#include <cstddef>
#include <deque>
#include <type_traits>

#include "geometry/JPoint.h"
#include "kit/ofBaseApp.h"

class Mode;

class testApp : public ofBaseApp {
public:
    // The modes; the application owns them. Exactly one after set-up.
    std::deque<Mode*> modes;
    // Index into modes of the mode that receives every call.
    int currentMode = 0;
    // From a press until the release, or until space or "f" ends the drag.
    bool mouseDown = false;
    // Pointer position at each of the last updates, oldest first; at most
    // kRecentPositions after an update.
    std::deque<JPoint> recentMouse;
    // Set at the end of set-up; nothing reaches a mode before.
    bool ready = false;

    static constexpr std::size_t kRecentPositions = 20;

    testApp() = default;
    ~testApp() override;
    // The modes are deleted with the application, so a copy would delete
    // them a second time.
    testApp(const testApp&) = delete;
    testApp& operator=(const testApp&) = delete;

    void setup() override;
    void update() override;
    void draw() override;

    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    using ofBaseApp::mouseReleased;
    void mouseReleased() override;

    // The latest pointer position the kit stored, z = 0.
    JPoint mousePoint();
    // Whether every recorded position equals the oldest one.
    bool mouseIsStill();

private:
    Mode* mode();
};

// The one application object, set during its set-up.
extern testApp* currentApp;

static_assert(!std::is_copy_constructible_v<testApp> && !std::is_copy_assignable_v<testApp>);
