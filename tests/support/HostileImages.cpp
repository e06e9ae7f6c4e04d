#include "tests/support/HostileImages.h"

#include <zlib.h>

#include <vector>

#include "tests/support/PngWriter.h"

namespace testsupport {

namespace {

void putLittle16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void putLittle32(std::string& out, std::uint32_t v) {
    putLittle16(out, v & 0xFFFF);
    putLittle16(out, v >> 16);
}

void putBig16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}

// One entry of a TIFF directory holding one value.
void putTiffEntry(std::string& out, unsigned tag, unsigned type, std::uint32_t value) {
    putLittle16(out, tag);
    putLittle16(out, type);
    putLittle32(out, 1);
    if (type == 3) {
        putLittle16(out, value);
        putLittle16(out, 0);
    } else {
        putLittle32(out, value);
    }
}

constexpr unsigned kShort = 3;
constexpr unsigned kLong = 4;

// A JPEG marker segment: marker, length (its own two bytes included), data.
std::string jpegSegment(unsigned marker, const std::string& data) {
    std::string out;
    putBig16(out, marker);
    putBig16(out, static_cast<unsigned>(data.size() + 2));
    return out + data;
}

// Tables that every JPEG here shares: quantisation all ones, and a DC and an
// AC Huffman table of one 1-bit code each, for a DC difference of 0 and for
// the end of a block (or, in a progressive AC scan, an end-of-bands run of 1).
std::string jpegTables() {
    std::string dqt(1, '\0');
    dqt += std::string(64, '\1');
    std::string dht;
    for (const char tableClass : {'\x00', '\x10'}) {
        dht.push_back(tableClass);
        dht.push_back('\1');
        dht += std::string(15, '\0');
        dht.push_back('\0');  // the one symbol
    }
    return jpegSegment(0xFFDB, dqt) + jpegSegment(0xFFC4, dht);
}

// A frame header (SOF0 baseline, SOF2 progressive) of components 1 or 3,
// each sampled 1 x 1 with table 0.
std::string jpegFrame(unsigned marker, std::uint32_t width, std::uint32_t height, int components) {
    std::string sof(1, '\x08');
    putBig16(sof, height);
    putBig16(sof, width);
    sof.push_back(static_cast<char>(components));
    for (int c = 1; c <= components; ++c) {
        sof.push_back(static_cast<char>(c));
        sof.push_back('\x11');
        sof.push_back('\0');
    }
    return jpegSegment(marker, sof);
}

// A scan header over components 1..components, spectral bands from..to.
std::string jpegScan(int components, int from, int to) {
    std::string sos(1, static_cast<char>(components));
    for (int c = 1; c <= components; ++c) {
        sos.push_back(static_cast<char>(c));
        sos.push_back('\0');
    }
    sos.push_back(static_cast<char>(from));
    sos.push_back(static_cast<char>(to));
    sos.push_back('\0');
    return jpegSegment(0xFFDA, sos);
}

const std::string kSoi = "\xFF\xD8";
const std::string kEoi = "\xFF\xD9";

// A baseline JPEG, every block flat mid-grey: a 1-bit DC code and a 1-bit
// end-of-block code, so a block is 2 bits of zeros. dataBytes caps the scan:
// fewer than the blocks need leaves the rest for the decoder to fill in.
std::string flatJpeg(std::uint32_t width, std::uint32_t height, int components, std::size_t dataBytes) {
    return kSoi + jpegTables() + jpegFrame(0xFFC0, width, height, components) + jpegScan(components, 0, 63) +
           std::string(dataBytes, '\0') + kEoi;
}

// zlib's deflate of raw into a zlib stream.
std::string deflated(const std::string& raw, int level = 9) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), level);
    out.resize(size);
    return out;
}

// Rows of a side x side RGB picture, each with its filter byte: warm at the
// bottom, blue at the top, every row one colour.
std::string gradientRows(std::uint32_t width, std::uint32_t height) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * width));
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned t = height > 1 ? 255u * y / (height - 1) : 0;
        raw.push_back('\0');
        const char pixel[3] = {static_cast<char>(255 - t / 2), static_cast<char>(64 + t / 4),
                               static_cast<char>(32 + t * 3 / 4)};
        for (std::uint32_t x = 0; x < width; ++x) raw.append(pixel, 3);
    }
    return raw;
}

// Raw deflate output of what z takes in, flushed to a byte boundary after it
// with the window cleared, so that the blocks stand alone.
std::string deflateAlone(z_stream& z, const std::string& in, int flush) {
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    unsigned char buffer[1 << 16];
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    return out;
}

}  // namespace

