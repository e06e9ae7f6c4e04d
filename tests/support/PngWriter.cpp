/*
 * Builds PNG files by hand for tests. encodePng packs samples into rows that each start with
 * filter byte 0, and wraps them with zlibStored in stored deflate blocks. It then frames
 * everything in IHDR, optional PLTE, IDAT and IEND chunks built by pngChunk. The pieces are
 * public, so tests can assemble files that an encoder would not write.
 */
#include "tests/support/PngWriter.h"

#include <algorithm>
#include <cstddef>

namespace testsupport {

namespace {

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // One bit a round: 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise,
        // so the polynomial is XORed in only then.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

void putBigEndian32(std::string& out, std::uint32_t v) {
    // Most significant byte first, so 300 gives the bytes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::string pngChunk(const char* type, const std::string& data) {
    std::string out;
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The check value covers type and data but not the length, and type is copied only up to its
    // terminating null.
    const std::string body = std::string(type) + data;
    out += body;
    putBigEndian32(out, crc32(body));
    return out;
}

std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    // Adler-32 sums of raw, which are appended big-endian after the last block.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t pos = 0;
    // A do-while, so an empty raw still gets one final block of length 0; 70000 bytes give blocks
    // of 65535 and 4465, and only the second is marked last.
    do {
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(len & 0xFF));
        out.push_back(static_cast<char>(len >> 8));
        out.push_back(static_cast<char>(~len & 0xFF));
        out.push_back(static_cast<char>((~len >> 8) & 0xFF));
        out += raw.substr(pos, len);
        pos += len;
    } while (pos < raw.size());
    putBigEndian32(out, (b << 16) | a);
    return out;
}

namespace {

int channelsOf(int colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

}  // namespace

std::string pngHeaderData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
    std::string header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header.push_back(static_cast<char>(bitDepth));
    header.push_back(static_cast<char>(colourType));
    header += std::string(3, '\0');
    return header;
}

std::string encodePng(const PngImage& image) {
    const int perRow = image.width * channelsOf(image.colourType);
    std::string raw;
    for (int row = 0; row < image.height; ++row) {
        raw.push_back('\0');
        unsigned acc = 0;
        int bits = 0;
        for (int i = 0; i < perRow; ++i) {
            const unsigned v = image.samples[static_cast<size_t>(row) * perRow + i];
            if (image.bitDepth == 16) {
                raw.push_back(static_cast<char>(v >> 8));
                raw.push_back(static_cast<char>(v & 0xFF));
            } else if (image.bitDepth == 8) {
                raw.push_back(static_cast<char>(v));
            } else {
                // Depths below 8 pack samples high bits first: at depth 4, samples A and B make
                // the byte AB.
                acc = (acc << image.bitDepth) | v;
                bits += image.bitDepth;
                if (bits == 8) {
                    raw.push_back(static_cast<char>(acc));
                    acc = 0;
                    bits = 0;
                }
            }
        }
        // A partial last byte is padded with zero bits: at depth 4, three samples A, B and C end
        // the row with AB, C0.
        if (bits > 0) raw.push_back(static_cast<char>(acc << (8 - bits)));
    }

    std::string png = kPngSignature;
    png += pngChunk(
        "IHDR", pngHeaderData(static_cast<std::uint32_t>(image.width),
                              static_cast<std::uint32_t>(image.height), image.bitDepth, image.colourType));
    // PLTE goes in whenever a palette is given, whatever the colour type, and always before IDAT.
    if (!image.palette.empty())
        png += pngChunk("PLTE", std::string(image.palette.begin(), image.palette.end()));
    png += pngChunk("IDAT", zlibStored(raw));
    png += pngChunk("IEND", "");
    return png;
}

}  // namespace testsupport
