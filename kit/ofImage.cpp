/*
 * Loads a picture into ofImage through the bounded loader in plain form, moving its bytes in.
 */
#include "kit/ofImage.h"

#include <utility>

#include "kit/ofImageFile.h"
#include "kit/ofUtils.h"

bool ofImage::loadImage(const std::string& name) {
    kit::ImageFile file = kit::loadImageFile(ofToDataPath(name), kit::ImageForm::Plain);
    kit::PlainPixels& plain = file.plain;
    // Checked before anything is assigned, so a failed load leaves the old image untouched.
    if (plain.bytes.empty() || plain.width <= 0 || plain.height <= 0) return false;
    pixels_ = std::move(plain.bytes);
    width = plain.width;
    height = plain.height;
    bpp = plain.bpp;
    return true;
}

unsigned char* ofImage::getPixels() { return pixels_.empty() ? nullptr : pixels_.data(); }

const unsigned char* ofImage::getPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
