// FreeImage bitmaps brought into the plain form of ofImage's pixels: 8 bits a
// channel, R, G, B (and A) in each pixel, rows back to back with no padding.
#pragma once

#include "kit/ofBitmap.h"

namespace kit {

// 32-bit and 8-bit grey bitmaps as they are; 16 bits a channel to 8 by the
// high byte (with alpha to 32 bits), integer grey of 16 or 32 bits to 8-bit
// grey by its top byte; every other kind of FIT_BITMAP, palettes and 1 or 4
// bit pictures included, to 24-bit RGB. Null for floating-point pixels and
// when FreeImage cannot convert it.
Bitmap toPlainDepth(Bitmap dib);

// Row y (0 the bottom one, as FreeImage stores them) of a bitmap toPlainDepth
// made, into width x bytes-a-pixel bytes at out.
void copyPlainRow(FIBITMAP* dib, unsigned y, unsigned char* out);

}  // namespace kit
