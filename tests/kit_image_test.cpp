// ofImage on real PNG files, and on deep grey PGM and TIFF ones: ImageMagick
// writes them from exact pixels into a temporary data folder, and the kit
// reads them back with FreeImage. Beside them, files a user may drop in that
// are no picture or a hostile one: FIFOs, sockets, devices, headers claiming
// huge pictures, chunks running past the end, decoders that complain; and
// pictures right at the reader's bounds.
#include <gtest/gtest.h>


#include <FreeImage.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "kit/detail/ofBoundedChild.h"
#include "kit/detail/ofChildDecode.h"
#include "kit/ofImage.h"
#include "kit/ofImageFile.h"
#include "tests/support/Convert.h"
#include "tests/support/FloatExr.h"
#include "tests/support/HostileImages.h"
#include "tests/support/HostilePngs.h"
#include "tests/support/ProcessState.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"
#include "workload/ProcessUsage.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;
using testsupport::convert;
using testsupport::processEnded;
using testsupport::readWholeFile;
using testsupport::secondsSince;
using testsupport::writeWholeFile;

// A working directory of its own with data/ in it, so that loadImage's
// "data/" + name resolves there; removed afterwards.
class ImageFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work_.ok()); }

    static fs::path data(const std::string& name) { return fs::path("data") / name; }

    // Converts a netpbm file holding the given header and samples into
    // data/<name> with ImageMagick's convert and the given output options.
    static void makePng(const std::string& name, const std::string& header, const Bytes& samples,
                        const std::string& options) {
        ASSERT_TRUE(writeWholeFile("source.pnm", header + std::string(samples.begin(), samples.end())));
        convert("source.pnm " + options + data(name).string());
    }

    testsupport::TempWorkDir work_;
};

// The picture every case draws, top row first: three columns (so that RGB
// and grey rows are not a multiple of four bytes and FreeImage pads them) and
// two rows (so that the row order shows).
const Bytes kRgbTopFirst = {255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                            10, 20, 30, 40, 50, 60, 70, 80, 90};
const Bytes kRgbBottomFirst = {10, 20, 30, 40, 50, 60, 70, 80, 90,  //
                               255, 0, 0, 0, 255, 0, 0, 0, 255};

const std::string kPpmHeader = "P6\n3 2\n255\n";
const std::string kPgm16Header = "P5\n3 2\n65535\n";

// Netpbm's 16-bit samples, high byte first.
Bytes bigEndian16(const std::vector<unsigned>& samples) {
    Bytes bytes;
    for (const unsigned v : samples) {
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    }
    return bytes;
}

// Grey of 16 bits whose low bytes, were they to count, would round 0x00FF up
// and 0xFF00 down, and which spans the whole range, so that stretching it to
// its own range would show at 0x00FF and 0xFF00.
const Bytes kGrey16Mixed = bigEndian16({0x0000, 0x00FF, 0x4040, 0x8000, 0xFF00, 0xFFFF});
const Bytes kGrey16MixedBottomFirst = {128, 255, 255, 0, 0, 64};
// Read as two's complement: 32767, 16384, 8224 above -32768, -1, 128.
const Bytes kSignedGrey = bigEndian16({0x7FFF, 0x4000, 0x2020, 0x8000, 0xFFFF, 0x0080});
const Bytes kSignedGreyBottomFirst = {0, 0, 1, 255, 128, 64};

const std::string kGrey16Png = "-define png:color-type=0 -define png:bit-depth=16 PNG:";
// ImageMagick keeps each sample's bits and marks them as two's complement.
const std::string kSignedTiff = "-define quantum:format=signed -compress none TIFF:";

struct PngCase {
    const char* name;
    std::string header;  // netpbm source
    Bytes samples;       // source samples, top row first
    std::string options;  // convert's output options; empty: the netpbm file itself
    int pngBitDepth;      // PNG rows only
    int pngColourType;  // 0 grey, 2 RGB, 3 palette, 6 RGBA
    FREE_IMAGE_TYPE decoded;  // what FreeImage makes of the file
    int bpp;
    Bytes pixels;  // what getPixels must hold, bottom row first
    const char* guards;
};

