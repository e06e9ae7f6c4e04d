/*
 * Keeps one decoder process, forked early, and the socket protocol between it and the program.
 * startDecodeZygote makes a SOCK_SEQPACKET pair, forks, and waits for the child's ready answer.
 * The child, in serve, keeps nothing but the socket. It then loops: it takes a Request with two
 * descriptors, maps the bytes, runs decodeInto through runBounded and sends back an Answer.
 * decodeInZygote sends one request at a time under the Zygote mutex and waits until bounds.time
 * plus kAnswerMargin. Any failure kills and reaps the process, and from then on calls return
 * NotAsked.
 */
#include "kit/detail/ofDecodeZygote.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "kit/detail/ofChildDecode.h"
#include "kit/detail/ofStandardDescriptors.h"
#include "kit/ofFreeImage.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the decoder process may take beyond the decode's own time bound
// before the program stops waiting for it: its fork and its report.
constexpr std::chrono::milliseconds kAnswerMargin{5000};

// Sent as raw bytes in one seqpacket message. The decoder process is forked from this program, so
// both sides share this layout.
struct Request {
    std::int32_t form;
    std::int32_t nameFormat;
    std::uint64_t size;
    std::uint64_t memoryBytes;
    std::int64_t processorMillis;
    std::int64_t timeMillis;
    std::uint64_t fileBytes;
};

// end carries a ChildEnd as an integer. The ready message reuses this struct, with Exited and code
// 0.
struct Answer {
    std::int32_t end;
    std::int32_t code;
};

struct Zygote {
    std::mutex mutex;
    pid_t pid = 0;
    int socket = -1;
};

Zygote& zygote() {
    // Never deleted, so no static destructor runs on it at exit.
    static Zygote* const instance = new Zygote;
    return *instance;
}

// Receives one request and the two descriptors that come with it; false at
// the end of the socket. A malformed request comes back with fewer than two
// descriptors.
bool receive(int socket, Request& request, int fds[2], int& received) {
    // Room for exactly two descriptors. A message carrying more is cut short and marked with
    // MSG_CTRUNC.
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
    iovec part{&request, sizeof request};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    // With SOCK_SEQPACKET, 0 means the program closed its end.
    if (n <= 0) return false;
    received = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // The number of ints carried in this control message. Any past the first two are closed so
        // they do not leak.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* given = reinterpret_cast<const int*>(CMSG_DATA(c));
        for (std::size_t i = 0; i < count; ++i) {
            if (received < 2) {
                fds[received++] = given[i];
            } else {
                close(given[i]);
            }
        }
    }
    // A short or cut message gives up its descriptors, so the caller sees received 0 and answers
    // NotStarted instead of decoding a partial request.
    if (static_cast<std::size_t>(n) != sizeof request ||
        (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        for (int i = 0; i < received; ++i) close(fds[i]);
        received = 0;
    }
    return true;
}

kit::ChildResult serveOne(const Request& request, int bytesFd, int resultFd) {
    const kit::ChildResult refused{kit::ChildEnd::NotStarted, 0};
    // mmap refuses a length of 0. Limiting form to its two known values keeps the cast below to a
    // real ImageForm. A refusal answers NotStarted, which makes the program drop this process.
    if (request.size == 0 || request.size > kit::kMaxImageFileBytes ||
        (request.form != static_cast<std::int32_t>(kit::ImageForm::Bitmap) &&
         request.form != static_cast<std::int32_t>(kit::ImageForm::Plain)))
        return refused;
    const std::size_t size = static_cast<std::size_t>(request.size);
    // Read-only and shared over the program's memory file, so the bytes are read where the program
    // wrote them.
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, bytesFd, 0);
    if (mapped == MAP_FAILED) return refused;
    const kit::ChildBounds bounds{static_cast<std::size_t>(request.memoryBytes),
                                  std::chrono::milliseconds(request.processorMillis),
                                  std::chrono::milliseconds(request.timeMillis), request.fileBytes};
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    const auto form = static_cast<kit::ImageForm>(request.form);
    const auto nameFormat = static_cast<FREE_IMAGE_FORMAT>(request.nameFormat);
    const kit::ChildResult result = kit::runBounded(
        bounds, [&] { return kit::decodeInto(resultFd, bytes, size, nameFormat, form); }, resultFd);
    munmap(mapped, size);
    return result;
}

