// The decoder process that ofSetupOpenGL forks while the program is small:
// photos decoded through it come back as they would from a child of the
// program's own, under the same bounds; the program decodes by itself when it
// is gone; it holds nothing of the program's open and does not outlive it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kit/detail/ofBoundedChild.h"
#include "kit/detail/ofDecodeZygote.h"
#include "kit/ofImageFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HostileImages.h"
#include "tests/support/PngWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;
using testsupport::processTimes;
using testsupport::secondsSince;

int countEntries(const std::string& directory) {
    int count = 0;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(dir);
    }
    return count;
}

// The processes whose parent is pid, read from /proc.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) return children;
    while (const dirent* entry = readdir(dir)) {
        const pid_t candidate = static_cast<pid_t>(std::atoi(entry->d_name));
        if (candidate <= 0) continue;
        // Read with read(): a process that ends meanwhile fails the read,
        // which a stream would throw for.
        const int fd = open(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer - 1);
        close(fd);
        if (n <= 0) continue;
        const std::string text(buffer, static_cast<std::size_t>(n));
        const std::size_t name = text.rfind(')');
        if (name == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + name + 1, " %c %d", &state, &parent) == 2 && parent == pid)
            children.push_back(candidate);
    }
    closedir(dir);
    return children;
}

bool alive(pid_t pid) { return kill(pid, 0) == 0; }

// Reaps pid, a child of this process, once it ends within seconds: its id,
// or 0 when it still runs then.
pid_t reapWithin(pid_t pid, double seconds, int& status) {
    const auto start = Clock::now();
    pid_t reaped = 0;
    while (reaped == 0 && secondsSince(start) < seconds) {
        reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return reaped;
}

// A 3 x 2 RGB picture, top row first, and the plain pixels it must give,
// bottom row first.
const testsupport::PngImage kPicture{
    3, 2, 8, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {}};
const Bytes kPlainPixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 0, 0, 0, 255, 0, 0, 0, 255};

class DecodeZygote : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.ok());
        kit::startDecodeZygote();
        zygote_ = kit::decodeZygotePid();
        ASSERT_GT(zygote_, 0) << "the decoder process started";
        ASSERT_TRUE(testsupport::writeWholeFile("data/picture.png", testsupport::encodePng(kPicture)));
    }

    static void expectPicture(const kit::ImageFile& file) {
        EXPECT_EQ(file.plain.width, 3);
        EXPECT_EQ(file.plain.height, 2);
        EXPECT_EQ(file.plain.bpp, 24);
        EXPECT_EQ(file.plain.bytes, kPlainPixels);
    }

    testsupport::TempWorkDir work_;
    pid_t zygote_ = 0;
};

// Each load is decoded by a process of the decoder process's, which it reaps;
// a decoder that spins or takes memory without end is killed at the bound the
// caller gave, and the decoder process serves the next load.
TEST_F(DecodeZygote, LoadsThroughItAreBoundedAndItServesOn) {
    const struct {
        const char* name;
        std::string bytes;
        kit::ChildBounds bounds;
        const char* guards;
    } costly[] = {
        {"scans.jpg",
         testsupport::jpegWithManyScans(4096, 10000),
         {kit::kDecodeBounds.memoryBytes, std::chrono::milliseconds(300), std::chrono::milliseconds(20000)},
         "a decoder spinning over 10,000 scans stops at its processor time"},
        {"tile.tif",
         testsupport::tiffClaimingTile(65520),
         {std::size_t{64} << 20, std::chrono::milliseconds(20000), std::chrono::milliseconds(20000)},
         "a decoder taking gigabytes for a tile stops at its memory"},
    };
    for (const auto& row : costly) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.guards);
        ASSERT_TRUE(testsupport::writeWholeFile("data/" + std::string(row.name), row.bytes));
        const testsupport::Watchdog watchdog(90);
        const auto start = Clock::now();
        const kit::ImageFile file =
            kit::loadImageFile("data/" + std::string(row.name), kit::ImageForm::Plain, row.bounds);
        EXPECT_TRUE(file.plain.bytes.empty()) << "refused";
        EXPECT_LT(secondsSince(start), 15.0)
            << "the bound is far shorter; the rest is a margin for a busy machine";
        EXPECT_EQ(kit::decodeZygotePid(), zygote_) << "the same decoder process, still serving";
        EXPECT_TRUE(alive(zygote_));
        EXPECT_TRUE(childrenOf(zygote_).empty()) << "the killed decoder is reaped";

        expectPicture(kit::loadImageFile("data/picture.png", kit::ImageForm::Plain));
        EXPECT_EQ(kit::decodeZygotePid(), zygote_);
    }
    const kit::ImageFile bitmap = kit::loadImageFile("data/picture.png", kit::ImageForm::Bitmap);
    ASSERT_NE(bitmap.bitmap, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(bitmap.bitmap.get()), 3u);
    EXPECT_EQ(bitmap.format, FIF_PNG);
}