std::vector<PngCase> pngCases() {
    return {
        {"rgba.png", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
         {255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 100,  //
          10, 20, 30, 50, 40, 50, 60, 25, 70, 80, 90, 1},
         "PNG32:", 8, 6, FIT_BITMAP, 32,
         {10, 20, 30, 50, 40, 50, 60, 25, 70, 80, 90, 1,  //
          255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 100},
         "RGBA keeps four bytes, alpha last, colours in R, G, B order"},
        {"rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:", 8, 2, FIT_BITMAP, 24, kRgbBottomFirst,
         "RGB is three bytes a pixel with no row padding"},
        {"grey.png", "P5\n3 2\n255\n", {0, 85, 170, 255, 16, 32},
         "-define png:color-type=0 -define png:bit-depth=8 PNG:", 8, 0, FIT_BITMAP, 8,
         {255, 16, 32, 0, 85, 170}, "grey stays one byte a pixel"},
        {"palette8.png", kPpmHeader, kRgbTopFirst, "PNG8:", 8, 3, FIT_BITMAP, 24, kRgbBottomFirst,
         "an 8-bit palette is looked up into RGB"},
        {"palette4.png", kPpmHeader, kRgbTopFirst, "-define png:color-type=3 -define png:bit-depth=4 PNG:", 4, 3,
         FIT_BITMAP, 24, kRgbBottomFirst, "a 4-bit palette is looked up into RGB"},
        {"rgb16.png", kPpmHeader, kRgbTopFirst, "-define png:bit-depth=16 PNG48:", 16, 2, FIT_RGB16, 24,
         kRgbBottomFirst, "16 bits a channel become 8-bit RGB"},
        {"rgb16-high-byte.png", "P6\n3 2\n65535\n",
         bigEndian16({0x4040, 0x4040, 0x4040, 0x00FF, 0x4040, 0xFF00, 0xFFFF, 0x8000, 0x0000,  //
                      0x1234, 0x5678, 0x9ABC, 0x40FF, 0x3F00, 0x7F80, 0x0101, 0xFEFE, 0x80FF}),
         "-define png:bit-depth=16 PNG48:", 16, 2, FIT_RGB16, 24,
         {0x12, 0x56, 0x9A, 0x40, 0x3F, 0x7F, 0x01, 0xFE, 0x80,  //
          64, 64, 64, 0, 64, 255, 255, 128, 0},
         "16-bit RGB by each channel's high byte: 0x4040 is 64"},
        {"grey16-4040.png", kPgm16Header, bigEndian16(std::vector<unsigned>(6, 0x4040)), kGrey16Png, 16, 0,
         FIT_UINT16, 8, Bytes(6, 64), "16-bit grey by its high byte, not stretched to its own one value"},
        {"grey16-ffff.png", kPgm16Header, bigEndian16(std::vector<unsigned>(6, 0xFFFF)), kGrey16Png, 16, 0,
         FIT_UINT16, 8, Bytes(6, 255), "16-bit white is 255"},
        {"grey16-mixed.png", kPgm16Header, kGrey16Mixed, kGrey16Png, 16, 0, FIT_UINT16, 8,
         kGrey16MixedBottomFirst, "the low byte never counts, and the range is not stretched"},
        {"grey16.pgm", kPgm16Header, kGrey16Mixed, "", 0, 0, FIT_UINT16, 8, kGrey16MixedBottomFirst,
         "a 16-bit PGM is grey by its high byte too"},
        {"grey32.tif", kPgm16Header, bigEndian16({0x4040, 0x2020, 0x1010, 0x0808, 0x00FF, 0x0000}),
         "-depth 32 -compress none TIFF:", 0, 0, FIT_UINT32, 8, {8, 0, 0, 64, 32, 16},
         "32-bit grey by its top byte: a dark picture stays dark"},
        {"signed16.tif", kPgm16Header, kSignedGrey, "-depth 16 " + kSignedTiff, 0, 0, FIT_INT16, 8,
         kSignedGreyBottomFirst,
         "signed 16-bit grey: below 0 is black, 32767 is 255, 8224 is 64"},
        {"signed32.tif", kPgm16Header, kSignedGrey, "-depth 32 " + kSignedTiff, 0, 0, FIT_INT32, 8,
         kSignedGreyBottomFirst, "signed 32-bit grey likewise"},
        {"bilevel.png", "P4\n3 2\n", {0xa0, 0x40},  // black white black / white black white
         "-define png:color-type=0 -define png:bit-depth=1 PNG:", 1, 0, FIT_BITMAP, 24,
         {255, 255, 255, 0, 0, 0, 255, 255, 255,  //
          0, 0, 0, 255, 255, 255, 0, 0, 0},
         "a 1-bit picture becomes RGB, not packed bits"},
    };
}

