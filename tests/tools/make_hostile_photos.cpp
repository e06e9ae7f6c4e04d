// Writes the crafted photos of the end-to-end tests into a folder: PNG
// headers claiming 65535 x 65535 and 30000 x 30000 pixels, and a PNG with a
// chunk whose length runs 2 GiB past the end of the file. Each is a few
// dozen bytes.
//
//   make_hostile_photos DIR
#include <cstdio>
#include <string>

#include "tests/support/HostilePngs.h"
#include "tests/support/WholeFile.h"

using testsupport::writeWholeFile;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writeWholeFile(dir + "/claim-65535.png", testsupport::pngClaiming(65535, 65535)) &&
                    writeWholeFile(dir + "/claim-30000.png", testsupport::pngClaiming(30000, 30000)) &&
                    writeWholeFile(dir + "/overrun.png", testsupport::pngWithOverrunningChunk());
    if (!ok) {
        std::fprintf(stderr, "%s: could not write into %s\n", argv[0], dir.c_str());
        return 1;
    }
    return 0;
}
