// Picture over real FreeImage, on real files written by the test itself into a
// temporary data folder: types and depths after loading every kind of PNG, the
// row order of the pixel copy, failed loads, conversion, rescaling, saving over
// existing files, and (with a window) raw pixels, clones and screen grabs.
//
// The PictureFiles cases open no window and keep off OpenGL (their pictures do
// not use a texture), so that under AddressSanitizer each of them, run alone as
// ctest does, is leak-checked at exit without Mesa's own leak at exit. The
// PictureGl cases need the window; their leak check runs inside the test
// (LeakSanitizer's recoverable check) when leak detection is on.
#include "imaging/Picture.h"

#include <FreeImage.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/detail/ofAddressSanitizer.h"
#include "kit/ofAppRunner.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"
#include "kit/ofImageFile.h"
#include "tests/support/Convert.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"
#include "tests/support/HostilePngs.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WholeFile.h"

#ifdef KIT_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
// Defined only in AddressSanitizer builds. It turns on the in-process leak check of the last
// PictureGl test, which is skipped otherwise.
#define PICTURE_TEST_LEAK_CHECK 1
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testsupport::convert;
using testsupport::encodePng;
using testsupport::PngImage;
using testsupport::readWholeFile;
using testsupport::writeWholeFile;

// ---------------------------------------------------------------------------
// The files: 3 x 2 pixels, top row and bottom row distinct, so that the row
// order of the pixel copy shows.

const Bytes kPalette = {200, 0, 0, 0, 150, 0, 0, 0, 100, 50, 60, 70};

// Each sample's last digit is its column, and top-row samples start at 10 while bottom-row ones
// start at 50. A copy that gets the rows or the channels in the wrong order shows at once.
const PngImage kRgba = {3, 2, 8, 6, {10, 20, 30, 40, 11, 21, 31, 41, 12, 22, 32, 42,
                                     50, 60, 70, 80, 51, 61, 71, 81, 52, 62, 72, 82}, {}};
const PngImage kRgb = {3, 2, 8, 2, {10, 20, 30, 11, 21, 31, 12, 22, 32, 50, 60, 70, 51, 61, 71, 52, 62, 72}, {}};
// PNG colour type 0: one grey byte per pixel, 10 to 12 on top and 200 to 202 below.
const PngImage kGrey = {3, 2, 8, 0, {10, 11, 12, 200, 201, 202}, {}};
const PngImage kPalette8 = {3, 2, 8, 3, {0, 1, 2, 3, 0, 1}, kPalette};
const PngImage kPalette4 = {3, 2, 4, 3, {0, 1, 2, 3, 0, 1}, kPalette};
const PngImage kBilevel = {3, 2, 1, 0, {1, 0, 1, 0, 1, 0}, {}};
const PngImage kGreyAlpha = {3, 2, 8, 4, {10, 100, 11, 101, 12, 102, 200, 50, 201, 51, 202, 52}, {}};
// 16-bit samples whose low bytes are the same in every pixel. Only the high bytes may reach the
// 8-bit copy, as the row for rgb16.png expects.
const PngImage kRgb16 = {3, 2, 16, 2, {0x0A11, 0x1422, 0x1E33, 0x0B11, 0x1522, 0x1F33,
                                       0x0C11, 0x1622, 0x2033, 0x3211, 0x3C22, 0x4633,
                                       0x3311, 0x3D22, 0x4733, 0x3411, 0x3E22, 0x4833}, {}};
// Brought down by the high byte alone: 40000 / 256 = 156.25 gives 156, and 1000 / 256 gives 3, so
// the copy holds 156, 195, 234 then 3, 7, 11.
const PngImage kGrey16 = {3, 2, 16, 0, {1000, 2000, 3000, 40000, 50000, 60000}, {}};
// Deep grey is brought down by its high byte: 0x4040 is as dark as 8-bit 64,
// however narrow the picture's own range.
const PngImage kGrey16Dark = {3, 2, 16, 0, std::vector<unsigned>(6, 0x4040), {}};
const PngImage kGrey16White = {3, 2, 16, 0, std::vector<unsigned>(6, 0xFFFF), {}};
// 0x00FF must give 0 and 0xFF00 must give 255. Counting the low byte or rounding would change one
// of them.
const PngImage kGrey16Mixed = {3, 2, 16, 0, {0x0000, 0x00FF, 0x4040, 0x8000, 0xFF00, 0xFFFF}, {}};
// Plain 8-bit 64: the brightness that deep grey with high byte 0x40 must draw at.
const PngImage kGrey64 = {3, 2, 8, 0, std::vector<unsigned>(6, 64), {}};

// A file name under data/ and the PNG written there for every test.
struct FileCase {
    const char* name;
    const PngImage* image;
};

// Every entry is encoded and written by InDataFolder::SetUp before each case.
const FileCase kFiles[] = {
    {"rgba.png", &kRgba},       {"rgb.png", &kRgb},         {"grey.png", &kGrey},
    {"palette8.png", &kPalette8}, {"palette4.png", &kPalette4}, {"bilevel.png", &kBilevel},
    {"greyalpha.png", &kGreyAlpha}, {"rgb16.png", &kRgb16},  {"grey16.png", &kGrey16},
    {"grey16-dark.png", &kGrey16Dark}, {"grey16-white.png", &kGrey16White},
    {"grey16-mixed.png", &kGrey16Mixed}, {"grey64.png", &kGrey64},
};

// Deep grey of other formats: a 16-bit PGM as it is, and TIFFs of 32-bit and
// signed pixels that ImageMagick writes from 16-bit PGMs (scaling 16 bits to
// 32 by repeating them; signed samples keep their bits).
void writeDeepGreyFiles() {
    // A binary greymap header with a maximum of 65535, so each sample is two bytes, high byte
    // first.
    const std::string header = "P5\n3 2\n65535\n";
    // 0x0000, 0x00FF, 0x4040 above 0x8000, 0xFF00, 0xFFFF.
    const std::string mixed("\x00\x00\x00\xFF\x40\x40\x80\x00\xFF\x00\xFF\xFF", 12);
    // 0x4040, 0x2020, 0x1010 above 0x0808, 0x00FF, 0x0000.
    const std::string dark("\x40\x40\x20\x20\x10\x10\x08\x08\x00\xFF\x00\x00", 12);
    // As two's complement: 32767, 16384, 8224 above -32768, -1, 128.
    const std::string signedGrey("\x7F\xFF\x40\x00\x20\x20\x80\x00\xFF\xFF\x00\x80", 12);
    // Only grey16.pgm goes straight into data/. The other two PGMs are inputs for the TIFFs that
    // convert writes there.
    writeWholeFile("data/grey16.pgm", header + mixed);
    writeWholeFile("dark.pgm", header + dark);
    writeWholeFile("signed.pgm", header + signedGrey);
    convert("dark.pgm -depth 32 -compress none TIFF:data/grey32.tif");
    convert("signed.pgm -depth 16 -define quantum:format=signed -compress none TIFF:data/signed16.tif");
    convert("signed.pgm -depth 32 -define quantum:format=signed -compress none TIFF:data/signed32.tif");
}