TEST_F(ImageFiles, PixelsBottomRowFirstPerKindOfPng) {
    for (const PngCase& c : pngCases()) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.guards);
        if (c.options.empty()) {
            const std::string netpbm = c.header + std::string(c.samples.begin(), c.samples.end());
            ASSERT_TRUE(writeWholeFile(data(c.name), netpbm));
        } else {
            makePng(c.name, c.header, c.samples, c.options);
        }
        // The file really is the kind the row is about (byte 24 of a PNG is
        // the bit depth, 25 the colour type), and FreeImage reads it so.
        if (fs::path(c.name).extension() == ".png") {
            const std::string file = readWholeFile(data(c.name));
            ASSERT_GT(file.size(), 26u);
            ASSERT_EQ(file[24], c.pngBitDepth);
            ASSERT_EQ(file[25], c.pngColourType);
        }
        const kit::ImageFile decoded = kit::loadImageFile(data(c.name).string());
        ASSERT_NE(decoded.bitmap, nullptr);
        ASSERT_EQ(FreeImage_GetImageType(decoded.bitmap.get()), c.decoded);

        ofImage image;
        ASSERT_TRUE(image.loadImage(c.name));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.bpp, c.bpp);
        EXPECT_EQ(image.getBytesPerPixel(), c.bpp / 8);
        ASSERT_NE(image.getPixels(), nullptr);
        const Bytes got(image.getPixels(), image.getPixels() + c.pixels.size());
        EXPECT_EQ(got, c.pixels);
    }
}

TEST_F(ImageFiles, ReloadingReplacesThePicture) {
    makePng("rgba.png", pngCases()[0].header, pngCases()[0].samples, "PNG32:");
    makePng("grey.png", "P5\n3 2\n255\n", {0, 85, 170, 255, 16, 32},
            "-define png:color-type=0 -define png:bit-depth=8 PNG:");
    ofImage image;
    ASSERT_TRUE(image.loadImage("rgba.png"));
    ASSERT_TRUE(image.loadImage("grey.png"));
    EXPECT_EQ(image.bpp, 8);
    const Bytes got(image.getPixels(), image.getPixels() + 6);
    EXPECT_EQ(got, (Bytes{255, 16, 32, 0, 85, 170}));
}

TEST_F(ImageFiles, NewImageIsEmpty) {
    const ofImage image;
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.getPixels(), nullptr);
}

struct BadFile {
    const char* name;
    const char* guards;
};

// Makes each bad file of the table below in data/.
void makeBadFiles(const fs::path& goodPng) {
    const std::string good = readWholeFile(goodPng);
    const std::string text = "this is not a picture\n";
    std::ofstream("data/garbage.png") << text;
    std::ofstream("data/empty.png");
    std::ofstream header("data/header-only.png", std::ios::binary);
    header.write(good.data(), 33);  // signature and IHDR, no data
    std::ofstream cut("data/truncated.png", std::ios::binary);
    cut.write(good.data(), static_cast<std::streamsize>(good.size() / 2));
    fs::create_directory("data/folder.png");
    ASSERT_TRUE(testsupport::makeFifo("data/fifo.png"));
    ASSERT_TRUE(testsupport::makeSocketFile("data/socket.png"));
    ASSERT_TRUE(testsupport::makeDeviceLink("data/zero.png"));
    writeWholeFile("data/claim-65535.png", testsupport::pngClaiming(65535, 65535));
    writeWholeFile("data/claim-30000.png", testsupport::pngClaiming(30000, 30000));
    writeWholeFile("data/claim-4097.png", testsupport::pngClaiming(4097, 4096));
    writeWholeFile("data/claim-overflow.png", testsupport::pngClaiming(65536, 65537));
    writeWholeFile("data/overrun.png", testsupport::pngWithOverrunningChunk());
    writeWholeFile("data/too-big.png", good);
    fs::resize_file("data/too-big.png", kit::kMaxImageFileBytes + 1);
    convert("-size 64x40 gradient:red-blue -depth 32 -define quantum:format=floating-point -compress Zip TIFF:data/float.png");
    convert("-size 64x40 gradient:red-blue HDR:data/radiance.hdr");
    ASSERT_TRUE(testsupport::writeFloatExr("data/float.exr", 64, 40));
}

