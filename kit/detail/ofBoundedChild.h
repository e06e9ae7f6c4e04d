// Runs a piece of work in a forked child that the caller can stop: under a
// memory bound and a time bound, killed when over either. For work whose cost
// its input decides and nothing else can bound, such as an image decoder on a
// file of unknown origin.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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
    // The largest file the child may write (its result among them); the
    // write that would pass it fails the child.
    std::uint64_t fileBytes = UINT64_MAX;
};

enum class ChildEnd {
    Exited,      // ended by itself; code holds its exit code
    OverTime,    // killed at either time bound, or by the kernel's processor-time limit
    OverMemory,  // killed at the memory bound
    Crashed,     // ended by a signal of its own; code holds the signal
    NotStarted,  // fork failed
};

struct ChildResult {
    ChildEnd end;
    int code;
};

// Exit code of a child whose work threw.
constexpr int kChildThrew = 70;

// Forks; the child puts /dev/null on descriptors 0, 1 and 2, closes every
// other descriptor but keep (the X connection among them), sets its limits,
// runs work and leaves by _exit with work's return value (kChildThrew when it
// throws), so that no exit handler of the parent's runs twice. work must touch
// nothing the parent shares with the window system (OpenGL's state): only the
// calling thread lives on in the child, and a lock another thread held at the
// fork stays held there (the clock's bound ends such a child).
//
// The bounds hold whoever watches: the kernel ends the child at the
// processor-time bound (RLIMIT_CPU) and at the file size, and the child ends
// when the thread that forked it does. It leads a process group of its own,
// killed when it ends, so that nothing it forked outlives it. The child is
// always reaped before this returns. keep must not be 0, 1 or 2 (NotStarted).
ChildResult runBounded(const ChildBounds& bounds, const std::function<int()>& work, int keep = -1);

}  // namespace kit
