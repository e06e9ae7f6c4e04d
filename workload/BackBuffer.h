// The whole back buffer of the current window, 4 bytes a pixel, rows packed:
// what two ways of drawing a frame are compared by, byte for byte.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "kit/ofAppRunner.h"

namespace workload {

inline std::vector<unsigned char> backBufferRGBA() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(ofGetWidth()) * ofGetHeight() * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ofGetWidth(), ofGetHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

}  // namespace workload
