// An OpenEXR picture of floating-point colours, written by FreeImage itself:
// ImageMagick has no OpenEXR writer here.
#pragma once

namespace testsupport {

// A width x height RGB gradient of 32-bit floats at path; false when it could
// not be written.
bool writeFloatExr(const char* path, unsigned width, unsigned height);

}  // namespace testsupport
