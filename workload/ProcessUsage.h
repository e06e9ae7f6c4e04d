// What the process has used so far, from getrusage, for the tests and the
// benchmark probes alike.
#pragma once

#include <sys/resource.h>

namespace workload {

inline rusage processUsage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

// Processor time, user and system, every thread included: what tells a loop
// that sleeps from one that spins.
inline double cpuSeconds() {
    const rusage usage = processUsage();
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Pages faulted in without reading a file: memory handed back to the kernel
// and touched again counts here.
inline long minorFaults() { return processUsage().ru_minflt; }

// The peak resident memory so far, in KiB.
inline long peakResidentKiB() { return processUsage().ru_maxrss; }

}  // namespace workload