// The decoder process holds its socket and nothing else of the program's
// (standard input and output go to /dev/null), and a load through it leaves
// no descriptor open here.
TEST_F(DecodeZygote, NoDescriptorIsHeldOrLeft) {
    const std::string own = "/proc/" + std::to_string(zygote_) + "/fd";
    EXPECT_EQ(countEntries(own), 4) << "standard input, output and error, and its socket";
    for (int fd = 0; fd <= 2; ++fd) {
        EXPECT_EQ(std::filesystem::read_symlink(own + "/" + std::to_string(fd)).string(), "/dev/null") << fd;
    }
    expectPicture(kit::loadImageFile("data/picture.png", kit::ImageForm::Plain));
    const int here = countEntries("/proc/self/fd");
    for (int i = 0; i < 5; ++i) expectPicture(kit::loadImageFile("data/picture.png", kit::ImageForm::Plain));
    EXPECT_EQ(countEntries("/proc/self/fd"), here);
    EXPECT_EQ(countEntries(own), 4);
}

// Killed, the decoder process is dropped and reaped, and the program
// decodes by itself, under the same bounds. Last of the cases that share a
// process: the decoder process is not started twice.
TEST_F(DecodeZygote, WhenItIsGoneTheProgramDecodesByItself) {
    expectPicture(kit::loadImageFile("data/picture.png", kit::ImageForm::Plain));
    ASSERT_EQ(kill(zygote_, SIGKILL), 0);
    // Dead before the next load, so that it finds it gone; left unreaped,
    // for the kit to reap.
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zygote_), &ended, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(ended.si_pid, zygote_);
    expectPicture(kit::loadImageFile("data/picture.png", kit::ImageForm::Plain));
    EXPECT_EQ(kit::decodeZygotePid(), 0) << "dropped";
    int status;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no child left behind, not even the dead decoder process";
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(testsupport::writeWholeFile("data/scans.jpg", testsupport::jpegWithManyScans(4096, 10000)));
    const testsupport::Watchdog watchdog(90);
    const auto start = Clock::now();
    const kit::ChildBounds bounds{kit::kDecodeBounds.memoryBytes, std::chrono::milliseconds(300),
                                  std::chrono::milliseconds(20000)};
    EXPECT_TRUE(kit::loadImageFile("data/scans.jpg", kit::ImageForm::Plain, bounds).plain.bytes.empty());
    EXPECT_LT(secondsSince(start), 15.0) << "still bounded";
}

void startTheDecoderProcessAndEnd() {
    kit::startDecodeZygote();
    testsupport::tell("decoder process " + std::to_string(kit::decodeZygotePid()) + ";");
    std::exit(0);
}

