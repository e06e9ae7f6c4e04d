// PNG files of a few dozen bytes that cost a trusting decoder dearly: a
// header claiming a huge picture, and a chunk whose length runs far past the
// end of the file.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// An RGBA PNG whose header claims width x height pixels, followed by one
// tiny IDAT chunk and IEND: about 70 bytes, every check value right, so that
// only the size can be held against it.
std::string pngClaiming(std::uint32_t width, std::uint32_t height);

// 44 bytes: a 1 x 1 header, then a tEXt chunk whose length field says
// 2 GiB less 16 bytes (a length PNG allows) and the file ends 3 bytes into it.
std::string pngWithOverrunningChunk();

}  // namespace testsupport
