/*
 * Sets FreeImage up once per process, frees bitmaps and tells a file's format.
 */
#include "kit/ofFreeImage.h"

namespace {

void dropMessage(FREE_IMAGE_FORMAT, const char*) {}

}  // namespace

void kit::BitmapDeleter::operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }

void kit::ensureFreeImage() {
    // A function-local static, so the setup runs once even when first calls race.
    static const bool done = [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(dropMessage);
        return true;
    }();
    (void)done;
}

FREE_IMAGE_FORMAT kit::imageFormatFor(const std::string& path) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    // Content wins; the name is only the fallback.
    if (format != FIF_UNKNOWN) return format;
    return FreeImage_GetFIFFromFilename(path.c_str());
}
