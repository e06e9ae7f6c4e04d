// What every user of FreeImage in the program shares: one initialisation per
// process, one way to tell a file's format and one owner for a bitmap.
#pragma once

#include <FreeImage.h>

#include <string>

#include "kit/ofBitmap.h"

namespace kit {

// Initialises FreeImage on the first call; it stays so until the process ends.
// FreeImage's own messages (a decoder's complaints about a file) are dropped:
// callers learn of a failure from what the call returns.
void ensureFreeImage();

// The format of the file at the path if there is one FreeImage can tell,
// else the one its name implies; FIF_UNKNOWN when neither says.
FREE_IMAGE_FORMAT imageFormatFor(const std::string& path);

}  // namespace kit
