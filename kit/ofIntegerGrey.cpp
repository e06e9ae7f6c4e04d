/*
 * Turns a FreeImage grey bitmap of 16- or 32-bit integer samples into an 8-bit one by keeping each
 * sample's top byte. integerGreyToEightBits accepts only the types isIntegerGrey admits and
 * allocates an 8-bit bitmap of the same size. It runs the topBytes instantiation that matches the
 * sample type over every row, then copies the source's dots-per-metre resolution across.
 */
#include "kit/ofIntegerGrey.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Row by row: FreeImage pads every row to four bytes.
template <typename Sample>
void topBytes(FIBITMAP* from, FIBITMAP* to) {
    // Signed samples keep 7 or 15 bits of magnitude below the top byte.
    constexpr int kShift = static_cast<int>(sizeof(Sample) * 8) - 8 - (std::is_signed_v<Sample> ? 1 : 0);
    const unsigned width = FreeImage_GetWidth(from);
    const unsigned height = FreeImage_GetHeight(from);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* in = FreeImage_GetScanLine(from, static_cast<int>(y));
        BYTE* out = FreeImage_GetScanLine(to, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x, in += sizeof(Sample)) {
            Sample v;
            // memcpy reads the sample whatever the alignment of its bytes in the scan line.
            std::memcpy(&v, in, sizeof v);
            if constexpr (std::is_signed_v<Sample>) {
                // Clamping first keeps a negative sample from shifting to a negative value, which
                // the cast to BYTE would wrap.
                if (v < 0) v = 0;
            }
            // kShift is 8 for uint16, so 0x4040 gives 64. It is 7 for int16, so 32767 gives 255.
            // Samples of 32 bits shift by 24 or 23.
            out[x] = static_cast<BYTE>(v >> kShift);
        }
    }
}

}  // namespace

bool kit::isIntegerGrey(FREE_IMAGE_TYPE type) {
    return type == FIT_UINT16 || type == FIT_INT16 || type == FIT_UINT32 || type == FIT_INT32;
}

kit::Bitmap kit::integerGreyToEightBits(FIBITMAP* dib) {
    if (dib == nullptr || !FreeImage_HasPixels(dib)) return nullptr;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    if (!isIntegerGrey(type)) return nullptr;
    // An 8-bit FIT_BITMAP comes with the linear grey palette.
    Bitmap grey(FreeImage_Allocate(static_cast<int>(FreeImage_GetWidth(dib)),
                                   static_cast<int>(FreeImage_GetHeight(dib)), 8));
    if (!grey) return nullptr;
    switch (type) {
        case FIT_UINT16: topBytes<std::uint16_t>(dib, grey.get()); break;
        case FIT_INT16: topBytes<std::int16_t>(dib, grey.get()); break;
        case FIT_UINT32: topBytes<std::uint32_t>(dib, grey.get()); break;
        // Only FIT_INT32 reaches here, because isIntegerGrey admitted just the four types.
        default: topBytes<std::int32_t>(dib, grey.get()); break;
    }
    FreeImage_SetDotsPerMeterX(grey.get(), FreeImage_GetDotsPerMeterX(dib));
    FreeImage_SetDotsPerMeterY(grey.get(), FreeImage_GetDotsPerMeterY(dib));
    return grey;
}
