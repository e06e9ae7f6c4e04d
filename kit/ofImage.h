// An image file read into memory with FreeImage.
#pragma once

#include <string>

#include "kit/ofBitmap.h"

class ofImage {
public:
    // Size in pixels and bits per pixel (32 for RGBA, 24 for RGB, 8 for grey);
    // all 0 until an image is loaded.
    int width = 0;
    int height = 0;
    int bpp = 0;

    // Reads data/<name> within the bounds of kit::loadImageFile (a regular
    // file, a size cap, a pixel limit checked on the header). On failure
    // returns false, says nothing and keeps the image as it was. 32-bit files
    // stay RGBA, grey files stay one byte per pixel, every other kind becomes
    // RGB.
    bool loadImage(const std::string& name);

    // Rows of width pixels back to back, the picture's bottom row first; each
    // pixel R, G, B, A or R, G, B or one grey byte as bpp says. Null while
    // nothing is loaded.
    unsigned char* getPixels();
    const unsigned char* getPixels() const;

    int getBytesPerPixel() const { return bpp / 8; }

private:
    // FreeImage's own bitmap, its bytes rearranged in place into the layout
    // getPixels promises, so that a picture is held once, not twice. It is no
    // longer a bitmap FreeImage could use, only its storage.
    kit::Bitmap pixels_;
};