const BadFile kBadFiles[] = {
    {"absent.png", "a missing file"},
    {"garbage.png", "text under a picture's name"},
    {"empty.png", "an empty file"},
    {"header-only.png", "a PNG that stops after its header"},
    {"truncated.png", "a PNG cut in the middle of its data"},
    {"folder.png", "a directory under a picture's name"},
    {"fifo.png", "a FIFO with no writer: opening it to read would wait for one"},
    {"socket.png", "a Unix socket"},
    {"zero.png", "a link to /dev/zero, which never ends"},
    {"claim-65535.png", "73 bytes claiming 65535 x 65535: 17 GiB of pixels"},
    {"claim-30000.png", "claiming 30000 x 30000: 3.4 GiB"},
    {"claim-4097.png", "one column above 4096 x 4096"},
    {"claim-overflow.png", "65536 x 65537, whose pixel count taken in 32 bits is 65536"},
    {"overrun.png", "44 bytes with a text chunk of 2 GiB: libpng would reserve it all"},
    {"too-big.png", "a sound PNG padded one byte past the size cap"},
    {"float.png", "a 32-bit float TIFF: libtiff complains on stderr, FreeImage cannot make 8 bits of it"},
    {"radiance.hdr", "a Radiance HDR picture: floating-point colours, refused on its header"},
    {"float.exr", "an OpenEXR picture: floating-point colours, refused on its header"},
};

const std::string kAfter = "written after the load\n";

// Loads with the console's output captured, then writes kAfter to both.
bool loadCapturingOutput(ofImage& image, const std::string& name, std::string& out, std::string& err) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool loaded = image.loadImage(name);
    std::fputs(kAfter.c_str(), stdout);
    std::fputs(kAfter.c_str(), stderr);
    std::fflush(stdout);
    err = testing::internal::GetCapturedStderr();
    out = testing::internal::GetCapturedStdout();
    return loaded;
}

TEST_F(ImageFiles, BadFileReturnsFalseAndKeepsThePicture) {
    makePng("rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:");
    makeBadFiles(data("rgb.png"));
    ofImage image;
    ASSERT_TRUE(image.loadImage("rgb.png"));
    const unsigned char* before = image.getPixels();
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.guards);
        const testsupport::Watchdog watchdog(20);
        std::string out, err;
        const bool loaded = loadCapturingOutput(image, c.name, out, err);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(err, kAfter) << "a failed load is silent, and the console works after it";
        EXPECT_EQ(out, kAfter) << "a failed load is silent, and the console works after it";
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.bpp, 24);
        EXPECT_EQ(image.getPixels(), before);
        const Bytes got(image.getPixels(), image.getPixels() + kRgbBottomFirst.size());
        EXPECT_EQ(got, kRgbBottomFirst);
    }
}

TEST_F(ImageFiles, BadFileLeavesANewImageEmpty) {
    makePng("rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:");
    makeBadFiles(data("rgb.png"));
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.guards);
        const testsupport::Watchdog watchdog(20);
        ofImage image;
        EXPECT_FALSE(image.loadImage(c.name));
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.bpp, 0);
        EXPECT_EQ(image.getPixels(), nullptr);
    }
}

// Refusals that cost nothing: a trusting reader waits forever on the FIFO,
// reads /dev/zero without end, and spends seconds and gigabytes on the claims
// and the overrunning chunk. Each case runs in a process of its own under
// ctest, so the peak resident size before the loads is the test's small one.
TEST_F(ImageFiles, HostileFilesAreRefusedAtOnceAndWithoutMemory) {
    makePng("rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:");
    makeBadFiles(data("rgb.png"));
    const char* const hostile[] = {"fifo.png",        "zero.png",        "claim-65535.png", "claim-30000.png",
                                   "claim-4097.png", "claim-overflow.png", "overrun.png"};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        const testsupport::Watchdog watchdog(20);
        const long before = workload::peakResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        ofImage image;
        EXPECT_FALSE(image.loadImage(name));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Milliseconds when idle; the bound guards against a reader that
        // waits or reads on, and leaves room for a busy sanitizer build.
        EXPECT_LT(seconds, 5.0) << "a refusal is at once";
        EXPECT_LT(workload::peakResidentKiB() - before, 32 * 1024) << "KiB more at the peak; a refusal reserves nothing";
    }
}

