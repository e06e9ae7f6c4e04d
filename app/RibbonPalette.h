// Strand colours from the photo: strand U reads row U counted from the bottom,
// one column per smoothed point.
#pragma once

#include "kit/ofImage.h"

struct RibbonColour {
    float r, g, b;
};

class RibbonPalette {
public:
    // Reads the photo's pixels as they are: 4 (RGBA), 3 (RGB) or 1 (grey)
    // byte per pixel. A photo of fewer rows than strands repeats its top row.
    RibbonPalette(const unsigned char* pixels, int width, int height, int bytesPerPixel);
    explicit RibbonPalette(const ofImage& photo);

    // False when there is nothing to read colours from.
    bool usable() const { return pixels_ != nullptr && width_ > 0 && height_ > 0 && bytes_ > 0; }
    int width() const { return width_; }

    RibbonColour at(int strand, int column) const {
        const int row = strand < height_ ? strand : height_ - 1;
        const unsigned char* px = pixels_ + (static_cast<long>(row) * width_ + column) * bytes_;
        if (bytes_ >= 3) return {unit_[px[0]], unit_[px[1]], unit_[px[2]]};
        return {unit_[px[0]], unit_[px[0]], unit_[px[0]]};
    }

private:
    const unsigned char* pixels_;
    int width_;
    int height_;
    int bytes_;
    // float(byte / 255.0) for every byte, the exact values the strands use.
    float unit_[256];
};
