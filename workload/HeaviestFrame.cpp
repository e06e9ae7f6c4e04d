/*
 * Loads the shipped photo through the kit once and ends the program unless it is RGBA with a row
 * per strand.
 */
#include "workload/HeaviestFrame.h"

#include <cstdio>
#include <cstdlib>

namespace workload {

const ofImage& shippedPhoto() {
    // A function-local static, so the load and the checks run only on the first call, and every
    // later call returns the same image.
    static const ofImage photo = [] {
        ofImage image;
        if (!image.loadImage(Mode9::kPhotoName) || image.getBytesPerPixel() != 4 ||
            image.height < ribbon::kStrandCount) {
            std::fprintf(stderr, "data/%s (RGBA, a row per strand: %d or more) is needed; "
                                 "run from the repository root\n",
                         Mode9::kPhotoName, ribbon::kStrandCount);
            std::exit(1);
        }
        return image;
    }();
    return photo;
}

}  // namespace workload
