// What every user of FreeImage in the program shares: one initialisation per
// process and one way to tell a file's format.
#pragma once

#include <FreeImage.h>

#include <string>

namespace kit {

// Initialises FreeImage on the first call; it stays so until the process ends.
void ensureFreeImage();

// The format of the file at the path if there is one FreeImage can tell,
// else the one its name implies; FIF_UNKNOWN when neither says.
FREE_IMAGE_FORMAT imageFormatFor(const std::string& path);

}  // namespace kit
