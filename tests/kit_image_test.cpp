// ofImage on real PNG files: ImageMagick writes them from exact pixels into a
// temporary data folder, and the kit reads them back with FreeImage. Beside
// them, files a user may drop in that are no picture or a hostile one: FIFOs,
// sockets, devices, headers claiming huge pictures, chunks running past the
// end, decoders that complain; and pictures right at the reader's bounds.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/ofImage.h"
#include "kit/ofImageFile.h"
#include "tests/support/HostilePngs.h"
#include "tests/support/ProcessUsage.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;
using testsupport::readWholeFile;
using testsupport::writeWholeFile;

// ImageMagick's convert with the arguments, run in the working directory.
void convert(const std::string& arguments) {
    const std::string command = "convert " + arguments + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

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

struct PngCase {
    const char* name;
    std::string header;  // netpbm source
    Bytes samples;       // source samples, top row first
    std::string options;  // convert's output options
    int pngBitDepth;
    int pngColourType;  // 0 grey, 2 RGB, 3 palette, 6 RGBA
    int bpp;
    Bytes pixels;  // what getPixels must hold, bottom row first
    const char* guards;
};

std::vector<PngCase> pngCases() {
    return {
        {"rgba.png", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
         {255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 100,  //
          10, 20, 30, 50, 40, 50, 60, 25, 70, 80, 90, 1},
         "PNG32:", 8, 6, 32,
         {10, 20, 30, 50, 40, 50, 60, 25, 70, 80, 90, 1,  //
          255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 100},
         "RGBA keeps four bytes, alpha last, colours in R, G, B order"},
        {"rgb.png", kPpmHeader, kRgbTopFirst, "PNG24:", 8, 2, 24, kRgbBottomFirst,
         "RGB is three bytes a pixel with no row padding"},
        {"grey.png", "P5\n3 2\n255\n", {0, 85, 170, 255, 16, 32},
         "-define png:color-type=0 -define png:bit-depth=8 PNG:", 8, 0, 8, {255, 16, 32, 0, 85, 170},
         "grey stays one byte a pixel"},
        {"palette8.png", kPpmHeader, kRgbTopFirst, "PNG8:", 8, 3, 24, kRgbBottomFirst,
         "an 8-bit palette is looked up into RGB"},
        {"palette4.png", kPpmHeader, kRgbTopFirst, "-define png:color-type=3 -define png:bit-depth=4 PNG:", 4, 3,
         24, kRgbBottomFirst, "a 4-bit palette is looked up into RGB"},
        {"rgb16.png", kPpmHeader, kRgbTopFirst, "-define png:bit-depth=16 PNG48:", 16, 2, 24, kRgbBottomFirst,
         "16 bits a channel become 8-bit RGB"},
        {"bilevel.png", "P4\n3 2\n", {0xa0, 0x40},  // black white black / white black white
         "-define png:color-type=0 -define png:bit-depth=1 PNG:", 1, 0, 24,
         {255, 255, 255, 0, 0, 0, 255, 255, 255,  //
          0, 0, 0, 255, 255, 255, 0, 0, 0},
         "a 1-bit picture becomes RGB, not packed bits"},
    };
}

TEST_F(ImageFiles, PixelsBottomRowFirstPerKindOfPng) {
    for (const PngCase& c : pngCases()) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.guards);
        makePng(c.name, c.header, c.samples, c.options);
        // The file really is the kind the row is about (byte 24 of a PNG is
        // the bit depth, 25 the colour type).
        const std::string file = readWholeFile(data(c.name));
        ASSERT_GT(file.size(), 26u);
        ASSERT_EQ(file[24], c.pngBitDepth);
        ASSERT_EQ(file[25], c.pngColourType);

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
    convert("-size 64x40 gradient:red-blue GIF:data/picture.gif");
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
    {"picture.gif", "a GIF: FreeImage cannot read its size before its pixels"},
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
        const long before = testsupport::peakResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        ofImage image;
        EXPECT_FALSE(image.loadImage(name));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Milliseconds when idle; the bound guards against a reader that
        // waits or reads on, and leaves room for a busy sanitizer build.
        EXPECT_LT(seconds, 5.0) << "a refusal is at once";
        EXPECT_LT(testsupport::peakResidentKiB() - before, 32 * 1024) << "KiB more at the peak; a refusal reserves nothing";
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
    const struct {
        const char* name;
        int width, height, bpp;
        const char* guards;
    } rows[] = {
        {"cap.png", 3, 2, 24, "a PNG padded to exactly the size cap: the cap is not one byte short"},
        {"4096.png", 4096, 4096, 8, "4096 x 4096, the pixel limit itself"},
        {"8192.png", 8192, 2048, 8, "as many pixels in another shape: the limit counts pixels, not sides"},
        {"rgba-tiff.png", 64, 40, 32, "an 8-bit RGBA TIFF, over which libtiff complains on stderr"},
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

}  // namespace
