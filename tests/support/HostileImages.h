// Small files that pass every check a reader can make before decoding (a
// regular file, far below the size cap, a header within the pixel limit,
// chunks within the file) and still cost a decoder dearly: each one makes
// libtiff, libjpeg or libpng spend memory or time that no header shows.
// Written byte by byte, so that the library under test made none of them.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A 64 x 64 grey TIFF whose one uncompressed tile claims side x side pixels
// (65520 x 65520: 4 GiB for the tile buffer); about 4 KiB.
std::string tiffClaimingTile(std::uint32_t side);

// A 16 x 16 grey JPEG whose Exif block carries a thumbnail: a colour JPEG
// whose frame claims side x side pixels (12000 x 12000: 412 MiB decoded) and
// holds almost no data. Decoders read it with the header.
std::string jpegClaimingThumbnail(std::uint32_t side);

// A 640 x 400 colour PNG, a sound picture, with `chunks` zTXt chunks before
// its image, each inflating to about 8 MB of zeros (just under libpng's limit
// for one chunk); about 8 KiB a chunk.
std::string pngWithTextFlood(int chunks);

// A grey progressive JPEG of side x side pixels: one scan of DC values, then
// acScans empty scans of AC values, each of which a decoder runs over every
// block of the picture; 10 bytes a scan.
std::string jpegWithManyScans(std::uint32_t side, int acScans);

// A sound side x side colour PNG whose zlib stream goes on after the image
// with zeros bytes of zeros, which a decoder inflates to check the stream's
// end; about 1 KiB of file per MiB of zeros.
std::string pngWithTrailingZeros(std::uint32_t side, std::uint64_t zeros);

}  // namespace testsupport
