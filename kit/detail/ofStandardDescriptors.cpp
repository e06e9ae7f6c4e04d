#include "kit/detail/ofStandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void kit::ensureStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, which is fd itself while those below are open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened < 0 || opened == fd) continue;
        dup2(opened, fd);
        close(opened);
    }
}
