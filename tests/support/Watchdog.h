// Ends the test process (SIGALRM) when something that must return at once
// blocks instead, such as opening a FIFO nobody writes to, so that the test
// fails in seconds instead of holding ctest until its own time-out.
#pragma once

#include <unistd.h>

namespace testsupport {

class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace testsupport
