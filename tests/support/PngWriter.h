// A small PNG writer, so that the files under test do not come from the
// library under test. Stored (uncompressed) deflate blocks, filter 0; the
// chunk pieces are open for tests that build files no encoder would write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PngImage {
    int width, height;
    int bitDepth;                        // 1, 4, 8 or 16
    int colourType;                      // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    std::vector<unsigned> samples;       // top row first, channels interleaved
    std::vector<unsigned char> palette;  // RGB triples for colour type 3
};

std::string encodePng(const PngImage& image);

// The 8 bytes every PNG file starts with.
extern const char kPngSignature[];

void putBigEndian32(std::string& out, std::uint32_t v);
// Length, type, data and the check value over type and data.
std::string pngChunk(const char* type, const std::string& data);
// The 13 data bytes of an IHDR chunk: no compression, filter or interlace
// method but the defaults.
std::string pngHeaderData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType);
// A zlib stream of stored deflate blocks holding raw.
std::string zlibStored(const std::string& raw);

}  // namespace testsupport