// Assumes rows packed back to back at bpp / 8 bytes per pixel, with no row padding. A picture with
// no copy gives an empty vector.
Bytes pixelCopy(Picture& p) {
    const unsigned char* pixels = p.getPixels();
    if (pixels == nullptr) return {};
    return Bytes(pixels, pixels + static_cast<size_t>(p.width) * p.height * (p.bpp / 8));
}

// Runs each case in a fresh temporary directory holding data/ with every file.
class InDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the temporary directory, no file is written and the case stops here.
        ASSERT_TRUE(work.ok());
        for (const FileCase& f : kFiles) writeWholeFile(std::string("data/") + f.name, encodePng(*f.image));
    }

    testsupport::TempWorkDir work;
};

// A picture that stays off OpenGL until something clears it.
class PictureFiles : public InDataFolder {
protected:
    // Keeps the picture off OpenGL. A clear turns the texture back on, so callers repeat this
    // after anything that may clear.
    static void offTexture(Picture& p) { p.setUseTexture(false); }
};

TEST_F(PictureFiles, NewPictureIsEmpty) {
    Picture p;
    // Type 3 is the no-image type that allocate and the cleared pictures also report.
    EXPECT_EQ(p.type, 3);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(p.bpp, 0);
    EXPECT_EQ(p.getPixels(), nullptr);
    EXPECT_TRUE(p.useTexture);
    EXPECT_EQ(p.texture.textureId, 0u);
}

TEST_F(PictureFiles, LoadGivesTypeDepthAndBottomRowFirst) {
    const struct {
        const char* file;
        int type, bpp;
        Bytes copy;  // bottom row first
        const char* note;
    } rows[] = {
        {"rgba.png", 2, 32, {50, 60, 70, 80, 51, 61, 71, 81, 52, 62, 72, 82, 10, 20, 30, 40, 11, 21, 31, 41, 12, 22,
                             32, 42}, "FreeImage's blue-first bytes exchanged back"},
        {"rgb.png", 1, 24, {50, 60, 70, 51, 61, 71, 52, 62, 72, 10, 20, 30, 11, 21, 31, 12, 22, 32}, "plain colour"},
        {"grey.png", 0, 8, {200, 201, 202, 10, 11, 12}, "grey keeps one byte per pixel"},
        {"palette8.png", 1, 24, {50, 60, 70, 200, 0, 0, 0, 150, 0, 200, 0, 0, 0, 150, 0, 0, 0, 100},
         "8-bit palette is not grey: converted"},
        {"palette4.png", 1, 24, {50, 60, 70, 200, 0, 0, 0, 150, 0, 200, 0, 0, 0, 150, 0, 0, 0, 100},
         "4 bits: converted"},
        {"bilevel.png", 1, 24, {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255},
         "1 bit: converted"},
        {"greyalpha.png", 2, 32, {200, 200, 200, 50, 201, 201, 201, 51, 202, 202, 202, 52, 10, 10, 10, 100, 11, 11,
                                  11, 101, 12, 12, 12, 102}, "grey with alpha arrives as RGBA"},
        {"rgb16.png", 1, 24, {0x32, 0x3C, 0x46, 0x33, 0x3D, 0x47, 0x34, 0x3E, 0x48, 0x0A, 0x14, 0x1E, 0x0B, 0x15,
                              0x1F, 0x0C, 0x16, 0x20}, "48 bits: converted to 8 bits per channel"},
        {"grey16.png", 0, 8, {156, 195, 234, 3, 7, 11}, "16-bit grey stays grey, by its high byte"},
        {"grey16-dark.png", 0, 8, Bytes(6, 64), "0x4040 is 64, not stretched to the picture's one value"},
        {"grey16-white.png", 0, 8, Bytes(6, 255), "0xFFFF is 255"},
        {"grey16-mixed.png", 0, 8, {128, 255, 255, 0, 0, 64}, "the low byte never counts"},
        {"grey16.pgm", 0, 8, {128, 255, 255, 0, 0, 64}, "a 16-bit PGM likewise"},
        {"grey32.tif", 0, 8, {8, 0, 0, 64, 32, 16}, "32-bit grey by its top byte, not taken for RGBA"},
        {"signed16.tif", 0, 8, {0, 0, 1, 255, 128, 64}, "signed 16-bit grey: below 0 is black, 32767 is 255"},
        {"signed32.tif", 0, 8, {0, 0, 1, 255, 128, 64}, "signed 32-bit grey likewise"},
    };
    // The deep-grey PGM and TIFFs are made here, not in SetUp, because only this test reads them.
    writeDeepGreyFiles();
    // Whatever was held before must not decide the type.
    const char* before[] = {nullptr, "grey.png", "rgb.png", "rgba.png"};
    for (const auto& row : rows) {
        for (const char* prior : before) {
            SCOPED_TRACE(std::string(row.file) + " after " + (prior ? prior : "nothing") + ": " + row.note);
            Picture p;
            offTexture(p);
            if (prior != nullptr) p.loadImage(prior);
            p.loadImage(row.file);
            EXPECT_EQ(p.type, row.type);
            EXPECT_EQ(p.bpp, row.bpp);
            EXPECT_EQ(p.width, 3);
            EXPECT_EQ(p.height, 2);
            // Compared as whole byte vectors, so both the bottom-row-first order and the channel
            // order are checked.
            EXPECT_EQ(pixelCopy(p), row.copy);
            EXPECT_EQ(p.texture.textureId, 0u) << "told not to use the texture";
        }
    }
}

