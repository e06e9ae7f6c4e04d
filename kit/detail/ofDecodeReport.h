// The layout of the memory file a decoding child leaves for its parent: a
// fixed report at the start, the palette and the transparency table after
// it, the pixels from kDecodedPixelsAt. Whoever reads one treats every field
// as outside input.
#pragma once

#include <FreeImage.h>

#include <cstdint>

#include "kit/ofImageFile.h"

namespace kit {

struct DecodeReport {
    std::int32_t format;     // a FREE_IMAGE_FORMAT, written first of all
    std::uint32_t complete;  // 1 once everything below is written
    std::uint32_t imageType, width, height, bpp, pitch;
    std::uint32_t redMask, greenMask, blueMask;
    std::uint32_t paletteEntries, transparencyEntries, transparent, hasBackground;
    RGBQUAD background;
    std::uint32_t dotsX, dotsY;
    std::uint64_t pixelBytes;
};

constexpr std::uint64_t kDecodedPaletteAt = 256;
constexpr std::uint32_t kMaxPaletteEntries = 256;
constexpr std::uint64_t kDecodedTransparencyAt = kDecodedPaletteAt + kMaxPaletteEntries * sizeof(RGBQUAD);

// Where the pixels start in the memory file, after the report, the palette
// and the transparency table.
constexpr std::uint64_t kDecodedPixelsAt = 4096;

// The largest memory file a decode within the pixel limit can leave: 8
// bytes a pixel (16 bits a channel with alpha; rows of narrower pixels are
// padded to 4 bytes, at most 8 a pixel) after the report.
constexpr std::uint64_t kMaxDecodedFileBytes = kDecodedPixelsAt + 8 * kMaxImagePixels;

static_assert(sizeof(DecodeReport) <= kDecodedPaletteAt, "the report fits before the palette");
static_assert(kDecodedTransparencyAt + kMaxPaletteEntries <= kDecodedPixelsAt,
              "the transparency table fits before the pixels");

}  // namespace kit
