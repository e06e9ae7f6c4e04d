// The image's lifetime, its pixel copy and the refresh that keeps the copy and
// the texture in line with the bitmap.
#include "imaging/Picture.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstddef>

#include "imaging/PictureFormats.h"
#include "kit/ofFreeImage.h"
#include "kit/ofIntegerGrey.h"

Picture::Picture() {
    kit::ensureFreeImage();
    bitmap = nullptr;
    pixels = nullptr;
    resetFields();
}

Picture::Picture(const Picture& other) : Picture() { clone(other); }

Picture& Picture::operator=(const Picture& other) {
    clone(other);
    return *this;
}

Picture::~Picture() { clear(); }

void Picture::resetFields() {
    bpp = 0;
    height = 0;
    width = 0;
    type = picture::kNone;
    useTexture = true;
    ownsPixels = false;
}

void Picture::freePixels() {
    if (pixels != nullptr && ownsPixels) delete[] pixels;
    pixels = nullptr;
}

void Picture::clear() {
    if (bitmap != nullptr) {
        FreeImage_Unload(bitmap);
        bitmap = nullptr;
    }
    freePixels();
    resetFields();
    texture.clear();
}

void Picture::allocate(int w, int h, int newType) {
    if (bitmap != nullptr) FreeImage_Unload(bitmap);
    bitmap = FreeImage_AllocateT(FIT_BITMAP, w, h, picture::depthOfType(newType), 0, 0, 0);
}

void Picture::swapRedBlue(bool four) {
    if (bitmap == nullptr) return;
    const int stride = four ? 4 : 3;
    // A stride wider than the copy's own pixels (four on a colour copy, either
    // on a grey one) stops at the copy's end instead of running past it.
    const long long pixelCount = static_cast<long long>(width) * height;
    const long long copyBytes = pixelCount * (bpp / 8);
    picture::swapBytes0And2(pixels, std::min(pixelCount, copyBytes / stride), stride);
}

unsigned char* Picture::getPixels() { return bitmap != nullptr ? pixels : nullptr; }

void Picture::update() {
    // At most one conversion: each either gives 8-bit grey or 24 bits, or
    // fails, and a failure must not be retried for ever.
    bool converted = false;
    for (;;) {
        if (bitmap == nullptr) {
            width = 0;
            height = 0;
            bpp = 0;
            break;
        }
        width = static_cast<int>(FreeImage_GetWidth(bitmap));
        height = static_cast<int>(FreeImage_GetHeight(bitmap));
        bpp = static_cast<int>(FreeImage_GetBPP(bitmap));
        // Only an ordinary bitmap is typed by its depth: 32-bit integer or
        // floating-point grey is no colour with alpha.
        const FREE_IMAGE_TYPE imageType = FreeImage_GetImageType(bitmap);
        if (imageType == FIT_BITMAP) {
            const FREE_IMAGE_COLOR_TYPE colorType = FreeImage_GetColorType(bitmap);
            if (bpp == 8 && colorType != FIC_PALETTE) {
                type = picture::kGrey;
                break;
            }
            if (bpp == 24) {
                type = picture::kColour;
                break;
            }
            if (bpp == 32) {
                type = picture::kColourAlpha;
                break;
            }
        }
        // Integer grey of 16 or 32 bits stays grey, by its top byte.
        const bool grey = kit::isIntegerGrey(imageType);
        FIBITMAP* eightBits = nullptr;
        if (!converted) {
            eightBits =
                grey ? kit::integerGreyToEightBits(bitmap).release() : FreeImage_ConvertTo24Bits(bitmap);
        }
        if (eightBits == nullptr) {
            // A depth that FreeImage cannot bring to 24 bits (floating-point
            // pixels): nothing to show, so nothing is held.
            clear();
            return;
        }
        FreeImage_Unload(bitmap);
        bitmap = eightBits;
        type = grey ? picture::kGrey : picture::kColour;
        converted = true;
    }

    freePixels();
    const int bytesPerPixel = bpp / 8;
    pixels = new unsigned char[static_cast<std::size_t>(width) * height * bytesPerPixel];
    ownsPixels = true;
    if (bitmap != nullptr) {
        FreeImage_ConvertToRawBits(pixels, bitmap, bytesPerPixel * width, bpp, 0xFF0000, 0x00FF00, 0x0000FF,
                                   TRUE);
    }

    // FreeImage keeps colour pixels blue, green, red (and alpha).
    if (type == picture::kColour) swapRedBlue(false);
    if (type == picture::kColourAlpha) swapRedBlue(true);

    if (useTexture && picture::hasTextureFormat(type)) {
        const int format = picture::textureFormatOfType(type);
        texture.allocate(width, height, format);
        texture.loadData(pixels, width, height, format);
        // The pixel copy holds the bottom row first, as a window copy does:
        // drawn unturned, every picture would show upside down.
        texture.flipped = true;
    }
}

void Picture::setUseTexture(bool use) { useTexture = use; }

void Picture::draw(float x, float y, float w, float h) {
    if (useTexture) texture.draw(x, y, w, h);
}

void Picture::draw(float x, float y) {
    draw(x, y, static_cast<float>(width), static_cast<float>(height));
}
