#include "kit/detail/ofBoundedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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
#include "kit/detail/ofStandardDescriptors.h"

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
    used =
        std::chrono::milliseconds((ticks[0] + ticks[1]) * 1000 / static_cast<unsigned long long>(perSecond));
    return true;
}

std::uint64_t pageBytes() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

void setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// In the child, before the work: it ends with the thread that forked it (and
// not with a process that adopted it after that one was gone), leads a group
// of its own, reads nothing and prints nowhere, reaches no descriptor of the
// parent's but keep, writes no core, and the kernel holds it to the bounds
// that a watcher might not be there to enforce. Signals come as they would to
// a fresh process, whatever the parent blocked or ignored.
void prepareChild(const kit::ChildBounds& bounds, int keep, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Gone before the line above: nobody is left to read the code.
    if (getppid() != parent) _exit(1);
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int sig : {SIGXCPU, SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);

    kit::pointStandardDescriptorsAtNull();
    const unsigned first = STDERR_FILENO + 1;
    if (keep < static_cast<int>(first)) {
        close_range(first, ~0u, 0);
    } else {
        if (static_cast<unsigned>(keep) > first) close_range(first, static_cast<unsigned>(keep) - 1, 0);
        close_range(static_cast<unsigned>(keep) + 1, ~0u, 0);
    }
    setLimit(RLIMIT_CORE, 0);
    // Whole seconds, rounded up; the soft limit's SIGXCPU ends the child, the
    // hard one a second later is SIGKILL, for a child that outlives SIGXCPU.
    const auto seconds = static_cast<rlim_t>((bounds.processorTime.count() + 999) / 1000);
    const rlimit processor{std::max<rlim_t>(seconds, 1), std::max<rlim_t>(seconds, 1) + 1};
    setrlimit(RLIMIT_CPU, &processor);
    if (bounds.fileBytes != UINT64_MAX) setLimit(RLIMIT_FSIZE, static_cast<rlim_t>(bounds.fileBytes));
#ifndef KIT_ADDRESS_SANITIZER
    // AddressSanitizer reserves terabytes of address space up front, so an
    // address-space limit cannot work there; the parent's watch on the
    // child's resident memory (below) is the bound that holds in both builds.
    std::uint64_t sizePages = 0, residentPages = 0;
    if (readStatm("/proc/self/statm", sizePages, residentPages))
        setLimit(RLIMIT_AS, sizePages * pageBytes() + bounds.memoryBytes);
#endif
}

kit::ChildResult resultOf(int status) {
    if (WIFEXITED(status)) return {kit::ChildEnd::Exited, WEXITSTATUS(status)};
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return {kit::ChildEnd::OverTime, 0};
    return {kit::ChildEnd::Crashed, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Ends what the child left running in its group, then reaps the child. The
// child is not reaped before its group is killed: until then its id cannot
// be given to another process, nor its group's.
kit::ChildResult endGroupAndReap(pid_t pid) {
    kill(-pid, SIGKILL);
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // Reaped by someone else (SIGCHLD ignored): how it ended is not known,
    // so it is not taken for success.
    if (reaped != pid) return {kit::ChildEnd::Crashed, 0};
    return resultOf(status);
}

kit::ChildResult killAndReap(pid_t pid, kit::ChildEnd why) {
    // The child itself too, in case it had not yet made its group.
    kill(pid, SIGKILL);
    endGroupAndReap(pid);
    return {why, 0};
}

// True once the child has ended, without reaping it.
bool ended(pid_t pid) {
    siginfo_t info{};
    for (;;) {
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == pid;
        if (errno != EINTR) return true;
    }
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
    const int endFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const std::chrono::milliseconds period = endFd >= 0 ? kWatchPeriod : std::chrono::milliseconds(1);
    pollfd wait{endFd, POLLIN, 0};
    kit::ChildResult result{kit::ChildEnd::Crashed, 0};
    for (;;) {
        if (ended(pid)) {
            result = endGroupAndReap(pid);
            break;
        }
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
    if (endFd >= 0) close(endFd);
    return result;
}

}  // namespace

kit::ChildResult kit::runBounded(const ChildBounds& bounds, const std::function<int()>& work, int keep) {
    // The child puts /dev/null on those.
    if (keep >= STDIN_FILENO && keep <= STDERR_FILENO) return {ChildEnd::NotStarted, 0};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return {ChildEnd::NotStarted, 0};
    if (pid == 0) {
        prepareChild(bounds, keep, parent);
        int code = kChildThrew;
        try {
            code = work();
        } catch (...) {
            // Unwinding further would run the parent's code in the child.
        }
        _exit(code);
    }
    // Here too, so that the group exists whichever of the two runs first.
    setpgid(pid, pid);
    return watch(pid, bounds);
}