// Right at the bounds the reader sets, and past a decoder that complains on
// the console: these load, silently.
TEST_F(ImageFiles, PicturesWithinTheBoundsLoad) {
    makePng("rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:");
    fs::copy_file(data("rgb.png"), data("cap.png"));
    fs::resize_file(data("cap.png"), kit::kMaxImageFileBytes);
    convert("-size 4096x4096 gradient:white-black -define png:color-type=0 -define png:bit-depth=8 PNG:" +
            data("4096.png").string());
    convert("-size 8192x2048 gradient:white-black -define png:color-type=0 -define png:bit-depth=8 PNG:" +
            data("8192.png").string());
    convert("-size 64x40 gradient:red-blue -alpha set -depth 8 TIFF:" + data("rgba-tiff.png").string());
    convert("-size 64x40 gradient:red-blue GIF:" + data("picture.gif").string());
    const struct {
        const char* name;
        int width, height, bpp;
        const char* guards;
    } rows[] = {
        {"cap.png", 3, 2, 24, "a PNG padded to exactly the size cap: the cap is not one byte short"},
        {"4096.png", 4096, 4096, 8, "4096 x 4096, the pixel limit itself"},
        {"8192.png", 8192, 2048, 8, "as many pixels in another shape: the limit counts pixels, not sides"},
        {"rgba-tiff.png", 64, 40, 32, "an 8-bit RGBA TIFF, over which libtiff complains on stderr"},
        {"picture.gif", 64, 40, 24, "a GIF, whose size FreeImage cannot read before its pixels"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.guards);
        ofImage image;
        std::string out, err;
        ASSERT_TRUE(loadCapturingOutput(image, row.name, out, err));
        EXPECT_EQ(err, kAfter) << "nothing printed but what was written after the load";
        EXPECT_EQ(out, kAfter) << "nothing printed but what was written after the load";
        EXPECT_EQ(image.width, row.width);
        EXPECT_EQ(image.height, row.height);
        EXPECT_EQ(image.bpp, row.bpp);
        EXPECT_NE(image.getPixels(), nullptr);
    }
}

TEST_F(ImageFiles, NamesAreLookedUpUnderDataOnly) {
    // The same picture beside data/ instead of in it is not found.
    makePng("rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:");
    fs::rename(data("rgb.png"), "rgb.png");
    ofImage image;
    EXPECT_FALSE(image.loadImage("rgb.png"));
    fs::create_directories("data/photos");
    fs::rename("rgb.png", "data/photos/0.png");
    EXPECT_TRUE(image.loadImage("photos/0.png")) << "sub-folders of data/ resolve too";
}

// ---------------------------------------------------------------------------
// The decode's bound: a child process the caller stops when it goes over its
// time or memory, whatever the work in it does.

using kit::ChildEnd;

// Descriptors open in this process, so that a leak shows.
int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) ++count;
        closedir(dir);
    }
    return count;
}

// Resident memory now, in KiB.
long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

constexpr int kOutOfMemory = 3;

// Takes 2 GiB a MiB at a time and touches every page; kOutOfMemory when an
// allocation is refused.
int takeTwoGiB() {
    for (int i = 0; i < 2048; ++i) {
        void* block = std::malloc(std::size_t{1} << 20);
        if (block == nullptr) return kOutOfMemory;
        std::memset(block, 1, std::size_t{1} << 20);
    }
    return 0;
}

// Writes the last byte a result may have, then one more in a memory file of
// its own: 0 only when the second write went through.
int writePastTheLargestResult() {
    const int fd = memfd_create("past-the-result", MFD_CLOEXEC);
    if (fd < 0) return 2;
    const off_t last = static_cast<off_t>(kit::kMaxDecodedFileBytes) - 1;
    if (pwrite(fd, "x", 1, last) != 1) return 3;
    return pwrite(fd, "y", 1, last + 1) == 1 ? 0 : 4;
}

