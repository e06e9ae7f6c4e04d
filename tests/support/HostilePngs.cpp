/*
 * Builds tiny PNGs from the shared writer helpers: a valid signature and IHDR, then either a
 * truncated image stream or a chunk overrunning the file.
 */
#include "tests/support/HostilePngs.h"

#include "tests/support/PngWriter.h"

std::string testsupport::pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = kPngSignature;
    png += pngChunk("IHDR", pngHeaderData(width, height, 8, 6));
    // The first pixel of the first row; the rest is missing.
    png += pngChunk("IDAT", zlibStored(std::string("\0\xff\x80\x40\xff", 5)));
    png += pngChunk("IEND", "");
    return png;
}

std::string testsupport::pngWithOverrunningChunk() {
    std::string png = kPngSignature;
    png += pngChunk("IHDR", pngHeaderData(1, 1, 8, 6));
    // A bare length field, followed by only the type and three data bytes.
    putBigEndian32(png, 0x7FFFFFF0u);
    png += "tEXtabc";
    return png;
}
