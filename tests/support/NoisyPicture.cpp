/*
 * Writes a PAM header, then big-endian 16-bit RGBA samples. Each sample keeps the gradient's high
 * bits and puts xorshift noise in its low eleven bits, so the output depends only on side.
 */
#include "tests/support/NoisyPicture.h"

std::string testsupport::noisyRgba64Pam(std::uint32_t side) {
    std::string pam = "P7\nWIDTH " + std::to_string(side) + "\nHEIGHT " + std::to_string(side) +
                      "\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    const std::size_t header = pam.size();
    // Eight bytes a pixel: four channels of two bytes.
    pam.resize(header + std::size_t{side} * side * 8);
    char* out = &pam[header];
    // About 10.5 bits of noise a sample, under the gradient's top 5 bits:
    // the losslessly coded picture stays below the 96 MiB file-size cap.
    constexpr std::uint32_t kNoiseSpan = 1448, kNoiseBits = 2047;
    // A fixed seed, so every call yields the same bytes.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::uint32_t gradient[4] = {65535u - 16u * y, 4096u + 8u * y + 4u * x, 16u * y, 49152u + 4u * x};
            for (const std::uint32_t smooth : gradient) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                // Noise below 1448 fits in the eleven bits that masking with 2047 clears.
                const std::uint32_t noise = static_cast<std::uint32_t>((state >> 32) % kNoiseSpan);
                // For example, smooth 65535 masks to 63488, and the noise is then or-ed into the
                // low bits.
                const std::uint32_t sample = ((smooth & 0xffffu) & ~kNoiseBits) | noise;
                *out++ = static_cast<char>(sample >> 8);  // PAM is big-endian
                *out++ = static_cast<char>(sample & 0xffu);
            }
        }
    }
    return pam;
}
