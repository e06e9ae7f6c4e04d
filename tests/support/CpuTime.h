// Processor time the whole process has used, user and system, every thread
// included: what tells a loop that sleeps from one that spins.
#pragma once

#include <sys/resource.h>

namespace testsupport {

inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

}  // namespace testsupport
