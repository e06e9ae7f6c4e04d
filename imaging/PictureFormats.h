// Picture's type codes and what each means for depths, texture formats and
// byte order; shared by the Picture sources only.
#pragma once

#include <GL/glew.h>

namespace picture {

constexpr int kGrey = 0;         // 8 bits per pixel
constexpr int kColour = 1;       // 24 bits: red, green, blue
constexpr int kColourAlpha = 2;  // 32 bits: red, green, blue, alpha
constexpr int kNone = 3;         // no image

// Depth of a new bitmap for a type; an unknown type gets colour.
inline int depthOfType(int type) {
    switch (type) {
        case kGrey: return 8;
        case kColourAlpha: return 32;
        default: return 24;
    }
}

inline bool hasTextureFormat(int type) { return type == kGrey || type == kColour || type == kColourAlpha; }

// Both the internal format and the pixel format of the upload.
inline int textureFormatOfType(int type) {
    switch (type) {
        case kGrey: return GL_LUMINANCE;
        case kColourAlpha: return GL_RGBA;
        default: return GL_RGB;
    }
}

// Exchanges bytes 0 and 2 of count pixels of stride bytes each; nothing for a
// count of 0 or less.
inline void swapBytes0And2(unsigned char* bytes, long long count, int stride) {
    for (long long i = 0; i < count; ++i) {
        unsigned char* p = bytes + i * stride;
        const unsigned char first = p[0];
        p[0] = p[2];
        p[2] = first;
    }
}

}  // namespace picture