// The decoder process ends with the program that started it: it is made a
// child of this one when orphaned, so that its end can be waited for.
TEST(DecodeZygoteLife, ItEndsWhenTheProgramEnds) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::string said;
    testsupport::expectChild(startTheDecoderProcessAndEnd, 0, testing::Truly([&](const std::string& err) {
                                 said = err;
                                 return err.find("decoder process ") != std::string::npos;
                             }));
    int pid = 0;
    const std::size_t at = said.find("decoder process ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(said.c_str() + at, "decoder process %d;", &pid), 1) << said;
    ASSERT_GT(pid, 0) << said;
    int status = 0;
    const pid_t reaped = reapWithin(pid, 20, status);
    EXPECT_EQ(reaped, pid) << "the decoder process ended after the program";
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A decoder that spins under a bound of 1 s of processor time, and a clock
// far longer than the time it takes on a busy machine.
const kit::ChildBounds kSpinBounds{kit::kDecodeBounds.memoryBytes, std::chrono::milliseconds(1000),
                                   std::chrono::milliseconds(10000)};
// What the program waits beyond the clock's bound for the decoder process
// to answer.
constexpr double kAnswerMarginSeconds = 5.0;

// In a fresh process: the decoder process stopped as soon as its decoding
// child runs, and watched while the load waits for it. Reports what it saw.
void stopTheDecoderProcessWhileItDecodes() {
    testsupport::ChildReport report;
    testsupport::TempWorkDir work;
    if (!work.ok() ||
        !testsupport::writeWholeFile("data/scans.jpg", testsupport::jpegWithManyScans(4096, 60000))) {
        report.add("no photo written");
        report.endChild();
    }
    kit::startDecodeZygote();
    const pid_t zygote = kit::decodeZygotePid();
    if (zygote <= 0) {
        report.add("no decoder process");
        report.endChild();
    }
    const pid_t self = getpid();
    std::atomic<bool> loaded{false};
    pid_t decoder = 0;
    bool endedStopped = false;  // a zombie while the decoder process was still stopped
    long decoderMillis = -1;
    double endedAfter = -1;
    std::vector<pid_t> others;  // any other child of this process's: a second decode
    std::thread watcher([&] {
        while (!loaded && decoder == 0) {
            const std::vector<pid_t> children = childrenOf(zygote);
            if (!children.empty()) {
                decoder = children.front();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (decoder == 0) return;
        kill(zygote, SIGSTOP);
        const auto stopped = Clock::now();
        bool watching = true;
        while (!loaded) {
            char state = 0;
            long millis = 0;
            if (watching && processTimes(decoder, state, millis)) {
                decoderMillis = millis;
                if (state == 'Z') {
                    endedAfter = secondsSince(stopped);
                    char zygoteState = 0;
                    endedStopped = processTimes(zygote, zygoteState, millis) && zygoteState == 'T';
                    watching = false;
                }
            } else if (watching) {
                endedAfter = secondsSince(stopped);
                watching = false;
            }
            for (const pid_t child : childrenOf(self)) {
                if (child != zygote && std::find(others.begin(), others.end(), child) == others.end())
                    others.push_back(child);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto start = Clock::now();
    const kit::ImageFile file = kit::loadImageFile("data/scans.jpg", kit::ImageForm::Plain, kSpinBounds);
    const double took = secondsSince(start);
    loaded = true;
    watcher.join();

    const double bound = std::chrono::duration<double>(kSpinBounds.processorTime).count();
    const double clock = std::chrono::duration<double>(kSpinBounds.time).count();
    report.add("figures: decoding child " + std::to_string(decoder) + " ended after " + std::to_string(endedAfter) +
               " s on the clock at " + std::to_string(decoderMillis) + " ms of processor time, its decoder process " +
               (endedStopped ? "still stopped" : "no longer stopped") + "; the load took " + std::to_string(took) +
               " s; " + std::to_string(others.size()) + " other children");
    report.add("decoding child seen " + std::to_string(decoder > 0));
    report.add("ended by itself " + std::to_string(endedStopped));
    report.add("at its processor-time bound " +
               std::to_string(decoderMillis >= 900 && decoderMillis <= 1000 * bound + 1500));
    // The bound's clock and the margin; the rest is for a busy machine.
    report.add("load returned in time " + std::to_string(took <= clock + kAnswerMarginSeconds + 5.0));
    report.add("nothing decoded " + std::to_string(file.plain.bytes.empty()));
    report.add("no second decode " + std::to_string(others.empty()));
    report.add("decoder process dropped " + std::to_string(kit::decodeZygotePid() == 0));
    report.endChild();
}

// A decoding child whose decoder process is stopped has nobody to watch its
// time: the kernel's limit on its processor time still ends it at its bound,
// and the load waits for the stopped decoder process for no longer than the
// clock's bound and the margin, then gives up on the file rather than
// decode it a second time.
TEST(DecodeZygoteLife, AStoppedDecoderProcessLeavesItsChildBounded) {
    testsupport::expectChild(stopTheDecoderProcessWhileItDecodes, 0,
                             testing::HasSubstr("decoding child seen 1;\n"
                                                "ended by itself 1;\n"
                                                "at its processor-time bound 1;\n"
                                                "load returned in time 1;\n"
                                                "nothing decoded 1;\n"
                                                "no second decode 1;\n"
                                                "decoder process dropped 1;\n"));
}

// A process that runs work under bounds and is killed meanwhile takes its
// bounded child with it: nobody would be left to stop the child at its
// bounds, which here are far longer than the wait.
TEST(BoundedChildLife, ItEndsWithTheProcessThatForkedIt) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t runner = fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
        const kit::ChildBounds bounds{kit::kDecodeBounds.memoryBytes, std::chrono::milliseconds(120000),
                                      std::chrono::milliseconds(120000)};
        kit::runBounded(bounds, [] {
            volatile unsigned long spins = 0;
            for (;;) spins = spins + 1;
            return 0;
        });
        _exit(0);
    }
    pid_t bounded = 0;
    const auto start = Clock::now();
    while (bounded == 0 && secondsSince(start) < 20) {
        const std::vector<pid_t> children = childrenOf(runner);
        if (!children.empty()) {
            bounded = children.front();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Into its work, past its set-up: a child that finds its parent already
    // gone there ends by itself, which would not show the parent-death signal.
    char state = 0;
    long millis = 0;
    while (bounded > 0 && processTimes(bounded, state, millis) && millis < 20 && secondsSince(start) < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(kill(runner, SIGKILL), 0);
    while (waitpid(runner, nullptr, 0) < 0 && errno == EINTR) {
    }
    ASSERT_GT(bounded, 0) << "the bounded child started";

    // Orphaned, it is made a child of this process, so that its end can be
    // waited for.
    int status = 0;
    const pid_t reaped = reapWithin(bounded, 5, status);
    EXPECT_EQ(reaped, bounded) << "the bounded child ended with the process that forked it";
    if (reaped != bounded) {
        kill(bounded, SIGKILL);
        waitpid(bounded, nullptr, 0);
    } else {
        EXPECT_TRUE(WIFSIGNALED(status)) << "killed, not ended by itself: status " << status;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
