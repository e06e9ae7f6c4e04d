/*
 * Loads the shipped photo once for all benchmarks and exits the process when it is unusable.
 */
#include "bench/BenchWorkload.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

const ofImage& shippedPhoto() {
    static const ofImage photo = [] {
        ofImage image;
        // These are the format and row count that literalRibbon's pixels must have.
        if (!image.loadImage("photos/0.png") || image.getBytesPerPixel() != 4 || image.height < 91) {
            std::fprintf(stderr, "bench: data/photos/0.png (RGBA, 91 rows or more) is needed; "
                                 "run from the repository root\n");
            std::exit(1);
        }
        return image;
    }();
    return photo;
}

}  // namespace bench
