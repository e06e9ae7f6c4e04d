// What the loop remembers between steps; private to the kit's sources.
#pragma once

#include <chrono>
#include <type_traits>

class ofBaseApp;

namespace kit {

using Clock = std::chrono::steady_clock;

struct LoopState {
    LoopState() = default;
    // One per process: it hands the application to the exit handler, which
    // deletes it, so a copy must not exist.
    LoopState(const LoopState&) = delete;
    LoopState& operator=(const LoopState&) = delete;

    ofBaseApp* app = nullptr;
    int windowId = 0;
    int width = 0;
    int height = 0;
    // Size and place to return to when leaving full screen.
    int windowedWidth = 0;
    int windowedHeight = 0;
    int windowedX = 0;
    int windowedY = 0;
    bool fullscreen = false;
    bool fullscreenPending = false;
    // Mouse input is ignored until the first frame is on the screen.
    bool frameDisplayed = false;
    // The button of the last press, which drags report.
    int heldButton = 0;
    // Milliseconds between updates; 0 means no limit.
    int periodMillis = 0;
    Clock::time_point lastUpdate{};
    // When the application's draw was last called.
    Clock::time_point lastDraw{};
    Clock::time_point start = Clock::now();
};

LoopState& loop();

static_assert(!std::is_copy_constructible_v<LoopState> && !std::is_copy_assignable_v<LoopState>);

}  // namespace kit
