// The costliest valid pictures at the pixel limit, read through ofImage with
// every core busy. The test runs alone (RUN_SERIAL): its spinners take every
// core, and the slowest picture needs a fair share of one to load in time.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kit/ofImage.h"
#include "tests/support/Convert.h"
#include "tests/support/NoisyPicture.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

using testsupport::convert;
using testsupport::secondsSince;
using testsupport::writeWholeFile;

// A working directory of its own with data/ in it, removed afterwards.
class LargeImages : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work_.ok()); }

    static fs::path data(const std::string& name) { return fs::path("data") / name; }

    testsupport::TempWorkDir work_;
};

// Valid pictures at the pixel limit still load with every core busy: the
// processor-time bound is above what they take, and the clock's bound gives
// them that much time on a machine with every core taken.
TEST_F(LargeImages, ValidPicturesLoadWithEveryCoreBusy) {
    const std::string colours = "gradient:'#ff4000-#2060ff'";
    convert("-size 4096x4096 " + colours + " -alpha set -depth 16 -define png:bit-depth=16 PNG64:" +
            data("rgba64.png").string());
    convert("-size 4096x4096 " + colours + " -alpha set -interlace PNG PNG32:" + data("adam7.png").string());
    convert("-size 4096x4096 " + colours + " -interlace JPEG -quality 92 JPEG:" + data("progressive.jpg").string());
    // The costliest valid picture to decode: noisy 16-bit RGBA, lossless
    // JPEG 2000 as opj_compress makes it by default.
    ASSERT_TRUE(writeWholeFile("noisy.pam", testsupport::noisyRgba64Pam(4096)));
    ASSERT_EQ(std::system("opj_compress -i noisy.pam -o data/rgba64.jp2 >/dev/null 2>&1"), 0);
    fs::remove("noisy.pam");
    std::vector<pid_t> spinners(std::thread::hardware_concurrency());
    for (pid_t& spinner : spinners) {
        spinner = fork();
        if (spinner == 0) {
            alarm(600);
            for (volatile long i = 0;; i = i + 1) {
            }
        }
    }
    const struct {
        const char* name;
        int bpp;
        const char* guards;
    } rows[] = {
        {"rgba64.png", 32, "16 bits a channel with alpha becomes RGBA"},
        {"adam7.png", 32, "an interlaced PNG"},
        {"progressive.jpg", 24, "a progressive JPEG"},
        {"rgba64.jp2", 32, "lossless JPEG 2000 of 16 bits a channel with alpha, the slowest to decode"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.guards);
        // Past the clock bound and the decoder process's margin: a guard
        // against a hang only.
        const testsupport::Watchdog watchdog(200);
        ofImage image;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(image.loadImage(row.name));
        std::printf("%s loaded in %.2f s with %zu cores spinning\n", row.name, secondsSince(start), spinners.size());
        EXPECT_EQ(image.width, 4096);
        EXPECT_EQ(image.height, 4096);
        EXPECT_EQ(image.bpp, row.bpp);
    }
    for (const pid_t spinner : spinners) {
        kill(spinner, SIGKILL);
        waitpid(spinner, nullptr, 0);
    }
}

}  // namespace
