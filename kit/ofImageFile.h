// The one way the kit's image and the image utilities read a picture file,
// bounded so that no file dropped in under a picture's name can block the
// program, fill its memory or print on the console.
#pragma once

#include <FreeImage.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/detail/ofBoundedChild.h"
#include "kit/ofFreeImage.h"

namespace kit {

// A picture at the pixel limit, 4 bytes a pixel, is 64 MiB even stored with
// no compression at all; the rest leaves room for metadata. The file is held
// in memory while it is decoded.
constexpr std::size_t kMaxImageFileBytes = std::size_t{96} << 20;

// 4096 x 4096, in any shape; a picture of more pixels is refused on its
// header where FreeImage reads one alone, else once it is decoded (GIF,
// JPEG 2000, DDS, SGI and a few more).
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{4096} * 4096;

// What the decoder may spend on one file, in a process of its own. The
// costliest valid picture at the pixel limit, a lossless JPEG 2000 of 16 bits
// a channel with alpha near the file-size cap, needs 13.5 to 17 s of an idle
// core (up to 25 s on a busy machine) and 400 MiB resident (550 MiB under
// AddressSanitizer's allocator); every other format, under 5 s and 260 MiB
// (430 MiB). The memory bound is twice the largest need. The clock's bound is
// for a decoder that waits; at four times the processor time, it still lets
// a decode reach that bound on a machine with four runnable processes a core.
constexpr ChildBounds kDecodeBounds{std::size_t{1} << 30, std::chrono::milliseconds(30000),
                                    std::chrono::milliseconds(120000)};

// How the pixels come back.
enum class ImageForm {
    // A FreeImage bitmap as the decoder made it: its type, depth, masks,
    // palette and transparency, rows bottom-up.
    Bitmap,
    // Plain bytes of 8 bits a channel, deeper samples by their high byte:
    // 32-bit and 16-bit-a-channel pictures with alpha as R, G, B, A; 8-bit
    // grey and integer grey of 16 or 32 bits as one byte; every other kind
    // as R, G, B. Rows back to back, the picture's bottom row first.
    Plain,
};

struct PlainPixels {
    int width = 0;
    int height = 0;
    int bpp = 0;  // 32, 24 or 8
    std::vector<unsigned char> bytes;
};

struct ImageFile {
    // Told from the file's content when it could be read and FreeImage knows
    // it, else from the name; FIF_UNKNOWN when neither says.
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    // ImageForm::Bitmap: null unless every check below passed and the
    // decoder succeeded.
    Bitmap bitmap;
    // ImageForm::Plain: empty bytes unless the same holds.
    PlainPixels plain;
};

// Reads the file at path (not below the data folder: the caller resolves
// that) and decodes it with FreeImage. Nothing comes back when
// - the path is not a regular file (missing, a FIFO, a device, a directory,
//   a socket): such a file is never read, and a FIFO never waited for;
// - the file is empty, above kMaxImageFileBytes, or cannot be read whole;
// - it is a PNG or JNG with a chunk running past the end of the file;
// - FreeImage cannot read the format;
// - the header gives no pixels or more than kMaxImagePixels, or pixels of
//   floating point (OpenEXR, Radiance HDR, float TIFF), which have no 8-bit
//   form: refused on the header, before the pixels are decoded, wherever
//   the format has a header FreeImage can read alone;
// - the decoder fails, or goes over bounds' memory or time.
// The checks of the file itself are made here; every FreeImage call on the
// file's bytes runs in a child process under bounds, killed when over them,
// so that what a decoder spends is given back when the child ends; the child
// is forked by the decoder process when ofSetupOpenGL started one, else by
// this process, and a file the decoder process took but did not answer for
// in time is refused, not decoded again here. The file is read once, so the
// file checked is the file decoded. Nothing is printed.
ImageFile loadImageFile(const std::string& path, ImageForm form = ImageForm::Bitmap,
                        const ChildBounds& bounds = kDecodeBounds);

}  // namespace kit
