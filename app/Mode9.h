// The sketch's drawing mode: strokes from mouse drags, drawn every frame as
// ribbons of photo-coloured strands.
#pragma once

#include <cstddef>
#include <deque>

#include "app/Mode.h"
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
    // Smoothing makes four points of every stroke point, so each point
    // trimmed from the front moves the colours four columns.
    static constexpr int kOffsetStep = 4;
    static constexpr const char* kPhotoName = "photos/0.png";

    // Loads the photo; needs the window's OpenGL context.
    Mode9();
    ~Mode9() override;

    void update() override;
    void draw() override;
    void mousePressed() override;
    void mouseReleased() override;
    void mouseDragged() override;
    void clear() override;
    void reset() override;
};
