// Reading images through FreeImage, which keeps its rows bottom-up and its
// colour bytes in the machine's BGR order; both are undone here.
#include "kit/ofImage.h"

#include <FreeImage.h>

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

}  // namespace

bool ofImage::loadImage(const std::string& name) {
    Bitmap dib = kit::loadImageFile(ofToDataPath(name)).bitmap;
    if (!dib) return false;
    dib = toStandardDepth(std::move(dib));
    if (!dib) return false;

    const int w = static_cast<int>(FreeImage_GetWidth(dib.get()));
    const int h = static_cast<int>(FreeImage_GetHeight(dib.get()));
    const int bits = static_cast<int>(FreeImage_GetBPP(dib.get()));
    const int bytes = bits / 8;
    if (w <= 0 || h <= 0) return false;

    std::vector<unsigned char> out(static_cast<size_t>(w) * h * bytes);
    unsigned char* dst = out.data();
    for (int row = 0; row < h; ++row) {
        const BYTE* src = FreeImage_GetScanLine(dib.get(), row);
        for (int col = 0; col < w; ++col, src += bytes, dst += bytes) {
            if (bytes == 1) {
                dst[0] = src[0];
                continue;
            }
            dst[0] = src[FI_RGBA_RED];
            dst[1] = src[FI_RGBA_GREEN];
            dst[2] = src[FI_RGBA_BLUE];
            if (bytes == 4) dst[3] = src[FI_RGBA_ALPHA];
        }
    }
    pixels_ = std::move(out);
    width = w;
    height = h;
    bpp = bits;
    return true;
}

unsigned char* ofImage::getPixels() { return pixels_.empty() ? nullptr : pixels_.data(); }

const unsigned char* ofImage::getPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