TEST(DecodeBound, EachWayAChildEndsIsToldAndTheChildIsReaped) {
    std::mutex held;
    std::atomic<bool> locked{false};
    std::atomic<bool> release{false};
    // A thread that holds a lock at the fork, as a driver's thread may: in
    // the child the lock stays held with nobody left to release it. It holds
    // it until every row has run, however slowly a busy machine runs them.
    std::thread holder([&] {
        const std::lock_guard<std::mutex> lock(held);
        locked = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    while (!locked) std::this_thread::yield();

    using std::chrono::milliseconds;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const kit::ChildBounds quick{256 * kMiB, milliseconds(500), milliseconds(10000)};
    const kit::ChildBounds byProcessor{256 * kMiB, milliseconds(300), milliseconds(20000)};
    const kit::ChildBounds byClock{256 * kMiB, milliseconds(5000), milliseconds(500)};
    const kit::ChildBounds byMemory{64 * kMiB, milliseconds(20000), milliseconds(30000)};
    const kit::ChildBounds byFileSize{256 * kMiB, milliseconds(5000), milliseconds(10000),
                                      kit::kMaxDecodedFileBytes};
    const struct {
        const char* name;
        kit::ChildBounds bounds;
        std::function<int()> work;
        ChildEnd end;
        int code;  // -1: kOutOfMemory or killed over memory, as the build allows
        double atLeast;  // seconds
        const char* guards;
    } rows[] = {
        {"returns 7", quick, [] { return 7; }, ChildEnd::Exited, 7, 0, "the exit code comes back"},
        {"aborts", quick, [] { std::abort(); return 0; }, ChildEnd::Crashed, SIGABRT, 0,
         "a crash is told, not taken for success"},
        {"spins", byProcessor, [] { for (volatile long i = 0;; i = i + 1) {} return 0; }, ChildEnd::OverTime, 0, 0.3,
         "a decoder in an endless loop is killed at the processor-time bound"},
        {"sleeps", byClock, [] { for (;;) pause(); return 0; }, ChildEnd::OverTime, 0, 0.5,
         "one that waits for ever, at the clock's bound"},
        {"locks", byClock, [&] { const std::lock_guard<std::mutex> lock(held); return 0; }, ChildEnd::OverTime, 0,
         0.5, "and so is one that waits on a lock a vanished thread held"},
        {"takes 2 GiB", byMemory, takeTwoGiB, ChildEnd::OverMemory, -1, 0,
         "memory beyond the bound is refused (address-space limit) or the child killed (resident watch)"},
        {"throws", quick, []() -> int { throw std::bad_alloc(); }, ChildEnd::Exited, kit::kChildThrew, 0,
         "an exception ends the child with a failure, instead of unwinding into the caller's code there"},
        {"writes past the largest result", byFileSize, writePastTheLargestResult, ChildEnd::Crashed, SIGXFSZ, 0,
         "the kernel stops a result file from growing past what the pixel limit allows"},
    };
    const int descriptors = openDescriptors();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.guards);
        const testsupport::Watchdog watchdog(60);
        const long resident = residentKiB();
        const auto start = std::chrono::steady_clock::now();
        const kit::ChildResult result = kit::runBounded(row.bounds, row.work);
        const double seconds = secondsSince(start);
        if (row.code == -1) {
            EXPECT_TRUE(result.end == ChildEnd::OverMemory ||
                        (result.end == ChildEnd::Exited && result.code == kOutOfMemory))
                << "ended " << static_cast<int>(result.end) << " with " << result.code;
        } else {
            EXPECT_EQ(result.end, row.end);
            if (row.end != ChildEnd::OverTime) {
                EXPECT_EQ(result.code, row.code);
            }
        }
        EXPECT_GE(seconds, row.atLeast) << "not before the bound";
        EXPECT_LT(seconds, 25.0) << "a guard against a hang only";
        EXPECT_LT(residentKiB() - resident, 16 * 1024) << "KiB more resident here; the child's memory is its own";
        int status;
        errno = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no child left behind, not even a zombie";
        EXPECT_EQ(errno, ECHILD);
        EXPECT_EQ(openDescriptors(), descriptors) << "no descriptor left open";
    }
    release = true;
    holder.join();
}

