// Files read and written whole, byte for byte, for tests that make the files
// the code under test reads. Header-only, for the tools under tests/ too.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// Replaces the file at path by bytes; false when it could not be written.
inline bool writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Every byte of the file at path; empty when there is none.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
