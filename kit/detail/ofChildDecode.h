// The two halves of a decode in a child process: the child decodes the file's
// bytes into a memory file laid out as ofDecodeReport.h says, the parent
// rebuilds the picture from it. The parent believes none of it without
// checking it against the limits and against what FreeImage itself makes.
#pragma once

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>

#include "kit/detail/ofDecodeReport.h"
#include "kit/ofImageFile.h"

namespace kit {

// In the child: tells the format of bytes (by their content, else
// nameFormat), writes it to out at once, then decodes them within the pixel
// limit into out in the given form. 0 when out holds a picture, 1 when the
// file was refused or could not be decoded.
int decodeInto(int out, const unsigned char* bytes, std::size_t size, FREE_IMAGE_FORMAT nameFormat,
               ImageForm form);

// In the parent: the format the child told, FIF_UNKNOWN when it told none.
FREE_IMAGE_FORMAT decodedFormat(int in);

// In the parent: the picture the child left in in, into file's bitmap or
// plain pixels as form says. False, and nothing set, when in holds no
// complete picture within the limits.
bool readDecoded(int in, ImageForm form, ImageFile& file);

}  // namespace kit
