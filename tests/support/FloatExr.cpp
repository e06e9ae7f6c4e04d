/*
 * Fills a FreeImage float RGB bitmap with a gradient and saves it as 32-bit float OpenEXR,
 * unloading the bitmap whether or not the save worked.
 */
#include "tests/support/FloatExr.h"

#include <FreeImage.h>

#include "kit/ofFreeImage.h"

bool testsupport::writeFloatExr(const char* path, unsigned width, unsigned height) {
    kit::ensureFreeImage();
    FIBITMAP* dib = FreeImage_AllocateT(FIT_RGBF, static_cast<int>(width), static_cast<int>(height));
    if (dib == nullptr) return false;
    for (unsigned y = 0; y < height; ++y) {
        // Red is x/width and green is y/height, so both lie in [0, 1).
        FIRGBF* row = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(dib, static_cast<int>(y)));
        for (unsigned x = 0; x < width; ++x)
            row[x] = {static_cast<float>(x) / width, static_cast<float>(y) / height, 0.5f};
    }
    const bool saved = FreeImage_Save(FIF_EXR, dib, path, EXR_FLOAT) == TRUE;
    FreeImage_Unload(dib);
    return saved;
}
