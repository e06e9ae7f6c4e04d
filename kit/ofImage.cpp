// Reading images through FreeImage, which keeps its rows bottom-up, each
// padded to a multiple of 4 bytes, and its colour bytes in the machine's BGR
// order; the padding and the order are undone here, in the bitmap itself.
#include "kit/ofImage.h"

#include <FreeImage.h>

#include <cstring>
#include <utility>

#include "kit/ofFreeImage.h"
#include "kit/ofImageFile.h"
#include "kit/ofUtils.h"

namespace {

using kit::Bitmap;

// 32-bit and 8-bit grey pictures stay as they are; everything else,
// 16 bits per channel, palettes and 1 or 4 bit pictures included, becomes
// 8 bits per channel RGB or RGBA.
Bitmap toStandardDepth(Bitmap dib) {
    if (FreeImage_GetImageType(dib.get()) != FIT_BITMAP) {
        dib.reset(FreeImage_ConvertToType(dib.get(), FIT_BITMAP, TRUE));
        if (!dib) return dib;
    }
    const unsigned bits = FreeImage_GetBPP(dib.get());
    if (bits == 32 || bits == 24) return dib;
    if (bits == 8 && FreeImage_GetColorType(dib.get()) == FIC_MINISBLACK) return dib;
    return Bitmap(FreeImage_ConvertTo24Bits(dib.get()));
}

// Rows back to back from the start of the bits, R, G, B (and A) in each
// pixel. A row never moves to a later address than it had, nor a pixel within
// it, so working forwards reads every byte before it is overwritten.
void toRowsBackToBack(FIBITMAP* dib, int w, int h, int bytes) {
    BYTE* const bits = FreeImage_GetBits(dib);
    const size_t pitch = FreeImage_GetPitch(dib);
    const size_t rowBytes = static_cast<size_t>(w) * bytes;
    for (int row = 0; row < h; ++row) {
        BYTE* const dst = bits + row * rowBytes;
        std::memmove(dst, bits + row * pitch, rowBytes);
        if (bytes == 1) continue;
        for (BYTE* p = dst; p != dst + rowBytes; p += bytes) {
            const BYTE red = p[FI_RGBA_RED];
            const BYTE green = p[FI_RGBA_GREEN];
            const BYTE blue = p[FI_RGBA_BLUE];
            p[0] = red;
            p[1] = green;
            p[2] = blue;
            if (bytes == 4) {
                const BYTE alpha = p[FI_RGBA_ALPHA];
                p[3] = alpha;
            }
        }
    }
}

}  // namespace

bool ofImage::loadImage(const std::string& name) {
    Bitmap dib = kit::loadImageFile(ofToDataPath(name)).bitmap;
    if (!dib) return false;
    dib = toStandardDepth(std::move(dib));
    if (!dib) return false;

    const int w = static_cast<int>(FreeImage_GetWidth(dib.get()));
    const int h = static_cast<int>(FreeImage_GetHeight(dib.get()));
    const int bits = static_cast<int>(FreeImage_GetBPP(dib.get()));
    if (w <= 0 || h <= 0) return false;

    toRowsBackToBack(dib.get(), w, h, bits / 8);
    pixels_.reset(dib.release());
    width = w;
    height = h;
    bpp = bits;
    return true;
}

unsigned char* ofImage::getPixels() { return pixels_ ? FreeImage_GetBits(pixels_.get()) : nullptr; }

const unsigned char* ofImage::getPixels() const {
    return pixels_ ? FreeImage_GetBits(pixels_.get()) : nullptr;
}
