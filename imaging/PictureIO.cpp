// Reading and writing image files under the kit's data folder.
#include "imaging/Picture.h"

#include <FreeImage.h>

#include "kit/ofFreeImage.h"
#include "kit/ofImageFile.h"
#include "kit/ofUtils.h"

void Picture::saveImage(std::string fileName) {
    fileName = ofToDataPath(fileName, false);
    if (bitmap == nullptr) return;
    const FREE_IMAGE_FORMAT format = kit::imageFormatFor(fileName);
    if (format == FIF_UNKNOWN) return;
    if (!FreeImage_FIFSupportsReading(format)) return;
    // Files hold the rows the other way up from the bitmap.
    FreeImage_FlipVertical(bitmap);
    FreeImage_Save(format, bitmap, fileName.c_str(), 0);
    FreeImage_FlipVertical(bitmap);
}

void Picture::loadImage(std::string fileName) {
    kit::ImageFile file = kit::loadImageFile(ofToDataPath(fileName, false));
    if (file.format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(file.format)) {
        if (bitmap != nullptr) FreeImage_Unload(bitmap);
        bitmap = file.bitmap.release();
        if (bitmap != nullptr) {
            FreeImage_FlipVertical(bitmap);
            update();
            return;
        }
    }
    // Left out of step with the bitmap (the previous one when the format was
    // not known, none when the load failed or the file was refused) until the
    // next refresh.
    width = 0;
    height = 0;
    bpp = 0;
}