// A decoder that forks leaves nothing running, whether the child ends by
// itself or is killed at its bound: what it forked is in its group, and the
// group goes with it.
TEST(DecodeBound, NothingTheChildForkedOutlivesIt) {
    using std::chrono::milliseconds;
    const kit::ChildBounds bounds{std::size_t{256} << 20, milliseconds(300), milliseconds(10000)};
    const struct {
        const char* name;
        bool childSpins;
        ChildEnd end;
    } rows[] = {
        {"the child returns at once", false, ChildEnd::Exited},
        {"the child is killed at its bound", true, ChildEnd::OverTime},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const testsupport::Watchdog watchdog(60);
        int told[2];
        ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
        const kit::ChildResult result = kit::runBounded(
            bounds,
            [&] {
                const pid_t grandchild = fork();
                if (grandchild == 0) {
                    for (;;) pause();
                }
                const bool sent = write(told[1], &grandchild, sizeof grandchild) == sizeof grandchild;
                if (row.childSpins) {
                    for (volatile long i = 0;; i = i + 1) {
                    }
                }
                return sent ? 0 : 1;
            },
            told[1]);
        close(told[1]);
        pid_t grandchild = 0;
        ASSERT_EQ(read(told[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
        close(told[0]);
        ASSERT_GT(grandchild, 0);
        EXPECT_EQ(result.end, row.end);
        const auto start = std::chrono::steady_clock::now();
        while (!processEnded(grandchild) && secondsSince(start) < 10) std::this_thread::sleep_for(milliseconds(10));
        EXPECT_TRUE(processEnded(grandchild)) << "pid " << grandchild << " still runs after its decoder ended";
        if (!processEnded(grandchild)) kill(grandchild, SIGKILL);
    }
}

// The child puts /dev/null on the standard descriptors, so one of them cannot
// be the descriptor it keeps.
TEST(DecodeBound, AStandardDescriptorIsNotKept) {
    for (const int keep : {0, 1, 2}) {
        SCOPED_TRACE(keep);
        EXPECT_EQ(kit::runBounded(kit::kDecodeBounds, [] { return 0; }, keep).end, ChildEnd::NotStarted);
    }
}

std::string exitHandlerMark;

void markExitHandler() {
    if (exitHandlerMark.empty()) return;
    std::ofstream(exitHandlerMark, std::ios::app) << getpid() << "\n";
}

// What the child writes goes nowhere, it reaches none of the parent's
// descriptors (the window's connection is one) but the one it is given, and
// the parent's exit handlers stay the parent's: the kit's handler closes the
// window.
TEST(DecodeBound, TheChildPrintsNothingReachesNoDescriptorAndRunsNoExitHandler) {
    testsupport::TempWorkDir work;
    ASSERT_TRUE(work.ok());
    exitHandlerMark = (fs::current_path() / "exit-handlers").string();
    std::atexit(markExitHandler);
    int shared[2], kept[2];
    ASSERT_EQ(pipe2(shared, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(kept, O_CLOEXEC | O_NONBLOCK), 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const kit::ChildResult result = kit::runBounded(
        kit::kDecodeBounds,
        [&] {
            std::puts("from the child's stdout");
            std::fputs("from the child's stderr\n", stderr);
            std::fflush(nullptr);
            const bool reached = write(shared[1], "x", 1) == 1;
            const bool given = write(kept[1], "y", 1) == 1;
            return (reached ? 1 : 0) + (given ? 0 : 2);
        },
        kept[1]);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.end, ChildEnd::Exited);
    EXPECT_EQ(result.code, 0) << "1: wrote to a descriptor it was not given; 2: could not write to the one it was";
    char byte;
    EXPECT_EQ(read(shared[0], &byte, 1), -1) << "nothing came through the parent's own pipe";
    EXPECT_EQ(read(kept[0], &byte, 1), 1);
    for (const int fd : {shared[0], shared[1], kept[0], kept[1]}) close(fd);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(exitHandlerMark)) << "the child ran the parent's exit handler";
    exitHandlerMark.clear();
}

// Files that pass every check before decoding and each cost a trusting
// reader seconds and up to gigabytes (measured with FreeImage alone: the
// tile claim 33 s and 4 GiB, the thumbnail 5 s and 830 MiB, the text flood
// 4 s, the scans 14 s, the zeros 13 s). Within the bound each ends within
// its time; the picture is refused or, where it is itself sound, may load.
// Either way the memory the decoder used is not this process's. The bounds
// are tighter than the kit's, to keep the test short; the end-to-end test
// runs the same files under the kit's own.
TEST_F(ImageFiles, CostlyFilesEndWithinTheBoundAndLeaveNothingBehind) {
    const kit::ChildBounds bounds{kit::kDecodeBounds.memoryBytes, std::chrono::milliseconds(2000),
                                  std::chrono::milliseconds(30000)};
    const struct {
        const char* name;
        std::string bytes;
        bool sound;  // the picture itself is good, so it may load
        const char* guards;
    } rows[] = {
        {"tile.tif", testsupport::tiffClaimingTile(65520), false, "a TIFF tile claiming 65520 x 65520"},
        {"thumbnail.jpg", testsupport::jpegClaimingThumbnail(12000), true,
         "an Exif thumbnail claiming 12000 x 12000, read with the header"},
        {"text.png", testsupport::pngWithTextFlood(100), true, "100 zTXt chunks of 8 MB each"},
        {"scans.jpg", testsupport::jpegWithManyScans(4096, 10000), true, "a progressive JPEG of 10,000 scans"},
        {"zeros.png", testsupport::pngWithTrailingZeros(4096, std::uint64_t{4} << 30), true,
         "4 GiB of zeros after a PNG's image"},
    };
    const double bound = bounds.time.count() / 1000.0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.guards);
        ASSERT_TRUE(writeWholeFile(data(row.name), row.bytes));
        const testsupport::Watchdog watchdog(static_cast<unsigned>(bound) + 60);
        const long peak = workload::peakResidentKiB();
        const long resident = residentKiB();
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const kit::ImageFile file = kit::loadImageFile(data(row.name).string(), kit::ImageForm::Plain, bounds);
        const double seconds = secondsSince(start);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        const bool loaded = !file.plain.bytes.empty();
        EXPECT_TRUE(!loaded || row.sound) << "the picture is not sound, yet it loaded";
        EXPECT_LT(seconds, bound + 30) << "the bound is " << bound << " s; the rest is a margin for a busy machine";
        EXPECT_EQ(err, "");
        EXPECT_EQ(out, "");
        const long pictureKiB = static_cast<long>(file.plain.bytes.size() / 1024);
        EXPECT_LT(workload::peakResidentKiB() - peak, pictureKiB + 32 * 1024) << "KiB more at the peak";
        EXPECT_LT(residentKiB() - resident, pictureKiB + 16 * 1024) << "KiB more resident after the load";
    }
}

// Floating-point pictures are refused on their header: measured in the same
// run, the refusal takes less than half of what decoding the pixels alone
// takes here.
TEST_F(ImageFiles, FloatPicturesAreRefusedBeforeTheirPixelsAreDecoded) {
    convert("-size 4096x4096 gradient:red-blue HDR:" + data("big.hdr").string());
    ASSERT_TRUE(testsupport::writeFloatExr(data("big.exr").c_str(), 2048, 2048));
    for (const char* name : {"big.hdr", "big.exr"}) {
        SCOPED_TRACE(name);
        const testsupport::Watchdog watchdog(60);
        auto start = std::chrono::steady_clock::now();
        FIBITMAP* decoded = FreeImage_Load(FreeImage_GetFileType(data(name).c_str(), 0), data(name).c_str(), 0);
        const double decoding = secondsSince(start);
        ASSERT_NE(decoded, nullptr) << "FreeImage reads the file";
        EXPECT_TRUE(FreeImage_GetImageType(decoded) == FIT_RGBF || FreeImage_GetImageType(decoded) == FIT_RGBAF);
        FreeImage_Unload(decoded);

        start = std::chrono::steady_clock::now();
        const kit::ImageFile file = kit::loadImageFile(data(name).string());
        const double refusing = secondsSince(start);
        EXPECT_EQ(file.bitmap, nullptr);
        EXPECT_LT(refusing, decoding / 2) << "refused in " << refusing << " s; decoding alone took " << decoding;
        ofImage image;
        EXPECT_FALSE(image.loadImage(name));
    }
}

}  // namespace
