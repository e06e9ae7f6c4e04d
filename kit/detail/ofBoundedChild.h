// Runs a piece of work in a forked child that the caller can stop: under a
// memory bound and a time bound, killed when over either. For work whose cost
// its input decides and nothing else can bound, such as an image decoder on a
// file of unknown origin.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace kit {

struct ChildBounds {
    // Resident memory the child may add to what it had when it started.
    std::size_t memoryBytes;
    // Processor time the child may use, which a busy machine does not
    // stretch: the bound on work that runs.
    std::chrono::milliseconds processorTime;
    // From the fork to the child's end on the clock: the bound on work that
    // waits (a lock nobody will release), and on a machine slowed beyond
    // reason.
    std::chrono::milliseconds time;
};

enum class ChildEnd {
    Exited,      // ended by itself; code holds its exit code
    OverTime,    // killed at either time bound
    OverMemory,  // killed at the memory bound
    Crashed,     // ended by a signal of its own; code holds the signal
    NotStarted,  // fork failed
};

struct ChildResult {
    ChildEnd end;
    int code;
};

// Forks; the child sends its output (descriptors 1 and 2) to /dev/null,
// closes every other descriptor but keep (the X connection among them), sets
// its limits, runs work and leaves by _exit with work's return value, so that
// no exit handler of the parent's runs twice. work must touch nothing the
// parent shares with the window system (OpenGL's state): only the calling
// thread lives on in the child, and a lock another thread held at the fork
// stays held there (the clock's bound ends such a child). The child is always
// reaped before this returns.
ChildResult runBounded(const ChildBounds& bounds, const std::function<int()>& work, int keep = -1);

}  // namespace kit