TEST_F(PictureFiles, UnconvertibleDepthClearsInsteadOfLooping) {
    // Floating-point pixels have no 24-bit form in FreeImage; the reader
    // refuses such files, so the bitmaps are made here. 32-bit float must not
    // be taken for colour with alpha by its depth.
    const struct {
        FREE_IMAGE_TYPE type;
        const char* name;
    } rows[] = {{FIT_FLOAT, "float"}, {FIT_DOUBLE, "double"}, {FIT_RGBF, "RGB float"},
                {FIT_RGBAF, "RGBA float"}, {FIT_COMPLEX, "complex"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Picture p;
        offTexture(p);
        p.loadImage("rgb.png");
        ASSERT_NE(p.pixels, nullptr);
        // The loaded bitmap is unloaded before it is replaced, so the test itself leaks nothing.
        // Then update() sees a bitmap of a type with no 24-bit form.
        FreeImage_Unload(p.bitmap);
        p.bitmap = FreeImage_AllocateT(row.type, 3, 2);
        ASSERT_NE(p.bitmap, nullptr);
        // update() must give up and clear, not keep trying to convert.
        p.update();
        EXPECT_EQ(p.type, 3);
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(p.height, 0);
        EXPECT_EQ(p.bpp, 0);
        EXPECT_EQ(p.bitmap, nullptr);
        EXPECT_EQ(p.getPixels(), nullptr);
        EXPECT_EQ(p.pixels, nullptr) << "the old copy is freed with the rest";
        EXPECT_TRUE(p.useTexture) << "cleared like any clear";
    }
}

// Every format FreeImage reads loads through the kit's bounded reader: a GIF
// (which has no header FreeImage reads alone) comes back from the decoding
// process with its palette and transparency table, and the refresh makes
// colour of it.
TEST_F(PictureFiles, GifLoadsWithItsPaletteAndTransparency) {
    // A 5 x 4 red picture with one green pixel at column 1 of the top row, and the bottom-right
    // pixel made transparent.
    const std::string command =
        "convert -size 5x4 xc:'#c80000' -fill '#009600' -draw 'point 1,0' -fill none -draw 'color 4,3 point' "
        "GIF:data/picture.gif 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    kit::ImageFile file = kit::loadImageFile("data/picture.gif");
    ASSERT_NE(file.bitmap, nullptr);
    EXPECT_EQ(file.format, FIF_GIF);
    FIBITMAP* dib = file.bitmap.get();
    EXPECT_LE(FreeImage_GetBPP(dib), 8u);
    EXPECT_EQ(FreeImage_GetColorType(dib), FIC_PALETTE);
    EXPECT_TRUE(FreeImage_IsTransparent(dib)) << "the transparency table came back with the pixels";
    // Row 0 is the bottom one: the picture's top-left pixel is in row 3.
    BYTE index = 0;
    // FreeImage counts rows from the bottom, so the top row is y = 3 and the bottom-right pixel is
    // (4, 0).
    ASSERT_TRUE(FreeImage_GetPixelIndex(dib, 1, 3, &index));
    const RGBQUAD green = FreeImage_GetPalette(dib)[index];
    EXPECT_EQ(green.rgbRed, 0);
    EXPECT_EQ(green.rgbGreen, 150);
    EXPECT_EQ(green.rgbBlue, 0);
    ASSERT_TRUE(FreeImage_GetPixelIndex(dib, 4, 0, &index));
    EXPECT_EQ(FreeImage_GetTransparencyTable(dib)[index], 0) << "the bottom-right pixel is transparent";

    Picture p;
    offTexture(p);
    p.loadImage("picture.gif");
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.bpp, 24);
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.height, 4);
    // The pixel copy holds the bottom row first: the picture's top row, red
    // then green, is its last.
    const Bytes copy = pixelCopy(p);
    ASSERT_EQ(copy.size(), 5u * 4 * 3);
    // 45 = 3 rows x 5 pixels x 3 bytes, the start of the last copy row. That row is the picture's
    // top row, starting red then green.
    EXPECT_EQ(Bytes(copy.begin() + 45, copy.begin() + 51), (Bytes{200, 0, 0, 0, 150, 0}));
}

// Floating-point pictures have no 8-bit form: refused, the bitmap unloaded.
TEST_F(PictureFiles, FloatPicturesAreRefused) {
    const std::string command = "convert -size 8x6 gradient:red-blue HDR:data/radiance.hdr 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture p;
    offTexture(p);
    // A loaded picture first, so the refused file must actively unload it.
    p.loadImage("rgb.png");
    p.loadImage("radiance.hdr");
    EXPECT_EQ(p.bitmap, nullptr);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(kit::loadImageFile("data/radiance.hdr").format, FIF_HDR) << "the format is still told";
}

TEST_F(PictureFiles, FailedLoads) {
    // The first 40 bytes of a valid PNG, cut off partway through.
    writeWholeFile("data/truncated.png", encodePng(kRgb).substr(0, 40));
    writeWholeFile("data/notes.png.txt", "not an image at all");
    // The kit's image reader refuses these too (kit_image_test has them all).
    ASSERT_TRUE(testsupport::makeFifo("data/fifo.png"));
    writeWholeFile("data/claim.png", testsupport::pngClaiming(65535, 65535));
    writeWholeFile("data/overrun.png", testsupport::pngWithOverrunningChunk());
    writeWholeFile("data/big.png", encodePng(kRgb));
    // Grows a valid PNG by one byte past the reader's cap. The padding makes the size the only
    // reason to refuse it.
    fs::resize_file("data/big.png", kit::kMaxImageFileBytes + 1);
    const struct {
        const char* file;
        bool keepsBitmap;
        const char* note;
    } rows[] = {
        {"missing.png", false, "known extension, no file: the old bitmap is unloaded"},
        {"truncated.png", false, "a PNG that ends early cannot be read"},
        {"missing.qqq", true, "a format nobody can tell: nothing is touched"},
        {"notes.png.txt", true, "text under an extension FreeImage does not know"},
        {"fifo.png", false, "a FIFO with no writer is not waited for; its name says PNG"},
        {"claim.png", false, "a header claiming 65535 x 65535 pixels"},
        {"overrun.png", false, "a chunk whose length runs 2 GiB past the end"},
        {"big.png", false, "a file above the size cap"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + ": " + row.note);
        const testsupport::Watchdog watchdog(20);
        Picture p;
        offTexture(p);
        // Each row starts from a loaded colour picture, so it shows what a failed load keeps and
        // what it drops.
        p.loadImage("rgb.png");
        FIBITMAP* const held = p.bitmap;
        unsigned char* const copy = p.pixels;
        const auto start = std::chrono::steady_clock::now();
        p.loadImage(row.file);
        // Milliseconds when idle; the bound guards against a reader that
        // waits or reads on, and leaves room for a busy sanitizer build.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0)
            << "refused at once";
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(p.height, 0);
        EXPECT_EQ(p.bpp, 0);
        // A failed load zeroes the size and depth but keeps the type (1, from rgb.png) and the old
        // pixel copy. The fields stay out of step until the next update().
        EXPECT_EQ(p.type, 1) << "the type is left as it was";
        EXPECT_EQ(p.pixels, copy) << "the old pixel copy stays allocated";
        EXPECT_TRUE(p.ownsPixels);
        // Formats nobody can identify are refused before the old bitmap is touched. Every other
        // failure unloads it.
        if (row.keepsBitmap) {
            EXPECT_EQ(p.bitmap, held);
            EXPECT_EQ(p.getPixels(), copy);
        } else {
            EXPECT_EQ(p.bitmap, nullptr);
            EXPECT_EQ(p.getPixels(), nullptr);
        }
        // The next refresh puts everything back in step.
        p.update();
        EXPECT_EQ(p.width, row.keepsBitmap ? 3 : 0);
    }
}

