/*
 * Fills the byte-to-colour table and reads pixels from raw memory or an ofImage.
 */
#include "app/RibbonPalette.h"

RibbonPalette::RibbonPalette(const unsigned char* pixels, int width, int height, int bytesPerPixel)
    : pixels_(pixels), width_(width), height_(height), bytes_(bytesPerPixel) {
    // Byte 0 becomes 0.0f and byte 255 becomes 1.0f.
    for (int b = 0; b < 256; ++b) unit_[b] = static_cast<float>(b / 255.0);
}

RibbonPalette::RibbonPalette(const ofImage& photo)
    : RibbonPalette(photo.getPixels(), photo.width, photo.height, photo.getBytesPerPixel()) {}
