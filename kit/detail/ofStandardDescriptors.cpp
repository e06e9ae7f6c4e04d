/*
 * Points standard descriptors at /dev/null: one pass fills only the closed ones, the other
 * replaces all three.
 */
#include "kit/detail/ofStandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void kit::ensureStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // Only EBADF marks fd as closed; any other failure leaves it as it is.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, which is fd itself while those below are open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened < 0 || opened == fd) continue;
        dup2(opened, fd);
        close(opened);
    }
}

void kit::pointStandardDescriptorsAtNull() {
    const int sink = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (sink < 0) return;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        while (dup2(sink, fd) < 0 && errno == EINTR) {
        }
    }
    // A sink numbered 0 to 2 is now one of those three, so it stays open.
    if (sink > STDERR_FILENO) close(sink);
}
