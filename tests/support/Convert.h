// ImageMagick's convert, for tests that make their pictures at run time.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// convert with the arguments, run in the working directory; a failure fails
// the test.
inline void convert(const std::string& arguments) {
    const std::string command = "convert " + arguments + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace testsupport
