#include "kit/detail/ofQuietOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// dup2 that is not cut short by a signal.
void moveDescriptor(int from, int to) {
    while (dup2(from, to) < 0) {
        if (errno != EINTR) return;
    }
}

}  // namespace

kit::QuietOutput::QuietOutput() {
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return;
    savedOut_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    savedErr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (savedOut_ < 0 || savedErr_ < 0) {
        if (savedOut_ >= 0) close(savedOut_);
        if (savedErr_ >= 0) close(savedErr_);
        savedOut_ = savedErr_ = -1;
        close(sink);
        return;
    }
    // What the program itself has buffered goes out before the switch.
    std::fflush(stdout);
    std::fflush(stderr);
    moveDescriptor(sink, STDOUT_FILENO);
    moveDescriptor(sink, STDERR_FILENO);
    close(sink);
}

kit::QuietOutput::~QuietOutput() {
    if (savedOut_ < 0) return;
    // What the libraries left in stdio's buffers goes to /dev/null with the rest.
    std::fflush(stdout);
    std::fflush(stderr);
    moveDescriptor(savedOut_, STDOUT_FILENO);
    moveDescriptor(savedErr_, STDERR_FILENO);
    close(savedOut_);
    close(savedErr_);
}