TEST_F(PictureFiles, SaveThenLoadGivesTheSamePicture) {
    const struct {
        const char* source;
        const char* saved;
        const char* note;
    } rows[] = {
        {"rgb.png", "copy.png", "same format"},
        {"rgba.png", "copy.png", "alpha kept"},
        {"grey.png", "copy.png", "grey kept"},
        {"rgb.png", "copy.bmp", "another format, rows still the right way up"},
        {"rgba.png", "copy.tga", "TGA with alpha"},
        {"grey.png", "copy.bmp", "8-bit BMP with a grey palette is grey again"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.source) + " as " + row.saved + ": " + row.note);
        // Removed first, because saving over an existing file keeps that file's format. Only a
        // missing file lets the extension decide.
        fs::remove(std::string("data/") + row.saved);
        Picture original;
        offTexture(original);
        original.loadImage(row.source);
        const Bytes before = pixelCopy(original);
        original.saveImage(row.saved);
        ASSERT_TRUE(fs::exists(std::string("data/") + row.saved)) << "saved under the data folder";

        // Saving turns the bitmap over and back.
        original.update();
        EXPECT_EQ(pixelCopy(original), before);

        Picture again;
        offTexture(again);
        // Loading the saved file must give the same type and bytes, so the format kept the rows'
        // order and any alpha.
        again.loadImage(row.saved);
        EXPECT_EQ(again.type, original.type);
        EXPECT_EQ(again.width, 3);
        EXPECT_EQ(again.height, 2);
        EXPECT_EQ(pixelCopy(again), before);
    }
}

TEST_F(PictureFiles, SaveKeepsTheFormatOfAnExistingFile) {
    Picture bmpMaker;
    offTexture(bmpMaker);
    bmpMaker.loadImage("grey.png");
    // Makes a real BMP with the same code, to hide under a .png name below.
    bmpMaker.saveImage("made.bmp");
    const std::string bmpBytes = readWholeFile("data/made.bmp");
    ASSERT_EQ(bmpBytes.substr(0, 2), "BM");

    const std::string pngBytes = encodePng(kGrey);
    const struct {
        const char* name;
        const std::string* existing;  // null: no file there yet
        const char* expectedStart;
        const char* note;
    } rows[] = {
        {"new.png", nullptr, "\x89PNG", "no file: the extension decides"},
        {"disguised.png", &bmpBytes, "BM", "a BMP under a .png name stays a BMP"},
        {"disguised.bmp", &pngBytes, "\x89PNG", "a PNG under a .bmp name stays a PNG"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.note);
        // The file is written under the target name before saving, so saveImage finds a file
        // already there.
        if (row.existing != nullptr) writeWholeFile(std::string("data/") + row.name, *row.existing);
        Picture p;
        offTexture(p);
        p.loadImage("rgb.png");
        p.saveImage(row.name);
        const std::string written = readWholeFile(std::string("data/") + row.name);
        // The first bytes tell the format that was actually written.
        EXPECT_EQ(written.substr(0, std::string(row.expectedStart).size()), row.expectedStart);
        EXPECT_GT(written.size(), 8u);

        Picture back;
        offTexture(back);
        back.loadImage(row.name);
        EXPECT_EQ(back.type, 1);
        // The bytes must be rgb.png's, not those of the file that was there before.
        EXPECT_EQ(pixelCopy(back), pixelCopy(p)) << "the new picture was written, not the old file kept";
    }
}

TEST_F(PictureFiles, SaveWritesNothingWithoutABitmapOrAFormat) {
    Picture empty;
    offTexture(empty);
    // No bitmap: nothing is written.
    empty.saveImage("empty.png");
    EXPECT_FALSE(fs::exists("data/empty.png"));

    Picture p;
    offTexture(p);
    p.loadImage("rgb.png");
    // An extension with no known format: nothing is written.
    p.saveImage("unknown.qqq");
    EXPECT_FALSE(fs::exists("data/unknown.qqq"));
    p.saveImage("rgb-copy.png");
    EXPECT_FALSE(fs::exists("rgb-copy.png")) << "names are taken inside the data folder";
    EXPECT_TRUE(fs::exists("data/rgb-copy.png"));
}

TEST_F(PictureFiles, SetImageType) {
    const struct {
        const char* file;
        int to;
        int type, bpp;
        // The first pixel of the copy, which is the picture's bottom-left pixel.
        Bytes bottomLeft;  // the first pixel of the copy
        const char* note;
    } rows[] = {
        {"rgb.png", 2, 2, 32, {50, 60, 70, 255}, "alpha added, opaque"},
        {"rgba.png", 1, 1, 24, {50, 60, 70}, "alpha dropped"},
        {"grey.png", 1, 1, 24, {200, 200, 200}, "grey spread over three channels"},
        {"grey.png", 2, 2, 32, {200, 200, 200, 255}, "grey with opaque alpha"},
        {"grey16-dark.png", 1, 1, 24, {64, 64, 64}, "16-bit grey, made 8 bits, spread over three channels"},
        {"grey16-dark.png", 2, 2, 32, {64, 64, 64, 255}, "16-bit grey with opaque alpha"},
        {"grey16-dark.png", 0, 0, 8, {64}, "16-bit grey is grey already"},
        {"rgb.png", 0, 0, 8, {}, "to grey: one byte per pixel"},
        {"rgba.png", 0, 0, 8, {}, "to grey from alpha"},
        {"rgb.png", 1, 1, 24, {50, 60, 70}, "already that type: nothing converted"},
        {"rgb.png", 7, 1, 24, {50, 60, 70}, "unknown type: nothing converted"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " to " + std::to_string(row.to) + ": " + row.note);
        Picture p;
        offTexture(p);
        p.loadImage(row.file);
        p.setImageType(row.to);
        EXPECT_EQ(p.type, row.type);
        EXPECT_EQ(p.bpp, row.bpp);
        // The FreeImage bitmap's own depth must match bpp, so the conversion reached the bitmap
        // and not just the fields.
        EXPECT_EQ(FreeImage_GetBPP(p.bitmap), static_cast<unsigned>(row.bpp));
        const Bytes copy = pixelCopy(p);
        ASSERT_EQ(copy.size(), 6u * (row.bpp / 8));
        // Conversions to grey leave bottomLeft empty. Only their length, one byte per pixel, is
        // checked.
        if (!row.bottomLeft.empty()) {
            EXPECT_EQ(Bytes(copy.begin(), copy.begin() + static_cast<long>(row.bottomLeft.size())), row.bottomLeft);
        }
    }

    Picture empty;
    offTexture(empty);
    // With no bitmap, setImageType must leave the picture at type 3 and make no copy.
    empty.setImageType(1);
    EXPECT_EQ(empty.type, 3) << "no bitmap, nothing to convert";
    EXPECT_EQ(empty.getPixels(), nullptr);
}