// The decoder process's life: one request at a time until the program
// closes its end of the socket or ends.
[[noreturn]] void serve(int socket, pid_t program) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may die between the fork and prctl. Then the death signal would never come, so
    // the process checks by hand and leaves.
    if (getppid() != program) _exit(0);
    // Handlers set by the program do not apply in this process.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
    // Nothing of the program's but the socket: it holds none of the
    // program's files, pipes or connections open. The socket goes above the
    // standard descriptors first, in case a launcher left one of them closed
    // and the socket took its number.
    constexpr int kSocketAt = STDERR_FILENO + 1;
    if (socket < kSocketAt) {
        // F_DUPFD_CLOEXEC takes the lowest free number at or above 3. For example, a socket on 1
        // moves to 3 before 0 to 2 are pointed at null.
        socket = fcntl(socket, F_DUPFD_CLOEXEC, kSocketAt);
        if (socket < 0) _exit(0);
    }
    kit::pointStandardDescriptorsAtNull();
    if (socket != kSocketAt) {
        // For example, a socket on 7 is copied to 3. close_range then closes 7 along with
        // everything else above 3.
        dup3(socket, kSocketAt, O_CLOEXEC);
        socket = kSocketAt;
    }
    close_range(kSocketAt + 1, ~0u, 0);
    // Ready: the program goes on only once nothing of its own is held here.
    const Answer ready{static_cast<std::int32_t>(kit::ChildEnd::Exited), 0};
    // The program waits for this answer, with kAnswerMargin, before it sends any request.
    if (send(socket, &ready, sizeof ready, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof ready)) _exit(0);
    for (;;) {
        Request request{};
        int fds[2] = {-1, -1};
        int received = 0;
        if (!receive(socket, request, fds, received)) _exit(0);
        kit::ChildResult result{kit::ChildEnd::NotStarted, 0};
        if (received == 2) result = serveOne(request, fds[0], fds[1]);
        // Closed whatever the outcome, so descriptors do not build up over requests.
        for (int i = 0; i < received; ++i) close(fds[i]);
        const Answer answer{static_cast<std::int32_t>(result.end), result.code};
        ssize_t n;
        do {
            n = send(socket, &answer, sizeof answer, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        // A failed send ends this process. The program then sees no answer and reports Lost.
        if (n != static_cast<ssize_t>(sizeof answer)) _exit(0);
    }
}

// Ends a decoder process that failed the program, and reaps it.
void drop(Zygote& z) {
    if (z.pid > 0) {
        kill(z.pid, SIGKILL);
        // Reaped, retrying on EINTR, so no zombie remains.
        while (waitpid(z.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (z.socket >= 0) close(z.socket);
    z.pid = 0;
    z.socket = -1;
}

bool sendRequest(int socket, const Request& request, int bytesFd, int resultFd) {
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    iovec part{const_cast<Request*>(&request), sizeof request};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {bytesFd, resultFd};
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    ssize_t n;
    do {
        n = sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    // A seqpacket send is all or nothing, so only the full Request counts as sent.
    return n == static_cast<ssize_t>(sizeof request);
}

bool receiveAnswer(int socket, Clock::time_point deadline, Answer& answer) {
    pollfd wait{socket, POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return false;
        // The +1 covers the fraction of a millisecond that duration_cast drops. With 0 ms left,
        // poll still waits 1 ms.
        const int ready = poll(&wait, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t n;
        do {
            // poll also returns when the other end hangs up. recv then gives 0, which fails the
            // size check.
            n = recv(socket, &answer, sizeof answer, MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        return n == static_cast<ssize_t>(sizeof answer);
    }
}

bool knownEnd(std::int32_t end) {
    // Accepts only values from Exited to NotStarted, so a corrupt end is refused before the cast
    // in decodeInZygote.
    return end >= static_cast<std::int32_t>(kit::ChildEnd::Exited) &&
           end <= static_cast<std::int32_t>(kit::ChildEnd::NotStarted);
}

}  // namespace

void kit::startDecodeZygote() {
    ensureStandardDescriptors();
    Zygote& z = zygote();
    std::lock_guard<std::mutex> lock(z.mutex);
    // Only one attempt is made, even if it fails. After a failure the socket stays -1 and
    // decodeInZygote returns NotAsked.
    static bool started = false;
    if (started) return;
    started = true;
    // Initialised here once, so that every decoder finds FreeImage ready.
    ensureFreeImage();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
    const pid_t program = getpid();
    const pid_t pid = fork();
    // serve never returns.
    if (pid == 0) {
        close(ends[0]);
        serve(ends[1], program);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return;
    }
    z.pid = pid;
    z.socket = ends[0];
    Answer ready{};
    // The ready answer's contents are not checked; only its arrival within the margin is.
    if (!receiveAnswer(z.socket, Clock::now() + kAnswerMargin, ready)) drop(z);
}

pid_t kit::decodeZygotePid() {
    Zygote& z = zygote();
    std::lock_guard<std::mutex> lock(z.mutex);
    return z.pid;
}

kit::ZygoteAnswer kit::decodeInZygote(int bytesFd, std::size_t size, int resultFd,
                                      FREE_IMAGE_FORMAT nameFormat, ImageForm form, const ChildBounds& bounds,
                                      ChildResult& result) {
    Zygote& z = zygote();
    std::lock_guard<std::mutex> lock(z.mutex);
    if (z.socket < 0) return ZygoteAnswer::NotAsked;
    const Request request{static_cast<std::int32_t>(form),
                          static_cast<std::int32_t>(nameFormat),
                          static_cast<std::uint64_t>(size),
                          static_cast<std::uint64_t>(bounds.memoryBytes),
                          bounds.processorTime.count(),
                          bounds.time.count(),
                          bounds.fileBytes};
    // The deadline starts before the send. For example, a time bound of 2000 ms waits up to 7000
    // ms in all.
    const Clock::time_point deadline = Clock::now() + bounds.time + kAnswerMargin;
    // No decoder ran on the file, so the caller may still decode it itself.
    if (!sendRequest(z.socket, request, bytesFd, resultFd)) {
        drop(z);
        return ZygoteAnswer::NotAsked;
    }
    Answer answer{};
    // The request may have been taken, so the file counts as having had its time.
    if (!receiveAnswer(z.socket, deadline, answer) || !knownEnd(answer.end)) {
        drop(z);
        return ZygoteAnswer::Lost;
    }
    if (answer.end == static_cast<std::int32_t>(ChildEnd::NotStarted)) {
        // It took the request but forked no decoder: the file has not had
        // its time.
        drop(z);
        return ZygoteAnswer::NotAsked;
    }
    result = {static_cast<ChildEnd>(answer.end), answer.code};
    return ZygoteAnswer::Answered;
}
