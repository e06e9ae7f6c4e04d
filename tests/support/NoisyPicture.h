// A valid picture that is as costly to decode as a picture at the pixel limit
// can be within the file-size cap: 16 bits a channel with alpha, a smooth
// gradient under noise in the low bits of every sample, which a lossless
// coder cannot squeeze (a lossless JPEG 2000 of it is about 96 MB).
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A side x side PAM (P7, RGB_ALPHA, MAXVAL 65535), the same bytes every time.
std::string noisyRgba64Pam(std::uint32_t side);

}  // namespace testsupport
