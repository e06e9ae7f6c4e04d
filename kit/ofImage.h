// An image file read into plain pixels of the kit's own.
#pragma once

#include <string>
#include <vector>

class ofImage {
public:
    // Size in pixels and bits per pixel (32 for RGBA, 24 for RGB, 8 for grey);
    // all 0 until an image is loaded.
    int width = 0;
    int height = 0;
    int bpp = 0;

    // Reads data/<name> within the bounds of kit::loadImageFile (a regular
    // file, a size cap, a pixel limit checked on the header, a decode bounded
    // in memory and time). On failure returns false, says nothing and keeps
    // the image as it was. Files with alpha (8 or 16 bits a channel) become
    // RGBA, grey files of 8 bits and integer grey of 16 or 32 one grey byte a
    // pixel (the high byte), every other kind RGB.
    bool loadImage(const std::string& name);

    // Rows of width pixels back to back, the picture's bottom row first; each
    // pixel R, G, B, A or R, G, B or one grey byte as bpp says. Null while
    // nothing is loaded.
    unsigned char* getPixels();
    const unsigned char* getPixels() const;

    int getBytesPerPixel() const { return bpp / 8; }

private:
    std::vector<unsigned char> pixels_;
};
