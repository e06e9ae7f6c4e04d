// The one way the kit's image and the image utilities read a picture file,
// bounded so that no file dropped in under a picture's name can block the
// program, fill its memory or print on the console.
#pragma once

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/ofFreeImage.h"

namespace kit {

// A picture at the pixel limit, 4 bytes a pixel, is 64 MiB even stored with
// no compression at all; the rest leaves room for metadata. The file is held
// in memory while it is decoded.
constexpr std::size_t kMaxImageFileBytes = std::size_t{96} << 20;

// 4096 x 4096, in any shape. At 4 bytes a pixel a picture that size is
// 64 MiB in FreeImage's bitmap (which ofImage keeps, rearranged in place),
// and 64 MiB again in the pixel copy Picture keeps beside it; a picture of
// more pixels is refused before its pixels are allocated.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{4096} * 4096;

struct ImageFile {
    // Told from the file's content when it could be read and FreeImage knows
    // it, else from the name; FIF_UNKNOWN when neither says.
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    // Null unless every check below passed and the decoder succeeded.
    Bitmap bitmap;
};

// Reads the file at path (not below the data folder: the caller resolves
// that) and decodes it with FreeImage, as it is stored (rows bottom-up, the
// decoder's depth). The bitmap stays null when
// - the path is not a regular file (missing, a FIFO, a device, a directory,
//   a socket): such a file is never read, and a FIFO never waited for;
// - the file is empty, above kMaxImageFileBytes, or cannot be read whole;
// - FreeImage cannot read the format, or cannot read a header in it without
//   its pixels (GIF, JPEG 2000, DDS and a few rare formats);
// - it is a PNG or JNG with a chunk running past the end of the file;
// - the header gives no pixels or more than kMaxImagePixels;
// - the decoder fails.
// The file is read once and decoded from memory, so the file checked is the
// file decoded. Nothing is printed: what the decoders write meanwhile is
// dropped.
ImageFile loadImageFile(const std::string& path);

}  // namespace kit
