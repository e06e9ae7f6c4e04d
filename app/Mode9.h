// The sketch's drawing mode: strokes from mouse drags, drawn every frame as
// ribbons of photo-coloured strands.
#pragma once

#include <cstddef>
#include <deque>
#include <type_traits>

#include "app/Mode.h"
#include "app/RibbonConstants.h"
#include "geometry/JPath.h"
#include "kit/ofImage.h"

class Mode9 : public Mode {
public:
    // Oldest first; only the newest (back) stroke grows and is trimmed.
    std::deque<JPath> paths;
    // The colour source, read once when the mode is made.
    ofImage photo;
    // Per stroke, the photo column its colours start at.
    std::deque<int> colorOffsets;

    static constexpr std::size_t kMaxStrokes = 4;
    static constexpr std::size_t kMaxPoints = 50;
    // Each smoothing pass doubles the points of a stroke (m becomes 2m - 1),
    // so each point trimmed from the front moves the smoothed copy's colours
    // 2^kSmoothingPasses columns.
    static constexpr int kOffsetStep = 1 << ribbon::kSmoothingPasses;
    static constexpr const char* kPhotoName = "photos/0.png";

    // Loads the photo into memory (a warning when it cannot); no OpenGL call
    // is made, so no context is needed.
    Mode9();
    ~Mode9() override;
    // The application holds its one mode by pointer; a copy would be a second
    // set of strokes nobody draws.
    Mode9(const Mode9&) = delete;
    Mode9& operator=(const Mode9&) = delete;

    void update() override;
    void draw() override;
    void mousePressed() override;
    void mouseReleased() override;
    void mouseDragged() override;
    void clear() override;
    void reset() override;
};

static_assert(!std::is_copy_constructible_v<Mode9> && !std::is_copy_assignable_v<Mode9>);
