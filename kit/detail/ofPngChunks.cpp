/*
 * Recognises PNG and JNG data by their eight-byte signatures. It then walks the chunk frames after
 * the signature, checking that each declared length fits in the bytes that remain, up to and
 * including IEND.
 */
#include "kit/detail/ofPngChunks.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kSignatureBytes = 8;
// Length, type and check value around a chunk's data.
constexpr std::size_t kChunkFrameBytes = 12;
// PNG's limit on a chunk's length, 2^31 - 1.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

const unsigned char kPngSignature[kSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const unsigned char kJngSignature[kSignatureBytes] = {0x8B, 'J', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool kit::hasPngChunkLayout(const unsigned char* data, std::size_t size) {
    if (size < kSignatureBytes) return false;
    return std::memcmp(data, kPngSignature, kSignatureBytes) == 0 ||
           std::memcmp(data, kJngSignature, kSignatureBytes) == 0;
}

bool kit::pngChunksFit(const unsigned char* data, std::size_t size) {
    if (size < kSignatureBytes) return false;
    std::size_t at = kSignatureBytes;
    while (at < size) {
        const std::size_t left = size - at;
        if (left < kChunkFrameBytes) return false;
        const std::uint32_t length = bigEndian32(data + at);
        // left is at least 12 here, so the subtraction cannot wrap. For example, with 20 bytes
        // left, a length of 9 fails because 9 > 8.
        if (length > kMaxChunkLength || length > left - kChunkFrameBytes) return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += kChunkFrameBytes + length;
        // Bytes after IEND are not examined.
        if (end) break;
    }
    // Data that ends exactly at a chunk boundary without an IEND also passes.
    return true;
}
