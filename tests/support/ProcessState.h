// Another process as /proc tells it: its state and the processor time it has
// used, and seconds on the clock, for tests that watch processes end.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace testsupport {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// pid's state letter and its processor time, user and system; false once it
// is gone. Only open, read and close, so that a watcher thread may call it.
inline bool processTimes(pid_t pid, char& state, long& processorMillis) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return false;
    buffer[n] = '\0';
    // The name, in parentheses, may hold spaces; the fields after it do not.
    const char* name = std::strrchr(buffer, ')');
    unsigned long user = 0, system = 0;
    if (name == nullptr ||
        std::sscanf(name + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &state, &user, &system) != 3)
        return false;
    processorMillis = static_cast<long>((user + system) * 1000 / static_cast<unsigned long>(sysconf(_SC_CLK_TCK)));
    return true;
}

// Gone, or a zombie that only waits for its parent to reap it.
inline bool processEnded(pid_t pid) {
    char state = 0;
    long millis = 0;
    return !processTimes(pid, state, millis) || state == 'Z' || state == 'X';
}

}  // namespace testsupport
