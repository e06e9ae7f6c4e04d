// One owner for a FreeImage bitmap, for headers that do not include
// FreeImage's own.
#pragma once

#include <memory>

struct FIBITMAP;

namespace kit {

struct BitmapDeleter {
    void operator()(FIBITMAP* dib) const;
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

}  // namespace kit
