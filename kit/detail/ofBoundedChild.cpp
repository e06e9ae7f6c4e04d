#include "kit/detail/ofBoundedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "kit/detail/ofAddressSanitizer.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the parent looks at the child's resident memory.
constexpr std::chrono::milliseconds kWatchPeriod{5};

// A /proc file's text, cut to fit size - 1 bytes and ended by a NUL. Only
// open, read and close, so that the child may call it.
bool readProcText(const char* path, char* text, std::size_t size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = read(fd, text, size - 1);
    } while (n < 0 && errno == EINTR);
    close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    return true;
}

// Sizes in pages from a /proc/<pid>/statm file: the whole address space and
// what is resident.
bool readStatm(const char* path, std::uint64_t& sizePages, std::uint64_t& residentPages) {
    char text[128];
    if (!readProcText(path, text, sizeof text)) return false;
    std::uint64_t fields[2] = {0, 0};
    const char* p = text;
    for (std::uint64_t& field : fields) {
        while (*p == ' ') ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') field = field * 10 + static_cast<std::uint64_t>(*p++ - '0');
    }
    sizePages = fields[0];
    residentPages = fields[1];
    return true;
}

// Processor time, user and system, that the process at statPath (a
// /proc/<pid>/stat file) has used so far.
bool readProcessorTime(const char* statPath, std::chrono::milliseconds& used) {
    char text[1024];
    if (!readProcText(statPath, text, sizeof text)) return false;
    // The name, in parentheses, may hold spaces; the fields after it do not.
    const char* p = std::strrchr(text, ')');
    if (p == nullptr) return false;
    // After the name: state, then ten fields, then user and system ticks.
    unsigned long long ticks[2] = {0, 0};
    for (int field = 3; field <= 15 && *p != '\0'; ++field) {
        while (*p == ' ' || *p == ')') ++p;
        unsigned long long value = 0;
        while (*p != ' ' && *p != '\0') {
            if (*p >= '0' && *p <= '9') value = value * 10 + static_cast<unsigned long long>(*p - '0');
            ++p;
        }
        if (field >= 14) ticks[field - 14] = value;
    }
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond <= 0) return false;
    used = std::chrono::milliseconds((ticks[0] + ticks[1]) * 1000 / static_cast<unsigned long long>(perSecond));
    return true;
}

std::uint64_t pageBytes() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

void moveDescriptor(int from, int to) {
    while (dup2(from, to) < 0 && errno == EINTR) {
    }
}

// In the child: what the libraries print goes nowhere, no descriptor but
// keep reaches what the parent has open, a crash writes no core file, and the
// address space may grow by the memory bound and no more.
void prepareChild(const kit::ChildBounds& bounds, int keep) {
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink >= 0) {
        moveDescriptor(sink, STDOUT_FILENO);
        moveDescriptor(sink, STDERR_FILENO);
        close(sink);
    }
    const unsigned first = STDERR_FILENO + 1;
    if (keep < static_cast<int>(first)) {
        close_range(first, ~0u, 0);
    } else {
        if (static_cast<unsigned>(keep) > first) close_range(first, static_cast<unsigned>(keep) - 1, 0);
        close_range(static_cast<unsigned>(keep) + 1, ~0u, 0);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef KIT_ADDRESS_SANITIZER
    // AddressSanitizer reserves terabytes of address space up front, so an
    // address-space limit cannot work there; the parent's watch on the
    // child's resident memory (below) is the bound that holds in both builds.
    std::uint64_t sizePages = 0, residentPages = 0;
    if (readStatm("/proc/self/statm", sizePages, residentPages)) {
        const rlim_t limit = sizePages * pageBytes() + bounds.memoryBytes;
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
    }
#else
    (void)bounds;
#endif
}

kit::ChildResult resultOf(int status) {
    if (WIFEXITED(status)) return {kit::ChildEnd::Exited, WEXITSTATUS(status)};
    return {kit::ChildEnd::Crashed, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

void reap(pid_t pid) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

kit::ChildResult killAndReap(pid_t pid, kit::ChildEnd why) {
    kill(pid, SIGKILL);
    reap(pid);
    return {why, 0};
}

// Waits for the child while watching its times and memory; a pidfd wakes the
// wait when the child ends. The child's size at the first look is its start:
// what the fork copied of the parent's mappings is not the parent's own size.
kit::ChildResult watch(pid_t pid, const kit::ChildBounds& bounds) {
    const Clock::time_point deadline = Clock::now() + bounds.time;
    const std::uint64_t page = pageBytes();
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string statm = proc + "/statm";
    const std::string stat = proc + "/stat";
    std::uint64_t sizePages = 0, startPages = 0, residentPages = 0;
    const bool watched = readStatm(statm.c_str(), sizePages, startPages);
    // Without a pidfd (a kernel before 5.3) the end is seen at the next look.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const std::chrono::milliseconds period = ended >= 0 ? kWatchPeriod : std::chrono::milliseconds(1);
    pollfd wait{ended, POLLIN, 0};
    kit::ChildResult result{kit::ChildEnd::Crashed, 0};
    for (;;) {
        int status;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == pid) {
            result = resultOf(status);
            break;
        }
        if (reaped < 0 && errno != EINTR) break;

        const Clock::time_point now = Clock::now();
        std::chrono::milliseconds used{0};
        if (now >= deadline || (readProcessorTime(stat.c_str(), used) && used > bounds.processorTime)) {
            result = killAndReap(pid, kit::ChildEnd::OverTime);
            break;
        }
        if (watched && readStatm(statm.c_str(), sizePages, residentPages) && residentPages > startPages &&
            (residentPages - startPages) * page > bounds.memoryBytes) {
            result = killAndReap(pid, kit::ChildEnd::OverMemory);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        poll(&wait, 1, static_cast<int>(std::min(left + std::chrono::milliseconds(1), period).count()));
    }
    if (ended >= 0) close(ended);
    return result;
}

}  // namespace

kit::ChildResult kit::runBounded(const ChildBounds& bounds, const std::function<int()>& work, int keep) {
    const pid_t pid = fork();
    if (pid < 0) return {ChildEnd::NotStarted, 0};
    if (pid == 0) {
        prepareChild(bounds, keep);
        _exit(work());
    }
    return watch(pid, bounds);
}