std::string tiffClaimingTile(std::uint32_t side) {
    constexpr std::uint32_t kWidth = 64;
    constexpr unsigned kEntries = 11;
    constexpr std::uint32_t kDirectoryAt = 8;
    constexpr std::uint32_t kTileAt = kDirectoryAt + 2 + kEntries * 12 + 4;
    constexpr std::uint32_t kTileBytes = kWidth * kWidth;
    std::string tiff = "II";
    putLittle16(tiff, 42);
    putLittle32(tiff, kDirectoryAt);
    putLittle16(tiff, kEntries);
    putTiffEntry(tiff, 256, kLong, kWidth);  // width
    putTiffEntry(tiff, 257, kLong, kWidth);  // height
    putTiffEntry(tiff, 258, kShort, 8);      // bits per sample
    putTiffEntry(tiff, 259, kShort, 1);      // no compression
    putTiffEntry(tiff, 262, kShort, 1);      // black is zero
    putTiffEntry(tiff, 277, kShort, 1);      // samples per pixel
    putTiffEntry(tiff, 284, kShort, 1);      // one plane
    putTiffEntry(tiff, 322, kLong, side);    // tile width
    putTiffEntry(tiff, 323, kLong, side);    // tile length
    putTiffEntry(tiff, 324, kLong, kTileAt);  // the one tile's offset
    putTiffEntry(tiff, 325, kLong, kTileBytes);  // and its byte count
    putLittle32(tiff, 0);
    for (std::uint32_t i = 0; i < kTileBytes; ++i) tiff.push_back(static_cast<char>(i & 0xFF));
    return tiff;
}

std::string jpegClaimingThumbnail(std::uint32_t side) {
    const std::string thumbnail = flatJpeg(side, side, 3, 16);
    // Exif: a TIFF header, IFD0 with one entry, then IFD1, the thumbnail's
    // directory, pointing at the JPEG right after it. Offsets count from the
    // TIFF header.
    constexpr std::uint32_t kIfd1At = 8 + 2 + 12 + 4;
    constexpr std::uint32_t kThumbnailAt = kIfd1At + 2 + 3 * 12 + 4;
    std::string exif = "II";
    putLittle16(exif, 42);
    putLittle32(exif, 8);
    putLittle16(exif, 1);
    putTiffEntry(exif, 0x0112, kShort, 1);  // orientation: upright
    putLittle32(exif, kIfd1At);
    putLittle16(exif, 3);
    putTiffEntry(exif, 0x0103, kShort, 6);  // compression: JPEG
    putTiffEntry(exif, 0x0201, kLong, kThumbnailAt);
    putTiffEntry(exif, 0x0202, kLong, static_cast<std::uint32_t>(thumbnail.size()));
    putLittle32(exif, 0);
    exif += thumbnail;
    const std::string app1 = jpegSegment(0xFFE1, std::string("Exif\0\0", 6) + exif);
    const std::string picture = flatJpeg(16, 16, 1, 1);
    return picture.substr(0, 2) + app1 + picture.substr(2);
}

std::string pngWithTextFlood(int chunks) {
    constexpr std::uint32_t kWidth = 640, kHeight = 400;
    std::string png = kPngSignature;
    png += pngChunk("IHDR", pngHeaderData(kWidth, kHeight, 8, 2));
    const std::string text = std::string("Comment\0\0", 9) + deflated(std::string(7900000, '\0'));
    for (int i = 0; i < chunks; ++i) png += pngChunk("zTXt", text);
    png += pngChunk("IDAT", deflated(gradientRows(kWidth, kHeight)));
    png += pngChunk("IEND", "");
    return png;
}

std::string jpegWithManyScans(std::uint32_t side, int acScans) {
    const std::uint64_t blocks = std::uint64_t{(side + 7) / 8} * ((side + 7) / 8);
    std::string jpeg = kSoi + jpegTables() + jpegFrame(0xFFC2, side, side, 1);
    // Every DC difference 0: one 0 bit a block.
    jpeg += jpegScan(1, 0, 0) + std::string((blocks + 7) / 8, '\0');
    const std::string acScan = jpegScan(1, 1, 63);
    for (int i = 0; i < acScans; ++i) jpeg += acScan;
    return jpeg + kEoi;
}

std::string pngWithTrailingZeros(std::uint32_t side, std::uint64_t zeros) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::string rows = gradientRows(side, side);
    std::string stream = "\x78\x9C";
    stream += deflateAlone(z, rows, Z_FULL_FLUSH);
    // The same blocks of zeros again and again: each stands alone.
    constexpr std::uint64_t kPiece = std::uint64_t{64} << 20;
    const std::string piece = deflateAlone(z, std::string(kPiece, '\0'), Z_FULL_FLUSH);
    uLong check = adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    const uLong pieceCheck = adler32(1, reinterpret_cast<const Bytef*>(std::string(kPiece, '\0').data()),
                                     static_cast<uInt>(kPiece));
    for (std::uint64_t done = 0; done + kPiece <= zeros; done += kPiece) {
        stream += piece;
        check = adler32_combine(check, pieceCheck, static_cast<z_off_t>(kPiece));
    }
    stream += deflateAlone(z, "", Z_FINISH);
    deflateEnd(&z);
    putBigEndian32(stream, static_cast<std::uint32_t>(check));

    std::string png = kPngSignature;
    png += pngChunk("IHDR", pngHeaderData(side, side, 8, 2));
    // IDAT chunks of at most 1 MiB, as encoders write them.
    for (std::size_t at = 0; at < stream.size(); at += std::size_t{1} << 20)
        png += pngChunk("IDAT", stream.substr(at, std::size_t{1} << 20));
    png += pngChunk("IEND", "");
    return png;
}

}  // namespace testsupport
