// Grey pictures of 16 or 32 integer bits a pixel brought down to 8 bits by
// their top byte, as 16-bit colour is: a dark picture stays dark, however
// narrow the range of values it uses.
#pragma once

#include <FreeImage.h>

#include "kit/ofBitmap.h"

namespace kit {

// FIT_UINT16, FIT_INT16, FIT_UINT32 and FIT_INT32.
bool isIntegerGrey(FREE_IMAGE_TYPE type);

// An 8-bit grey bitmap (FIC_MINISBLACK, linear grey palette) of the same size
// and resolution: each pixel's top 8 bits, 0x4040 giving 64 and 0x00FF 0.
// Signed pixels below 0 give 0, and the top 8 bits of the non-negative range
// are taken (32767 gives 255 in 16 bits). Null for any other type, for a
// bitmap without pixels, or when FreeImage cannot allocate the result.
Bitmap integerGreyToEightBits(FIBITMAP* dib);

}  // namespace kit
