// Catches what goes to std::cout while it lives, and counts the flushes that
// reach it, so that a test can tell a line that is written at once from one
// left in the buffer.
#pragma once

#include <iostream>
#include <sstream>
#include <streambuf>

namespace testsupport {

// Replaces std::cout's buffer for the lifetime of the object; str() is what
// was written.
class CoutCapture : public std::stringbuf {
public:
    CoutCapture() : previous_(std::cout.rdbuf(this)) {}
    ~CoutCapture() override { std::cout.rdbuf(previous_); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    int flushes() const { return flushes_; }

protected:
    int sync() override {
        ++flushes_;
        return std::stringbuf::sync();
    }

private:
    std::streambuf* previous_;
    int flushes_ = 0;
};

}  // namespace testsupport
