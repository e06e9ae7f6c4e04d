// Operations that replace or rework the bitmap: type conversion, rescaling,
// building from raw pixels, cloning and grabbing the window.
#include "imaging/Picture.h"

#include <FreeImage.h>

#include <cstddef>
#include <vector>

#include "imaging/PictureFormats.h"
#include "kit/ofAppRunner.h"

namespace {

// The adopted bitmap replaces the held one; a failed operation (null) keeps it.
void adopt(FIBITMAP*& held, FIBITMAP* result) {
    if (result == nullptr) return;
    FreeImage_Unload(held);
    held = result;
}

int bytesPerRawPixel(int type) {
    switch (type) {
        case picture::kColour: return 3;
        case picture::kColourAlpha: return 4;
        default: return 1;
    }
}

}  // namespace

void Picture::setImageType(int newType) {
    if (bitmap == nullptr) return;
    if (newType == picture::kColour && type != picture::kColour) {
        adopt(bitmap, FreeImage_ConvertTo24Bits(bitmap));
        type = newType;
    } else if (newType == picture::kGrey && type != picture::kGrey) {
        adopt(bitmap, FreeImage_ConvertToGreyscale(bitmap));
        type = newType;
    } else if (newType == picture::kColourAlpha && type != picture::kColourAlpha) {
        adopt(bitmap, FreeImage_ConvertTo32Bits(bitmap));
        type = newType;
    }
    update();
}

void Picture::resize(int w, int h) {
    if (bitmap == nullptr) return;
    adopt(bitmap, FreeImage_Rescale(bitmap, w, h, FILTER_BICUBIC));
    update();
}

void Picture::setFromPixels(unsigned char* data, int w, int h, int newType, bool swap) {
    const int bytesPerPixel = bytesPerRawPixel(newType);
    const long long count = static_cast<long long>(w) * h;

    // Handed this Picture's own pixel copy, which the clear below frees: work
    // on a copy of it instead (the caller's buffer is gone by the end anyway).
    std::vector<unsigned char> ownCopy;
    if (data != nullptr && data == pixels && count > 0) {
        ownCopy.assign(data, data + static_cast<std::size_t>(count) * bytesPerPixel);
        data = ownCopy.data();
    }

    clear();
    type = newType;
    bpp = bytesPerPixel * 8;
    if (newType != picture::kColour && newType != picture::kColourAlpha) {
        bitmap = FreeImage_ConvertFromRawBits(data, w, h, w, 8, 0, 0, 0, TRUE);
        update();
        return;
    }

    // The bitmap wants blue, green, red; the caller's bytes are put back after.
    if (swap) picture::swapBytes0And2(data, count, bytesPerPixel);
    bitmap = FreeImage_ConvertFromRawBits(data, w, h, w * bytesPerPixel, static_cast<unsigned>(bpp), 0, 0, 0,
                                          TRUE);
    update();
    if (swap) picture::swapBytes0And2(data, count, bytesPerPixel);
}

void Picture::clone(const Picture& other) {
    if (&other == this) return;
    clear();
    bitmap = other.bitmap != nullptr ? FreeImage_Clone(other.bitmap) : nullptr;
    update();
}

void Picture::grabScreen(int x, int y, int w, int h) {
    const int windowY = ofGetHeight() - y - h;  // OpenGL's window rows run bottom-up

    // The sizes are taken from the bitmap itself, not from the fields, which
    // can be out of step with it (after allocate or a failed load): the read
    // must never run past the bitmap's end.
    const auto holdsRequestedSize = [this, w, h] {
        return bitmap != nullptr && static_cast<int>(FreeImage_GetWidth(bitmap)) == w &&
               static_cast<int>(FreeImage_GetHeight(bitmap)) == h;
    };
    GLenum format = 0;
    if (bitmap == nullptr) {
        bitmap = FreeImage_AllocateT(FIT_BITMAP, w, h, 24, 0, 0, 0);
        format = GL_BGR_EXT;
    } else {
        if (!holdsRequestedSize()) resize(w, h);
        switch (FreeImage_GetBPP(bitmap)) {
            case 8: format = GL_LUMINANCE; break;
            case 24: format = GL_BGR_EXT; break;
            // FreeImage keeps 32-bit pixels blue, green, red, alpha too.
            case 32: format = GL_BGRA_EXT; break;
            default: break;
        }
    }
    if (format != 0 && holdsRequestedSize()) {
        glReadPixels(x, windowY, w, h, format, GL_UNSIGNED_BYTE, FreeImage_GetBits(bitmap));
        // Only what was read comes bottom-up: a picture left as it was stays
        // the right way up.
        FreeImage_FlipVertical(bitmap);
    }
    update();
}
