#include "kit/detail/ofPlainPixels.h"

#include <FreeImage.h>

#include <cstring>

#include "kit/ofIntegerGrey.h"

kit::Bitmap kit::toPlainDepth(Bitmap dib) {
    // Every depth is brought down by its high byte, never stretched to the
    // picture's own range of values.
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib.get());
    if (isIntegerGrey(type)) return integerGreyToEightBits(dib.get());
    if (type == FIT_RGB16) return Bitmap(FreeImage_ConvertTo24Bits(dib.get()));
    if (type == FIT_RGBA16) return Bitmap(FreeImage_ConvertTo32Bits(dib.get()));
    if (type != FIT_BITMAP) return nullptr;  // floating-point and complex pixels
    const unsigned bits = FreeImage_GetBPP(dib.get());
    if (bits == 32 || bits == 24) return dib;
    if (bits == 8 && FreeImage_GetColorType(dib.get()) == FIC_MINISBLACK) return dib;
    return Bitmap(FreeImage_ConvertTo24Bits(dib.get()));
}

void kit::copyPlainRow(FIBITMAP* dib, unsigned y, unsigned char* out) {
    const BYTE* in = FreeImage_GetScanLine(dib, static_cast<int>(y));
    const unsigned width = FreeImage_GetWidth(dib);
    const unsigned bytes = FreeImage_GetBPP(dib) / 8;
    if (bytes == 1) {
        std::memcpy(out, in, width);
        return;
    }
    // FreeImage keeps the machine's order, blue first on this one.
    for (unsigned x = 0; x < width; ++x, in += bytes, out += bytes) {
        out[0] = in[FI_RGBA_RED];
        out[1] = in[FI_RGBA_GREEN];
        out[2] = in[FI_RGBA_BLUE];
        if (bytes == 4) out[3] = in[FI_RGBA_ALPHA];
    }
}
