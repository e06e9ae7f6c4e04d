// A look at a PNG file's chunk list before any decoder sees it. libpng
// believes a chunk's length field and reserves that much before it finds the
// file too short, so a few bytes claiming a 2 GiB text chunk cost 2 GiB.
#pragma once

#include <cstddef>

namespace kit {

// True when data is a PNG or JNG file (by its 8-byte signature), whose
// chunks share one layout: length, type, data, check value.
bool hasPngChunkLayout(const unsigned char* data, std::size_t size);

// True when every chunk after the 8-byte signature, up to and including the
// IEND chunk or up to the end of the data, has a length PNG allows (at most
// 2^31 - 1) and lies wholly within the data. What follows IEND is not looked
// at, nor are types or check values (the decoder judges those).
bool pngChunksFit(const unsigned char* data, std::size_t size);

}  // namespace kit
