// Files that are no regular file, made where a picture is looked for: a FIFO
// with no writer, a bound Unix socket and a link to a character device.
#pragma once

#include <string>

namespace testsupport {

// Each returns false when the file could not be made.
bool makeFifo(const std::string& path);
bool makeSocketFile(const std::string& path);
bool makeDeviceLink(const std::string& path);  // to /dev/zero

}  // namespace testsupport
