// The two halves of a decode in a child process: the child decodes the file's
// bytes into a memory file, the parent rebuilds the picture from it. The
// memory file holds a fixed report (format, sizes, type, masks), the palette
// and transparency table, and the pixels; the parent believes none of it
// without checking it against the limits.
#pragma once

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>

#include "kit/ofImageFile.h"

namespace kit {

// Where the pixels start in the memory file, after the report, the palette
// and the transparency table.
constexpr std::uint64_t kDecodedPixelsAt = 4096;

// The largest memory file a decode within the pixel limit can leave: 8
// bytes a pixel (16 bits a channel with alpha; rows of narrower pixels are
// padded to 4 bytes, at most 8 a pixel) after the report.
constexpr std::uint64_t kMaxDecodedFileBytes = kDecodedPixelsAt + 8 * kMaxImagePixels;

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
