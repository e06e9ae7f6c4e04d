/*
 * Creates special files for tests: a FIFO, a Unix socket file left behind by binding a socket and
 * then closing it, and a symbolic link to a device.
 */
#include "tests/support/SpecialFiles.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

bool testsupport::makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool testsupport::makeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its null must fit in sun_path; a longer path fails rather than being cut.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    // The socket file stays after the descriptor is closed.
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

bool testsupport::makeDeviceLink(const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }
