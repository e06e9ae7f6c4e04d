// Writes the crafted photos of the end-to-end tests into a folder: PNG
// headers claiming 65535 x 65535 and 30000 x 30000 pixels and a PNG with a
// chunk whose length runs 2 GiB past the end of the file, each a few dozen
// bytes; and files that pass those checks yet cost a decoder dearly: a TIFF
// tile claim, a JPEG's Exif thumbnail claim, a PNG text-chunk flood, two
// progressive JPEGs of many scans (one of them keeps a decoder busy far past
// its time bound) and a PNG with zeros after its image; an OpenEXR picture of
// floats; and the noisy 4096 x 4096 16-bit RGBA PAM from which the test codes
// its costliest valid picture.
//
//   make_hostile_photos DIR
#include <cstdio>
#include <string>

#include "tests/support/FloatExr.h"
#include "tests/support/HostileImages.h"
#include "tests/support/HostilePngs.h"
#include "tests/support/NoisyPicture.h"
#include "tests/support/WholeFile.h"

using testsupport::writeWholeFile;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1] + std::string("/");
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"claim-65535.png", testsupport::pngClaiming(65535, 65535)},
        {"claim-30000.png", testsupport::pngClaiming(30000, 30000)},
        {"overrun.png", testsupport::pngWithOverrunningChunk()},
        {"tile-claim.tif", testsupport::tiffClaimingTile(65520)},
        {"thumbnail-claim.jpg", testsupport::jpegClaimingThumbnail(12000)},
        {"text-flood.png", testsupport::pngWithTextFlood(100)},
        {"many-scans.jpg", testsupport::jpegWithManyScans(4096, 10000)},
        // Sound, but far slower to decode than the decoder may take: a minute
        // or more of processor time.
        {"slow-scans.jpg", testsupport::jpegWithManyScans(4096, 60000)},
        {"trailing-zeros.png", testsupport::pngWithTrailingZeros(4096, std::uint64_t{4} << 30)},
        {"noisy-rgba64.pam", testsupport::noisyRgba64Pam(4096)},
    };
    for (const auto& file : files) {
        if (!writeWholeFile(dir + file.name, file.bytes)) {
            std::fprintf(stderr, "%s: could not write %s into %s\n", argv[0], file.name, dir.c_str());
            return 1;
        }
    }
    // And a floating-point picture, which no image class here can show.
    if (!testsupport::writeFloatExr((dir + "float.exr").c_str(), 640, 400)) {
        std::fprintf(stderr, "%s: could not write float.exr into %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}