TEST_F(PictureFiles, Resize) {
    const struct {
        const char* file;
        int w, h;
        int width, height, type;
        bool newBitmap;
        const char* note;
    } rows[] = {
        {"rgb.png", 6, 4, 6, 4, 1, true, "up"},
        {"rgba.png", 1, 1, 1, 1, 2, true, "down, alpha kept"},
        {"grey.png", 5, 2, 5, 2, 0, true, "grey stays grey"},
        {"rgb.png", 0, 4, 3, 2, 1, false, "no width: FreeImage refuses and the old bitmap stays"},
        {"rgb.png", 4, -1, 3, 2, 1, false, "negative height: refused too"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Picture p;
        offTexture(p);
        p.loadImage(row.file);
        // The old bitmap's address tells a rescale, which makes a new bitmap, from a refused size,
        // which keeps the old one.
        FIBITMAP* const held = p.bitmap;
        p.resize(row.w, row.h);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        EXPECT_EQ(p.type, row.type);
        EXPECT_EQ(p.bitmap != held, row.newBitmap);
        // The copy must follow the new size: for 6 x 4 colour that is 6 x 4 x 3 = 72 bytes.
        EXPECT_EQ(pixelCopy(p).size(), static_cast<size_t>(row.width) * row.height * (p.bpp / 8));
    }

    Picture empty;
    offTexture(empty);
    empty.resize(4, 4);
    EXPECT_EQ(empty.width, 0) << "nothing to rescale";
}

TEST_F(PictureFiles, AllocateWaitsForTheNextRefresh) {
    const struct {
        int type, bpp, refreshedType;
        const char* note;
    } rows[] = {
        {0, 8, 0, "grey"},
        {1, 24, 1, "colour"},
        {2, 32, 2, "colour with alpha"},
        {3, 24, 1, "no image type: colour"},
        {-5, 24, 1, "anything else: colour"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Picture p;
        offTexture(p);
        // allocate only makes the bitmap: 8 bits for type 0, 32 for type 2, and 24 for anything
        // else.
        p.allocate(5, 4, row.type);
        EXPECT_EQ(FreeImage_GetBPP(p.bitmap), static_cast<unsigned>(row.bpp));
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(p.height, 0);
        EXPECT_EQ(p.type, 3);
        EXPECT_EQ(p.getPixels(), nullptr) << "no pixel copy before the refresh";
        // Only update() reads the new bitmap into the size, type and pixel copy.
        p.update();
        EXPECT_EQ(p.width, 5);
        EXPECT_EQ(p.height, 4);
        EXPECT_EQ(p.bpp, row.bpp);
        EXPECT_EQ(p.type, row.refreshedType);
        EXPECT_NE(p.getPixels(), nullptr);
    }
}

// swapRedBlue steps through the copy 3 or 4 bytes at a time, exchanging the first and third byte
// of each step, and stops where a whole step no longer fits. Over the 18-byte colour copy, four
// 4-byte steps fit and the last two bytes (22, 32) stay put.
TEST_F(PictureFiles, SwapRedBlueStaysInsideTheCopy) {
    const struct {
        const char* file;
        bool four;
        Bytes once;  // the copy after one exchange
        const char* note;
    } rows[] = {
        {"rgb.png", false, {70, 60, 50, 71, 61, 51, 72, 62, 52, 30, 20, 10, 31, 21, 11, 32, 22, 12}, "every pixel"},
        {"rgba.png", true, {70, 60, 50, 80, 71, 61, 51, 81, 72, 62, 52, 82, 30, 20, 10, 40, 31, 21, 11, 41, 32, 22,
                            12, 42}, "every four-byte pixel"},
        {"grey.png", false, {202, 201, 200, 12, 11, 10}, "three-byte steps over a grey copy: two of them fit"},
        {"rgb.png", true, {70, 60, 50, 51, 52, 71, 61, 62, 20, 10, 72, 30, 31, 21, 11, 12, 22, 32},
         "four-byte steps over a colour copy: four of them fit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Picture p;
        offTexture(p);
        p.loadImage(row.file);
        const Bytes before = pixelCopy(p);
        p.swapRedBlue(row.four);
        EXPECT_EQ(pixelCopy(p), row.once);
        // A second exchange must restore the copy, so nothing outside the steps was touched.
        p.swapRedBlue(row.four);
        EXPECT_EQ(pixelCopy(p), before);
    }
    Picture empty;
    // With no copy, the exchange must not touch memory.
    empty.swapRedBlue(true);
    EXPECT_EQ(empty.getPixels(), nullptr);
}

TEST_F(PictureFiles, ClearTwiceAndThenDestroy) {
    Picture p;
    p.setUseTexture(false);
    p.loadImage("rgba.png");
    // The first clear must free both the bitmap and the copy, and drop ownership of the copy.
    p.clear();
    EXPECT_EQ(p.bitmap, nullptr);
    EXPECT_EQ(p.pixels, nullptr);
    EXPECT_EQ(p.type, 3);
    EXPECT_EQ(p.width, 0);
    EXPECT_FALSE(p.ownsPixels);
    EXPECT_TRUE(p.useTexture) << "a clear puts the texture back in use";
    // A clear with nothing left to free must not free anything twice.
    p.clear();
    EXPECT_EQ(p.bitmap, nullptr);
}

// Every path that makes or replaces a bitmap or a pixel copy, over and over:
// under AddressSanitizer the process's exit reports whatever was not freed.
TEST_F(PictureFiles, RepeatedWorkLeavesNothingBehind) {
    // A PNG cut after 60 bytes, for a failed load in the middle of the rounds.
    writeWholeFile("data/truncated.png", encodePng(kRgb).substr(0, 60));
    for (int round = 0; round < 3; ++round) {
        Picture p;
        offTexture(p);
        for (const FileCase& f : kFiles) {
            p.loadImage(f.name);
            // A clear turns the texture back on, so this turns it off again to keep this test away
            // from OpenGL.
            if (p.type == 3) offTexture(p);  // the unconvertible file cleared it
            // 9 is not a known type, so the last call converts nothing.
            for (int to : {0, 1, 2, 1, 9}) p.setImageType(to);
            p.resize(7, 5);
            // A refused rescale, to show that the failed attempt leaks nothing.
            p.resize(0, 0);
            p.saveImage("scratch.png");
            p.saveImage("scratch.bmp");
        }
        // Failed, refused and successful loads in turn, then allocate over a held bitmap twice
        // before one refresh.
        p.loadImage("missing.png");
        p.loadImage("truncated.png");
        p.loadImage("rgb.png");
        p.loadImage("missing.qqq");
        p.allocate(4, 4, 2);
        p.allocate(4, 4, 0);
        p.update();
        p.clear();
        offTexture(p);
        p.loadImage("grey.png");
        p.allocate(3, 3, 1);
    }
}

// ---------------------------------------------------------------------------
// With a window: everything that clears first (and so uses the texture), and
// screen grabs.

class PictureGl : public InDataFolder {
protected:
    void SetUp() override {
        InDataFolder::SetUp();
        testsupport::useScreenProjection();
        // With blending off and a black clear, drawn and grabbed colours are exact byte values.
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        InDataFolder::TearDown();
    }
};

// Leaves the texture bound. The level-0 internal format is what the picture's type chose.
GLint internalFormatOf(const PictureTexture& t) {
    GLint format = 0;
    glBindTexture(t.target, t.textureId);
    glGetTexLevelParameteriv(t.target, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

TEST_F(PictureGl, SetFromPixelsRestoresTheCallersBuffer) {
    const struct {
        Bytes buffer;
        int w, h, type;
        bool swap;
        Bytes copy;
        int bpp;
        const char* note;
    } rows[] = {
        {{1, 2, 3, 4, 5, 6}, 2, 1, 1, true, {1, 2, 3, 4, 5, 6}, 24, "swap: read red first, as getPixels gives it"},
        {{1, 2, 3, 4, 5, 6}, 2, 1, 1, false, {3, 2, 1, 6, 5, 4}, 24, "no swap: read blue first, the bitmap's own order"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 2, true, {1, 2, 3, 4, 5, 6, 7, 8}, 32, "four-byte pixels"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 2, false, {3, 2, 1, 4, 7, 6, 5, 8}, 32, "four-byte pixels, no swap"},
        {{1, 2, 3, 4, 5, 6}, 3, 2, 0, true, {1, 2, 3, 4, 5, 6}, 8, "grey ignores the swap; rows stay in order"},
        {{9, 8, 7}, 3, 1, 5, true, {9, 8, 7}, 8, "an unknown type is grey"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, 2, 1, false, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, 24,
         "rows of six bytes read back to back, not at FreeImage's 4-byte pitch"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Bytes buffer = row.buffer;
        Picture p;
        p.setUseTexture(false);
        p.setFromPixels(buffer.data(), row.w, row.h, row.type, row.swap);
        EXPECT_EQ(pixelCopy(p), row.copy);
        // Whatever setFromPixels does to the buffer while copying, the caller's bytes must read as
        // before when it returns.
        EXPECT_EQ(buffer, row.buffer) << "the caller's buffer reads as before";
        EXPECT_EQ(p.bpp, row.bpp);
        EXPECT_EQ(p.width, row.w);
        EXPECT_EQ(p.height, row.h);
        EXPECT_TRUE(p.useTexture) << "setFromPixels clears first";
        EXPECT_NE(p.texture.textureId, 0u);
        EXPECT_EQ(p.texture.width, row.w);
    }
}

TEST_F(PictureGl, SetFromPixelsOfItsOwnCopy) {
    // The copy that clear() frees is the buffer handed in.
    Bytes bytes = {1, 2, 3, 4, 5, 6};
    Picture p;
    p.setFromPixels(bytes.data(), 2, 1, 1, false);
    ASSERT_EQ(pixelCopy(p), (Bytes{3, 2, 1, 6, 5, 4}));
    // Passed its own copy with swap: the copy comes back unchanged, so the bytes were read before
    // clear() freed them.
    p.setFromPixels(p.getPixels(), p.width, p.height, p.type, true);
    EXPECT_EQ(pixelCopy(p), (Bytes{3, 2, 1, 6, 5, 4}));
    // Without swap, the same copy comes back reversed per pixel, to red first.
    p.setFromPixels(p.getPixels(), p.width, p.height, p.type, false);
    EXPECT_EQ(pixelCopy(p), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(PictureGl, TextureFollowsTheType) {
    const struct {
        const char* file;
        GLint format;
    } rows[] = {{"grey.png", GL_LUMINANCE}, {"rgb.png", GL_RGB},           {"rgba.png", GL_RGBA},
                {"palette8.png", GL_RGB},  {"grey16.png", GL_LUMINANCE}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        Picture p;
        p.loadImage(row.file);
        ASSERT_NE(p.texture.textureId, 0u);
        EXPECT_EQ(internalFormatOf(p.texture), row.format);
        EXPECT_EQ(p.texture.width, 3);
        EXPECT_EQ(p.texture.height, 2);
    }

    Picture off;
    off.setUseTexture(false);
    off.loadImage("rgb.png");
    // setUseTexture(false) lasts through a load, so no texture is made and drawing sends nothing.
    EXPECT_EQ(off.texture.textureId, 0u) << "loading does not clear, so the texture stays unused";
    EXPECT_TRUE(testsupport::captureFeedback([&] { off.draw(10, 10); }).empty()) << "nothing drawn";

    Picture on;
    on.loadImage("rgb.png");
    const auto prims = testsupport::captureFeedback([&] { on.draw(10, 10); });
    ASSERT_FALSE(prims.empty());
    float maxX = 0;
    for (const auto& prim : prims) {
        for (const auto& v : prim.vertices) maxX = std::max(maxX, v.x);
    }
    // Drawn at x = 10 with width 3, so the rightmost vertex is at 13.
    EXPECT_NEAR(maxX, 13.0f, 0.01) << "drawn at the picture's own width";
}

TEST_F(PictureGl, CopiesTakeOnlyTheBitmap) {
    Picture source;
    source.loadImage("rgba.png");
    // Turned off after loading, so the copy's texture flag can be seen not to come from the
    // source.
    source.setUseTexture(false);

    Picture copy(source);
    EXPECT_NE(copy.bitmap, source.bitmap) << "a bitmap of its own";
    EXPECT_NE(copy.pixels, source.pixels);
    EXPECT_EQ(pixelCopy(copy), pixelCopy(source));
    EXPECT_EQ(copy.type, 2);
    EXPECT_TRUE(copy.useTexture) << "whatever the source's flag";
    EXPECT_NE(copy.texture.textureId, 0u);
    EXPECT_NE(copy.texture.textureId, source.texture.textureId);

    Picture assigned;
    assigned.loadImage("grey.png");
    // Assignment over a held grey picture replaces both its bitmap and its type.
    assigned = source;
    EXPECT_EQ(assigned.type, 2);
    EXPECT_EQ(pixelCopy(assigned), pixelCopy(source));
    EXPECT_NE(assigned.bitmap, source.bitmap);

    Picture empty;
    Picture fromEmpty;
    fromEmpty.loadImage("rgb.png");
    // Cloning an empty picture clears the target completely.
    fromEmpty.clone(empty);
    EXPECT_EQ(fromEmpty.bitmap, nullptr);
    EXPECT_EQ(fromEmpty.width, 0);
    EXPECT_EQ(fromEmpty.type, 3);
    EXPECT_EQ(fromEmpty.getPixels(), nullptr);
}

TEST_F(PictureGl, SelfAssignmentAndSelfCloneChangeNothing) {
    Picture p;
    p.loadImage("rgb.png");
    FIBITMAP* const bitmap = p.bitmap;
    unsigned char* const pixels = p.pixels;
    const GLuint name = p.texture.textureId;
    const Bytes before = pixelCopy(p);

    Picture& alias = p;
    // Both self-assignment and self-clone must keep the same bitmap, copy and texture, and must
    // not delete the texture.
    p = alias;
    p.clone(p);
    EXPECT_EQ(p.bitmap, bitmap);
    EXPECT_EQ(p.pixels, pixels);
    EXPECT_EQ(p.texture.textureId, name);
    EXPECT_EQ(pixelCopy(p), before);
    EXPECT_TRUE(glIsTexture(name));
}

using testsupport::fillRect;

// 16 x 8 at (40, 30): the top four rows one colour, the bottom four another.
void drawTwoBands() {
    // Each fillRect is 16 wide and 4 tall, stacked so the pair covers 40..55 by 30..37.
    fillRect(40, 30, 16, 4, 200, 100, 50);
    fillRect(40, 34, 16, 4, 20, 40, 60);
}

TEST_F(PictureGl, GrabScreenReadsRedGreenBlueBottomRowFirst) {
    drawTwoBands();
    const struct {
        const char* prepare;  // what the picture held before the grab
        int type, bpp;
        Bytes top, bottom;    // one pixel of each band
        const char* note;
    } rows[] = {
        {"nothing", 1, 24, {200, 100, 50}, {20, 40, 60}, "a new 24-bit bitmap"},
        {"rgb 16x8", 1, 24, {200, 100, 50}, {20, 40, 60}, "into the held 24-bit bitmap"},
        {"rgba 16x8", 2, 32, {200, 100, 50, 255}, {20, 40, 60, 255}, "32 bits: red, green, blue, alpha too"},
        {"rgb 3x2", 1, 24, {200, 100, 50}, {20, 40, 60}, "another size: rescaled first"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Picture p;
        const std::string prepare = row.prepare;
        Bytes zeros(16 * 8 * 4, 0);
        // Zero-filled pictures of the grab's size, so the grab must fill the held bitmap without
        // rescaling it.
        if (prepare == "rgb 16x8") p.setFromPixels(zeros.data(), 16, 8, 1, false);
        if (prepare == "rgba 16x8") p.setFromPixels(zeros.data(), 16, 8, 2, false);
        if (prepare == "rgb 3x2") p.loadImage("rgb.png");
        FIBITMAP* const held = p.bitmap;

        p.grabScreen(40, 30, 16, 8);
        EXPECT_EQ(p.type, row.type);
        EXPECT_EQ(p.bpp, row.bpp);
        EXPECT_EQ(p.width, 16);
        EXPECT_EQ(p.height, 8);
        if (prepare == "rgb 16x8" || prepare == "rgba 16x8") {
            // Same size as the grab: the held bitmap is kept, not replaced.
            EXPECT_EQ(p.bitmap, held) << "same size: no rescale";
        }
        const Bytes copy = pixelCopy(p);
        const size_t bytes = static_cast<size_t>(row.bpp / 8);
        ASSERT_EQ(copy.size(), 16 * 8 * bytes);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                const size_t at = (static_cast<size_t>(y) * 16 + x) * bytes;
                // Copy row 0 is the window's bottom row of the rectangle.
                const Bytes& want = y < 4 ? row.bottom : row.top;
                ASSERT_EQ(Bytes(copy.begin() + static_cast<long>(at), copy.begin() + static_cast<long>(at + bytes)),
                          want)
                    << "copy row " << y << " column " << x;
            }
        }
        EXPECT_EQ(p.texture.width, 16);
    }
}

TEST_F(PictureGl, GrabIntoGreyReadsLuminance) {
    fillRect(40, 30, 16, 8, 40, 30, 20);
    Picture p;
    Bytes zeros(16 * 8, 0);
    p.setFromPixels(zeros.data(), 16, 8, 0, false);
    p.grabScreen(40, 30, 16, 8);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.bpp, 8);
    // OpenGL's luminance read is the sum of the channels.
    EXPECT_EQ(pixelCopy(p), Bytes(16 * 8, 90));
}

TEST_F(PictureGl, GrabAfterAllocateOfAnotherSizeStaysInsideTheBitmap) {
    drawTwoBands();
    Picture p;
    Bytes zeros(16 * 8 * 3, 0);
    p.setFromPixels(zeros.data(), 16, 8, 1, false);
    // The fields still say 16 x 8; the bitmap is 4 x 4 until a refresh.
    p.allocate(4, 4, 1);
    p.grabScreen(40, 30, 16, 8);
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 8);
    const Bytes copy = pixelCopy(p);
    ASSERT_EQ(copy.size(), 16u * 8 * 3);
    // The grab ends at the full 16 x 8 size: the copy's first pixel is the second band and its
    // last is the first.
    EXPECT_EQ(Bytes(copy.begin(), copy.begin() + 3), (Bytes{20, 40, 60}));
    EXPECT_EQ(Bytes(copy.end() - 3, copy.end()), (Bytes{200, 100, 50}));
}

TEST_F(PictureGl, DegenerateSizes) {
    drawTwoBands();
    Bytes zeros(16 * 8 * 3, 0);
    const struct {
        bool held;  // a 16 x 8 colour picture before the call
        int w, h;
        int width, height;
        const char* note;
    } rows[] = {
        {false, 0, 0, 0, 0, "nothing to grab into a new picture"},
        {false, -4, 4, 4, 4, "FreeImage makes a 4 x 4 bitmap of it; nothing is read into it"},
        {true, 0, 8, 16, 8, "no rescale to no width: the held picture stays"},
        {true, 16, -8, 16, 8, "nor to a negative height"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        Picture p;
        if (row.held) {
            // The held rows start from a real 16 x 8 grab of the bands.
            p.grabScreen(40, 30, 16, 8);
        }
        const Bytes before = pixelCopy(p);
        p.grabScreen(40, 30, row.w, row.h);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        if (row.held) {
            // A grab that reads nothing must not leave the held copy turned over.
            EXPECT_EQ(pixelCopy(p), before) << "not turned over by a grab that read nothing";
        }
    }

    Picture p;
    // A zero size, or a zero height with a nonzero width, leaves the picture empty.
    p.setFromPixels(zeros.data(), 0, 0, 1, true);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    p.setFromPixels(zeros.data(), 4, 0, 2, false);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
}

// 8 x 8, the top four rows red and the bottom four blue, as the file shows them.
PngImage redOverBlue() {
    PngImage image{8, 8, 8, 2, {}, {}};
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            // Sample rows are listed top first in the file, so rows 0 to 3 are the top half.
            const bool red = row < 4;
            image.samples.insert(image.samples.end(), {red ? 255u : 0u, 0u, red ? 0u : 255u});
        }
    }
    return image;
}

Bytes screenPixel(int x, int y) {
    // Reads the window's pixel at (x, y) as red, green, blue.
    const std::array<unsigned char, 3> rgb = testsupport::screenRgb(x, y);
    return Bytes(rgb.begin(), rgb.end());
}

TEST_F(PictureGl, DrawsUprightWhereverThePixelsCameFrom) {
    writeWholeFile("data/bands.png", encodePng(redOverBlue()));
    const Bytes red = {255, 0, 0};
    const Bytes blue = {0, 0, 255};
    const struct {
        const char* source;
        int mode;
        // In centre mode the 8 x 8 quad is placed by its middle, so (304, 204) puts its top-left
        // corner at (300, 200).
        float x, y;  // the quad's top-left corner is (300, 200) in every row
        const char* note;
    } rows[] = {
        {"file", OF_RECTMODE_CORNER, 300, 200, "a loaded file"},
        {"file", OF_RECTMODE_CENTER, 304, 204, "a loaded file, centred"},
        {"grab", OF_RECTMODE_CORNER, 300, 200, "a grab of the window"},
        {"grab", OF_RECTMODE_CENTER, 304, 204, "a grab, centred"},
        {"pixels", OF_RECTMODE_CORNER, 300, 200, "another picture's pixel copy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        const std::string source = row.source;
        Picture p;
        if (source == "file") p.loadImage("bands.png");
        if (source == "grab") {
            Picture drawn;
            drawn.loadImage("bands.png");
            glColor4f(1, 1, 1, 1);
            // The bands are drawn at (40, 30) and grabbed from there, so the grab's source is the
            // window, not the file.
            drawn.draw(40, 30);
            p.grabScreen(40, 30, 8, 8);
        }
        if (source == "pixels") {
            Picture file;
            file.setUseTexture(false);
            file.loadImage("bands.png");
            // Swap is true because getPixels gives red first.
            p.setFromPixels(file.getPixels(), 8, 8, file.type, true);
        }
        ASSERT_EQ(p.width, 8);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        ofSetRectMode(row.mode);
        p.draw(row.x, row.y);
        // Corner mode is restored so that later rows and tests start from the default.
        ofSetRectMode(OF_RECTMODE_CORNER);
        // (303, 201) lies in the quad's top half and (303, 206) in its bottom half. Red on top
        // shows every source drawn upright.
        EXPECT_EQ(screenPixel(303, 201), red) << "top";
        EXPECT_EQ(screenPixel(303, 206), blue) << "bottom";
    }
}

// Deep grey is drawn as bright as 8-bit grey of its high byte.
TEST_F(PictureGl, DeepGreyDrawsByItsHighByte) {
    const struct {
        const char* file;
        Bytes rgb;
    } rows[] = {{"grey64.png", {64, 64, 64}},
                {"grey16-dark.png", {64, 64, 64}},
                {"grey16-white.png", {255, 255, 255}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        Picture p;
        p.loadImage(row.file);
        ASSERT_EQ(p.type, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        // Stretched to 30 x 20, so the probe at (315, 210) is the middle of the quad.
        p.draw(300, 200, 30, 20);
        EXPECT_EQ(screenPixel(315, 210), row.rgb);
    }
}

// LeakSanitizer's check in the middle of the process, while Mesa still holds
// its own memory: run with ASAN_OPTIONS=detect_leaks=1 and
// LSAN_OPTIONS=leak_check_at_exit=0 (Mesa leaks at exit). With leak detection
// off the check does nothing.
TEST_F(PictureGl, RepeatedGrabsClonesAndPixelsLeaveNothingBehind) {
#ifndef PICTURE_TEST_LEAK_CHECK
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    drawTwoBands();
    for (int round = 0; round < 3; ++round) {
        Picture p;
        Bytes bytes(16 * 8 * 4, 7);
        // 5 is an unknown type that setFromPixels makes grey, so every depth passes through grabs
        // of the same size and of another size, copies, assignment, clone and a self
        // setFromPixels.
        for (int type : {0, 1, 2, 5}) {
            p.setFromPixels(bytes.data(), 16, 8, type, true);
            p.grabScreen(40, 30, 16, 8);
            p.grabScreen(40, 30, 8, 8);
            Picture copy(p);
            copy = p;
            copy.clone(p);
            copy.setFromPixels(copy.getPixels(), copy.width, copy.height, copy.type, true);
        }
        // Then a grab into a cleared picture, a grab after a palette load, a grab after allocate
        // with another type, and a grab after a failed load.
        p.clear();
        p.grabScreen(40, 30, 16, 8);
        p.loadImage("palette8.png");
        p.allocate(5, 5, 2);
        p.grabScreen(40, 30, 16, 8);
        p.loadImage("missing.png");
        p.grabScreen(40, 30, 16, 8);
    }
    // Counts leaks while the process is still running; 0 means every allocation above was freed.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
