// The parent's side of a decode in a child: true reports, made by running
// the real decode on real files, come back as pictures; each field of a
// report forged out of line, and each memory file of another size than its
// report says, is refused in the form where it matters, and nothing is set.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/detail/ofChildDecode.h"
#include "kit/detail/ofDecodeReport.h"
#include "kit/ofImageFile.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/WholeFile.h"

namespace {

using kit::DecodeReport;
using kit::ImageForm;
using testsupport::encodePng;
using testsupport::PngImage;

// ---------------------------------------------------------------------------
// The real files: PNGs from the test's own writer, BMPs written byte by byte,
// GIF and TIFF from ImageMagick.

std::vector<unsigned> samples(std::size_t count, unsigned first) {
    // Values start at first, step by 37 and keep only the low byte, so samples(3, 10) gives 10,
    // 47, 84; the 16-bit PNGs get values of the same range, for example samples(18, 300) starts at
    // 300 & 0xFF = 44.
    std::vector<unsigned> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = (first + 37 * static_cast<unsigned>(i)) & 0xFF;
    return values;
}

// Twelve bytes, so four three-byte colours, which covers the indices 0 to 3 that the palette PNGs
// use.
const std::vector<unsigned char> kPalette = {200, 0, 0, 0, 150, 0, 0, 0, 100, 50, 60, 70};

// Low byte first, the order in which BMP headers store their fields.
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so the four bytes come out least significant first.
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 5 x 4 16-bit BMP with its bit fields given.
std::string bmp16(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    // Five 16-bit pixels take 10 bytes, and each row is padded with two zero bytes to a pitch of
    // 12, a multiple of 4 as BMP rows need.
    const unsigned width = 5, height = 4, pitch = 12;
    std::string pixels;
    for (unsigned y = 0; y < height; ++y) {
        // Each pixel is 0x1234 plus 0x111 for each step in x or y, so the pixels along a row, and
        // down a column, all differ.
        for (unsigned x = 0; x < width; ++x) put16(pixels, 0x1234 + 0x111 * (x + y));
        pixels.append(pitch - 2 * width, '\0');
    }
    // The 14-byte file header, the 40-byte info header and three 4-byte colour masks, so the
    // pixels start at byte 66.
    const std::uint32_t offset = 14 + 40 + 12;
    std::string file = "BM";
    // File size, then a reserved zero field, then the offset of the pixels.
    put32(file, offset + static_cast<std::uint32_t>(pixels.size()));
    put32(file, 0);
    put32(file, offset);
    // Info header size, the width and a positive height, then one plane and 16 bits a pixel.
    for (std::uint32_t v : {40u, width, height}) put32(file, v);
    put16(file, 1);
    put16(file, 16);
    // Compression 3, the BMP bit-field form, which makes the three masks written next take effect;
    // then the pixel data size and zeros for the two resolutions and two colour counts.
    for (std::uint32_t v : {3u, static_cast<std::uint32_t>(pixels.size()), 0u, 0u, 0u, 0u}) put32(file, v);
    for (std::uint32_t v : {red, green, blue}) put32(file, v);
    return file + pixels;
}

// What ImageMagick writes for the arguments, read back whole; coder (PNG64,
// PNG32) keeps channels it would drop from an opaque picture.
std::string convertMade(const std::string& arguments, const std::string& name,
                        const std::string& coder = "") {
    // If the directory cannot be made, convert cannot run or it exits non-zero, the result is
    // empty, which decode's ASSERT_FALSE(bytes.empty()) then stops.
    testsupport::TempWorkDir dir(false);
    if (!dir.ok()) return {};
    const std::string path = dir.path() + "/" + name;
    // coder goes right before the path inside the quotes, as in PNG64:/dir/big.png, and picks the
    // writer ImageMagick uses; convert's error output is discarded.
    const std::string command = "convert " + arguments + " '" + coder + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return testsupport::readWholeFile(path);
}

// The file of each kind, made once.
const std::string& fileOf(const std::string& kind) {
    // Each kind is built once per test run and kept in this static map; std::map does not move its
    // nodes on insertion, so references handed out earlier stay valid. An unknown kind, or one
    // whose maker fails, is stored as an empty string.
    static std::map<std::string, std::string> files;
    auto found = files.find(kind);
    if (found != files.end()) return found->second;
    std::string bytes;
    // The sample counts match 3 x 2 pictures: 24 samples for four channels, 18 for three and 6 for
    // one.
    if (kind == "rgba8.png") bytes = encodePng(PngImage{3, 2, 8, 6, samples(24, 10), {}});
    if (kind == "rgb8.png") bytes = encodePng(PngImage{3, 2, 8, 2, samples(18, 11), {}});
    if (kind == "grey8.png") bytes = encodePng(PngImage{3, 2, 8, 0, samples(6, 12), {}});
    // Only palette indices 0 to 3 occur; the 4-bit PNG holds the same indices in half the bits.
    if (kind == "palette8.png") bytes = encodePng(PngImage{3, 2, 8, 3, {0, 1, 2, 3, 0, 1}, kPalette});
    if (kind == "palette4.png") bytes = encodePng(PngImage{3, 2, 4, 3, {0, 1, 2, 3, 0, 1}, kPalette});
    if (kind == "bilevel.png") bytes = encodePng(PngImage{3, 2, 1, 0, {1, 0, 1, 0, 1, 0}, {}});
    if (kind == "grey16.png")
        bytes = encodePng(PngImage{3, 2, 16, 0, {1000, 2000, 3000, 40000, 50000, 60000}, {}});
    if (kind == "rgb16.png") bytes = encodePng(PngImage{3, 2, 16, 2, samples(18, 300), {}});
    if (kind == "rgba16.png") bytes = encodePng(PngImage{3, 2, 16, 6, samples(24, 500), {}});
    if (kind == "565.bmp") bytes = bmp16(FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
    if (kind == "444.bmp") bytes = bmp16(0xF00, 0xF0, 0xF);
    // A 5 x 4 red picture with one green pixel at (1, 0); the second draw, with fill none, clears
    // the pixel at (4, 3), which gives the GIF a transparent entry.
    if (kind == "transparent.gif")
        bytes = convertMade(
            "-size 5x4 xc:'#c80000' -fill '#009600' -draw 'point 1,0' -fill none "
            "-draw 'color 4,3 point'",
            "t.gif");
    if (kind == "rgba16.tif") bytes = convertMade("-size 5x4 gradient:red-blue -alpha on -depth 16", "t.tif");
    if (kind == "grey32.tif")
        bytes = convertMade(
            "-size 5x4 gradient:black-white -colorspace gray -depth 32 "
            "-define quantum:format=unsigned",
            "t.tif");
    // Reached only when the kind was not found, so emplace inserts here and returns the new entry.
    return files.emplace(kind, std::move(bytes)).first->second;
}

// ---------------------------------------------------------------------------
// The memory file.

class MemoryFile {
public:
    // memfd_create gives an anonymous in-memory file; on failure fd_ is -1, which decode's
    // ASSERT_GE rejects. MFD_CLOEXEC keeps the descriptor out of programs started through exec,
    // such as convert.
    MemoryFile() : fd_(memfd_create("decode-report-test", MFD_CLOEXEC)) {}
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }
    // Copying is deleted so that only one object closes the descriptor.
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int fd() const { return fd_; }

    // The report is the struct's raw bytes at offset 0 of the file; a short read fails the
    // expectation and returns the zero-filled report.
    DecodeReport report() const {
        DecodeReport report{};
        EXPECT_EQ(pread(fd_, &report, sizeof report, 0), static_cast<ssize_t>(sizeof report));
        return report;
    }
    void write(const DecodeReport& report) const {
        // A fatal assertion in a void helper ends only this helper, not the calling test, so the
        // caller's later checks still run.
        ASSERT_EQ(pwrite(fd_, &report, sizeof report, 0), static_cast<ssize_t>(sizeof report));
    }
    std::uint64_t size() const {
        // This call goes through the fstat defined below; while shrinkAfterStat holds this
        // descriptor, a size read here would itself cut the file by a byte.
        struct stat held {};
        EXPECT_EQ(fstat(fd_, &held), 0);
        return static_cast<std::uint64_t>(held.st_size);
    }
    // Growing fills the new bytes with zeros; shrinking drops the tail.
    void resize(std::uint64_t size) const { ASSERT_EQ(ftruncate(fd_, static_cast<off_t>(size)), 0); }

private:
    int fd_;
};

// The real decode, in this process, into file.
void decode(const std::string& bytes, ImageForm form, const MemoryFile& file) {
    // Empty bytes mean fileOf or convertMade failed; stopping here keeps a missing tool from
    // looking like a decode fault.
    ASSERT_FALSE(bytes.empty());
    ASSERT_GE(file.fd(), 0);
    // The decode runs in this process and writes straight into the memory file; every test here
    // expects 0 from it.
    ASSERT_EQ(kit::decodeInto(file.fd(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              FIF_UNKNOWN, form),
              0);
}

// readDecoded's answer; on a refusal, nothing may have been set.
bool accepted(const MemoryFile& file, ImageForm form, kit::ImageFile& image) {
    // On a refusal the image must still look like a default ImageFile, with no bitmap, no plain
    // bytes and width 0, so no part of a refused picture is left set.
    const bool read = kit::readDecoded(file.fd(), form, image);
    if (!read) {
        EXPECT_EQ(image.bitmap, nullptr);
        EXPECT_TRUE(image.plain.bytes.empty());
        EXPECT_EQ(image.plain.width, 0);
    }
    return read;
}

bool accepted(const MemoryFile& file, ImageForm form) {
    kit::ImageFile image;
    return accepted(file, form, image);
}

const char* nameOf(ImageForm form) { return form == ImageForm::Plain ? "Plain" : "Bitmap"; }

// ---------------------------------------------------------------------------
// True reports of every kind come back, in both forms.

struct TrueKind {
    // plainBpp is what the plain form gives in this table: palettes, 1-bit, 4-bit and 16-bit
    // bit-field bitmaps come back as 24, 16-bit and 32-bit grey as 8, and 16-bit-a-channel colour
    // as 24 or 32.
    const char* kind;
    FREE_IMAGE_TYPE type;
    unsigned bitmapBpp, plainBpp;
};

const TrueKind kTrueKinds[] = {
    {"rgba8.png", FIT_BITMAP, 32, 32},   {"rgb8.png", FIT_BITMAP, 24, 24},
    {"grey8.png", FIT_BITMAP, 8, 8},     {"palette8.png", FIT_BITMAP, 8, 24},
    {"palette4.png", FIT_BITMAP, 4, 24}, {"bilevel.png", FIT_BITMAP, 1, 24},
    {"grey16.png", FIT_UINT16, 16, 8},   {"rgb16.png", FIT_RGB16, 48, 24},
    {"rgba16.png", FIT_RGBA16, 64, 32},  {"565.bmp", FIT_BITMAP, 16, 24},
    {"444.bmp", FIT_BITMAP, 16, 24},     {"transparent.gif", FIT_BITMAP, 4, 24},
    {"rgba16.tif", FIT_RGBA16, 64, 32},  {"grey32.tif", FIT_UINT32, 32, 8},
};

// Each kind is decoded afresh in both forms; the size checks show that the pixels fill the memory
// file from kDecodedPixelsAt to its end.
TEST(DecodeReport, TrueReportsOfEveryKindComeBack) {
    for (const TrueKind& k : kTrueKinds) {
        for (ImageForm form : {ImageForm::Bitmap, ImageForm::Plain}) {
            SCOPED_TRACE(std::string(k.kind) + " " + nameOf(form));
            MemoryFile file;
            decode(fileOf(k.kind), form, file);
            kit::ImageFile image;
            ASSERT_TRUE(accepted(file, form, image));
            if (form == ImageForm::Plain) {
                EXPECT_EQ(image.plain.bpp, static_cast<int>(k.plainBpp));
                // Plain rows are unpadded, so their bytes are the whole tail of the file.
                EXPECT_EQ(image.plain.bytes.size(), file.size() - kit::kDecodedPixelsAt);
                continue;
            }
            FIBITMAP* dib = image.bitmap.get();
            EXPECT_EQ(FreeImage_GetImageType(dib), k.type);
            EXPECT_EQ(FreeImage_GetBPP(dib), k.bitmapBpp);
            // For the bitmap form the tail holds pitch times height bytes, FreeImage's padded
            // rows.
            EXPECT_EQ(std::uint64_t{FreeImage_GetPitch(dib)} * FreeImage_GetHeight(dib),
                      file.size() - kit::kDecodedPixelsAt);
        }
    }
}

// FreeImage reads a 16-bit bitmap of bit fields other than 5-6-5 as 5-5-5,
// and so does the bitmap that comes back: the same colours as the plain form.
TEST(DecodeReport, SixteenBitFieldsOtherThan565ComeBackAs555) {
    // Both forms are decoded from the same file so their colours can be compared pixel by pixel.
    MemoryFile bitmapFile, plainFile;
    decode(fileOf("444.bmp"), ImageForm::Bitmap, bitmapFile);
    decode(fileOf("444.bmp"), ImageForm::Plain, plainFile);
    kit::ImageFile bitmap, plain;
    ASSERT_TRUE(accepted(bitmapFile, ImageForm::Bitmap, bitmap));
    ASSERT_TRUE(accepted(plainFile, ImageForm::Plain, plain));
    EXPECT_EQ(FreeImage_GetRedMask(bitmap.bitmap.get()), unsigned{FI16_555_RED_MASK});
    EXPECT_EQ(FreeImage_GetGreenMask(bitmap.bitmap.get()), unsigned{FI16_555_GREEN_MASK});
    EXPECT_EQ(FreeImage_GetBlueMask(bitmap.bitmap.get()), unsigned{FI16_555_BLUE_MASK});
    // Converting to 24 bits puts the bitmap into one known layout; each plain row of this
    // 5-pixel-wide picture is 5 x 3 = 15 bytes.
    kit::Bitmap rgb(FreeImage_ConvertTo24Bits(bitmap.bitmap.get()));
    ASSERT_NE(rgb, nullptr);
    for (unsigned y = 0; y < 4; ++y) {
        const BYTE* row = FreeImage_GetScanLine(rgb.get(), static_cast<int>(y));
        const unsigned char* plainRow = plain.plain.bytes.data() + y * 15;
        for (unsigned x = 0; x < 5; ++x) {
            // The plain form is R, G, B; FreeImage's 24-bit rows are in its own order.
            EXPECT_EQ(row[x * 3 + FI_RGBA_RED], plainRow[x * 3 + 0]) << x << "," << y;
            EXPECT_EQ(row[x * 3 + FI_RGBA_GREEN], plainRow[x * 3 + 1]) << x << "," << y;
            EXPECT_EQ(row[x * 3 + FI_RGBA_BLUE], plainRow[x * 3 + 2]) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------
// Forged reports: a true one with one thing out of line. The memory file is
// resized to what the forged report says (plus sizeDelta), so that each row
// is out of line in one field only.

using Forge = std::function<void(DecodeReport&)>;

// Pitch changed with the pixel count that follows from it.
Forge pitchBy(int delta) {
    // pitch and pixelBytes move together, so pixelBytes still equals pitch times height and, once
    // the test resizes the file to match, only the pitch is out of line. Example: a report of
    // pitch 12 and height 2 becomes pitch 16 and 32 pixel bytes under pitchBy(4).
    return [delta](DecodeReport& r) {
        r.pitch = static_cast<std::uint32_t>(static_cast<int>(r.pitch) + delta);
        r.pixelBytes = std::uint64_t{r.pitch} * r.height;
    };
}

// Depth changed, with FreeImage's pitch for it and the palette it gives.
Forge depthTo(std::uint32_t bpp) {
    // The pitch rounds the row's bits up to whole bytes and then up to a multiple of 4: width 3 at
    // 2 bits is (6 + 7) / 8 = 1 byte, padded to 4. A bitmap that had a palette gets 2^bpp entries,
    // so the palette agrees with the new depth.
    return [bpp](DecodeReport& r) {
        r.bpp = bpp;
        r.pitch =
            static_cast<std::uint32_t>(((std::uint64_t{r.width} * bpp + 7) / 8 + 3) & ~std::uint64_t{3});
        r.pixelBytes = std::uint64_t{r.pitch} * r.height;
        if (r.imageType == FIT_BITMAP && bpp <= 8 && r.paletteEntries > 0) r.paletteEntries = 1u << bpp;
    };
}

Forge plainDepthTo(std::uint32_t bpp) {
    return [bpp](DecodeReport& r) {
        r.bpp = bpp;
        // Plain rows are unpadded: width 3 at 16 bits gives a pitch of 6.
        r.pitch = r.width * (bpp / 8);
        r.pixelBytes = std::uint64_t{r.pitch} * r.height;
    };
}

// Sizes changed, with the pitch and pixel count that follow (4 bytes a pixel).
Forge sizeTo(std::uint32_t width, std::uint32_t height) {
    // Four bytes a pixel matches rgba8.png, the only kind these rows use. Example: 65536 x 65537 =
    // 4295032832 pixels, which in 32-bit arithmetic wraps to 65536.
    return [width, height](DecodeReport& r) {
        r.width = width;
        r.height = height;
        r.pitch = width * 4;
        r.pixelBytes = std::uint64_t{r.pitch} * height;
    };
}

Forge masksTo(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return [red, green, blue](DecodeReport& r) {
        r.redMask = red;
        r.greenMask = green;
        r.blueMask = blue;
    };
}

// sizeDelta is added to the file size the forged report implies; it is non-zero only in the rows
// about the file's own size.
struct Forgery {
    const char* what;
    const char* kind;
    ImageForm form;
    Forge forge;
    std::int64_t sizeDelta;
};

constexpr ImageForm kBitmap = ImageForm::Bitmap;
constexpr ImageForm kPlain = ImageForm::Plain;
// A forge that changes nothing, for the rows where only the file size is wrong.
const Forge kUntouched = [](DecodeReport&) {};

const std::vector<Forgery>& forgeries() {
    // The rows are built once on first use, by a lambda called on the spot, and kept for the rest
    // of the run.
    static const std::vector<Forgery> rows = [] {
        std::vector<Forgery> r;
        // What both forms share.
        for (ImageForm form : {kBitmap, kPlain}) {
            // The bitmap shape test accepts complete = 1, so 0 and 2 on either side are both
            // expected to be refused.
            r.push_back({"complete 0", "rgba8.png", form, [](DecodeReport& d) { d.complete = 0; }, 0});
            r.push_back({"complete 2", "rgba8.png", form, [](DecodeReport& d) { d.complete = 2; }, 0});
            r.push_back(
                {"format unknown", "rgba8.png", form, [](DecodeReport& d) { d.format = FIF_UNKNOWN; }, 0});
            // FreeImage numbers its formats from 0 to FreeImage_GetFIFCount() - 1, so the count
            // itself is one past the last.
            r.push_back({"format past the last", "rgba8.png", form,
                         [](DecodeReport& d) { d.format = FreeImage_GetFIFCount(); }, 0});
            r.push_back({"format negative", "rgba8.png", form, [](DecodeReport& d) { d.format = -1000; }, 0});
            r.push_back({"width 0", "rgba8.png", form, sizeTo(0, 2), 0});
            r.push_back({"height 0", "rgba8.png", form, sizeTo(3, 0), 0});
            // Each of these has more pixels than 4096 x 4096 = 16777216, the count the last test
            // accepts.
            r.push_back({"4097 x 4096 pixels", "rgba8.png", form, sizeTo(4097, 4096), 0});
            r.push_back({"1 x 16777217 pixels", "rgba8.png", form, sizeTo(1, 16777217), 0});
            r.push_back(
                {"65536 x 65537 pixels, 65536 in 32 bits", "rgba8.png", form, sizeTo(65536, 65537), 0});
            r.push_back(
                {"pixelBytes one more", "rgba8.png", form, [](DecodeReport& d) { ++d.pixelBytes; }, 0});
            r.push_back(
                {"pixelBytes one fewer", "rgba8.png", form, [](DecodeReport& d) { --d.pixelBytes; }, 0});
            // Adding 2^32 leaves the low 32 bits equal to the true count, so only a check of the
            // full 64-bit value refuses it; the file is resized to match.
            r.push_back({"pixelBytes above 32 bits", "rgba8.png", form,
                         [](DecodeReport& d) { d.pixelBytes += std::uint64_t{1} << 32; }, 0});
            r.push_back({"file a byte short", "rgba8.png", form, kUntouched, -1});
            r.push_back({"file a byte long", "rgba8.png", form, kUntouched, 1});
            // The delta is the largest allowed file size itself, so the file ends past that size
            // whatever the report says.
            r.push_back({"file past the largest", "rgba8.png", form, kUntouched,
                         static_cast<std::int64_t>(kit::kMaxDecodedFileBytes)});
        }
        // The bitmap form's type, depth, pitch, palette, masks and flags.
        const auto type = [](FREE_IMAGE_TYPE t) { return [t](DecodeReport& d) { d.imageType = t; }; };
        r.push_back({"type double", "rgba16.png", kBitmap, type(FIT_DOUBLE), 0});
        r.push_back({"type unknown", "rgba8.png", kBitmap, type(FIT_UNKNOWN), 0});
        r.push_back({"type past the last", "rgba8.png", kBitmap,
                     type(static_cast<FREE_IMAGE_TYPE>(FIT_RGBAF + 1)), 0});
        r.push_back({"bitmap of 2 bits", "palette4.png", kBitmap, depthTo(2), 0});
        // The type is set to FIT_BITMAP first, then depthTo makes pitch and pixel count agree with
        // 48 bits.
        r.push_back({"bitmap of 48 bits", "rgb16.png", kBitmap,
                     [](DecodeReport& d) {
                         d.imageType = FIT_BITMAP;
                         depthTo(48)(d);
                     },
                     0});
        r.push_back({"RGBA16 of 48 bits", "rgba16.png", kBitmap, depthTo(48), 0});
        r.push_back({"UINT16 of 32 bits", "grey16.png", kBitmap, depthTo(32), 0});
        r.push_back({"UINT32 of 16 bits", "grey32.tif", kBitmap, depthTo(16), 0});
        r.push_back({"RGB16 of 64 bits", "rgb16.png", kBitmap, depthTo(64), 0});
        // rgba8.png rows are 12 bytes, and 4 more or fewer is still a multiple of 4, so only the
        // agreement with width and depth is wrong.
        r.push_back({"pitch 4 more", "rgba8.png", kBitmap, pitchBy(4), 0});
        r.push_back({"pitch 4 fewer", "rgba8.png", kBitmap, pitchBy(-4), 0});
        r.push_back({"pitch 1 more", "rgb16.png", kBitmap, pitchBy(1), 0});
        // rgb8.png at width 3 and 24 bits has 9 bytes of pixels padded to 12; minus 3 gives the
        // unpadded 9.
        r.push_back({"pitch unpadded", "rgb8.png", kBitmap, pitchBy(-3), 0});
        const auto palette = [](std::uint32_t n) { return [n](DecodeReport& d) { d.paletteEntries = n; }; };
        // A 4-bit bitmap's palette has 16 entries; 0, 15 and 17 are each off that.
        r.push_back({"4-bit palette of 0", "palette4.png", kBitmap, palette(0), 0});
        r.push_back({"4-bit palette of 15", "palette4.png", kBitmap, palette(15), 0});
        r.push_back({"4-bit palette of 17", "palette4.png", kBitmap, palette(17), 0});
        r.push_back({"8-bit palette of 16", "palette8.png", kBitmap, palette(16), 0});
        r.push_back({"8-bit palette of 257", "palette8.png", kBitmap, palette(257), 0});
        r.push_back({"1-bit palette of 256", "bilevel.png", kBitmap, palette(256), 0});
        r.push_back({"32-bit bitmap with a palette", "rgba8.png", kBitmap, palette(1), 0});
        r.push_back({"UINT16 with a palette", "grey16.png", kBitmap, palette(256), 0});
        const auto table = [](std::uint32_t n) {
            return [n](DecodeReport& d) { d.transparencyEntries = n; };
        };
        // 257 is one more than an 8-bit index can reach; 0xFFFFFFFF is the largest 32-bit count.
        r.push_back({"transparency of 257", "transparent.gif", kBitmap, table(257), 0});
        r.push_back({"transparency of 4 billion", "transparent.gif", kBitmap, table(0xFFFFFFFFu), 0});
        r.push_back({"transparency without a palette", "rgba8.png", kBitmap, table(1), 0});
        r.push_back({"UINT16 with transparency", "grey16.png", kBitmap, table(16), 0});
        r.push_back({"16-bit masks none", "565.bmp", kBitmap, masksTo(0, 0, 0), 0});
        r.push_back({"16-bit masks 4-4-4", "565.bmp", kBitmap, masksTo(0xF00, 0xF0, 0xF), 0});
        r.push_back({"16-bit masks 5-6-5 with green 5-5-5", "565.bmp", kBitmap,
                     masksTo(FI16_565_RED_MASK, FI16_555_GREEN_MASK, FI16_565_BLUE_MASK), 0});
        r.push_back({"32-bit masks none", "rgba8.png", kBitmap, masksTo(0, 0, 0), 0});
        r.push_back({"24-bit masks red and blue swapped", "rgb8.png", kBitmap,
                     masksTo(FI_RGBA_BLUE_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_RED_MASK), 0});
        r.push_back({"8-bit with masks", "grey8.png", kBitmap,
                     masksTo(FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK), 0});
        r.push_back({"RGB16 with masks", "rgb16.png", kBitmap,
                     masksTo(FI16_555_RED_MASK, FI16_555_GREEN_MASK, FI16_555_BLUE_MASK), 0});
        r.push_back(
            {"transparent 2", "transparent.gif", kBitmap, [](DecodeReport& d) { d.transparent = 2; }, 0});
        r.push_back(
            {"background 2", "transparent.gif", kBitmap, [](DecodeReport& d) { d.hasBackground = 2; }, 0});
        // The plain form: whole pixels of 8 bits a channel, rows unpadded,
        // and nothing of a bitmap's own.
        r.push_back({"plain of type UINT16", "grey8.png", kPlain, type(FIT_UINT16), 0});
        r.push_back({"plain of type RGBA16", "rgba8.png", kPlain, type(FIT_RGBA16), 0});
        r.push_back({"plain of 16 bits", "rgba8.png", kPlain, plainDepthTo(16), 0});
        r.push_back({"plain of 64 bits", "rgba8.png", kPlain, plainDepthTo(64), 0});
        // rgb8.png plain rows are 3 x 3 = 9 bytes; 10 and 8 are off by one, and 12 is the padded
        // pitch a bitmap would use.
        r.push_back({"plain pitch 1 more", "rgb8.png", kPlain, pitchBy(1), 0});
        r.push_back({"plain pitch 1 fewer", "rgb8.png", kPlain, pitchBy(-1), 0});
        r.push_back({"plain pitch padded", "rgb8.png", kPlain, pitchBy(3), 0});
        r.push_back({"plain with a palette", "grey8.png", kPlain, palette(256), 0});
        r.push_back({"plain with transparency", "rgba8.png", kPlain, table(1), 0});
        r.push_back({"plain with masks", "rgba8.png", kPlain,
                     masksTo(FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK), 0});
        r.push_back(
            {"plain transparent", "rgba8.png", kPlain, [](DecodeReport& d) { d.transparent = 1; }, 0});
        r.push_back({"plain with a background", "rgba8.png", kPlain,
                     [](DecodeReport& d) { d.hasBackground = 1; }, 0});
        r.push_back(
            {"plain with a resolution", "rgba8.png", kPlain, [](DecodeReport& d) { d.dotsX = 2835; }, 0});
        return r;
    }();
    return rows;
}

TEST(DecodeReport, EachFieldOutOfLineIsRefused) {
    for (const Forgery& row : forgeries()) {
        SCOPED_TRACE(std::string(row.what) + " (" + row.kind + ", " + nameOf(row.form) + ")");
        MemoryFile file;
        decode(fileOf(row.kind), row.form, file);
        // The true report must pass first, so a refusal below comes from the forged field and not
        // from the decode.
        ASSERT_TRUE(accepted(file, row.form)) << "the true report";
        DecodeReport report = file.report();
        row.forge(report);
        // Only the report at offset 0 is rewritten; the palette and pixel bytes stay as decoded.
        file.write(report);
        // The file is resized to what the forged report says plus sizeDelta, so its size agrees
        // with the report except in the file-size rows; growing adds zero bytes.
        file.resize(static_cast<std::uint64_t>(
            static_cast<std::int64_t>(kit::kDecodedPixelsAt + report.pixelBytes) + row.sizeDelta));
        EXPECT_FALSE(accepted(file, row.form));
    }
}

// A memory file that shrinks after its size is read gives a short read,
// which refuses it: fstat here, for the descriptor armed, cuts the file by a
// byte once it has told its size.
int shrinkAfterStat = -1;

}  // namespace

// Defined with C linkage outside any namespace, this fstat replaces the C library's for calls in
// the program, including the test's own. next is the following definition of fstat, looked up once
// through dlsym with RTLD_NEXT.
extern "C" int fstat(int fd, struct stat* held) noexcept {
    using Fstat = int (*)(int, struct stat*);
    static const auto next = reinterpret_cast<Fstat>(dlsym(RTLD_NEXT, "fstat"));
    const int result = next(fd, held);
    // The trap fires once: it disarms before cutting, so later size reads, such as the test's own,
    // see the real shorter size. A failed ftruncate aborts the whole test program.
    if (result == 0 && fd == shrinkAfterStat) {
        shrinkAfterStat = -1;
        if (ftruncate(fd, held->st_size - 1) != 0) std::abort();
    }
    return result;
}

namespace {

TEST(DecodeReport, AFileCutShortAfterItsSizeIsReadIsRefused) {
    for (ImageForm form : {kBitmap, kPlain}) {
        SCOPED_TRACE(nameOf(form));
        MemoryFile file;
        decode(fileOf("rgba8.png"), form, file);
        // The size is read before arming, because MemoryFile::size also calls fstat and would set
        // the trap off itself.
        const std::uint64_t size = file.size();
        shrinkAfterStat = file.fd();
        EXPECT_FALSE(accepted(file, form));
        // A -1 here shows that an fstat on this descriptor happened inside readDecoded and cut the
        // file after reporting its old size.
        EXPECT_EQ(shrinkAfterStat, -1) << "the size was read";
        EXPECT_EQ(file.size(), size - 1);
    }
}

// ---------------------------------------------------------------------------
// The rules against FreeImage itself: a report of every type and depth, of
// widths that need each padding, as FreeImage would allocate the bitmap,
// comes back with its pixels and palette.

struct Shape {
    FREE_IMAGE_TYPE type;
    unsigned bpp;
};

const Shape kShapes[] = {
    {FIT_BITMAP, 1},  {FIT_BITMAP, 4}, {FIT_BITMAP, 8},  {FIT_BITMAP, 16}, {FIT_BITMAP, 24}, {FIT_BITMAP, 32},
    {FIT_UINT16, 16}, {FIT_INT16, 16}, {FIT_UINT32, 32}, {FIT_INT32, 32},  {FIT_RGB16, 48},  {FIT_RGBA16, 64},
};

TEST(DecodeReport, ReportsAsFreeImageAllocatesComeBackWithTheirPixels) {
    for (const Shape& shape : kShapes) {
        // Widths 1 to 9 at height 3 give each depth several different row paddings.
        for (unsigned width = 1; width <= 9; ++width) {
            SCOPED_TRACE("type " + std::to_string(shape.type) + ", " + std::to_string(shape.bpp) +
                         " bits, width " + std::to_string(width));
            const unsigned height = 3;
            // The 5-6-5 masks are passed for every shape; the report then copies whatever masks,
            // depth, pitch and palette FreeImage kept, so each report matches FreeImage's own
            // allocation field by field.
            const kit::Bitmap model(FreeImage_AllocateT(shape.type, static_cast<int>(width), height,
                                                        static_cast<int>(shape.bpp), FI16_565_RED_MASK,
                                                        FI16_565_GREEN_MASK, FI16_565_BLUE_MASK));
            ASSERT_NE(model, nullptr);
            DecodeReport report{};
            report.format = FIF_PNG;
            report.complete = 1;
            report.imageType = shape.type;
            report.width = width;
            report.height = height;
            report.bpp = FreeImage_GetBPP(model.get());
            report.pitch = FreeImage_GetPitch(model.get());
            report.redMask = FreeImage_GetRedMask(model.get());
            report.greenMask = FreeImage_GetGreenMask(model.get());
            report.blueMask = FreeImage_GetBlueMask(model.get());
            // A bitmap without a palette reports 0 entries; with one, its colours-used count,
            // which sizes colours at 4 bytes an entry.
            report.paletteEntries =
                FreeImage_GetPalette(model.get()) ? FreeImage_GetColorsUsed(model.get()) : 0;
            report.pixelBytes = std::uint64_t{report.pitch} * height;
            // Pixel bytes follow i * 7 + width, so each width gives different contents and a
            // shifted row does not match.
            std::vector<unsigned char> pixels(report.pixelBytes), colours(report.paletteEntries * 4);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<unsigned char>(i * 7 + width);
            for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<unsigned char>(255 - i);
            MemoryFile file;
            // The report goes at offset 0, the palette at kDecodedPaletteAt and the pixels at
            // kDecodedPixelsAt; the last write leaves the file ending exactly where the pixels
            // end, as in the decoded files above.
            file.write(report);
            ASSERT_EQ(pwrite(file.fd(), colours.data(), colours.size(), kit::kDecodedPaletteAt),
                      static_cast<ssize_t>(colours.size()));
            ASSERT_EQ(pwrite(file.fd(), pixels.data(), pixels.size(), kit::kDecodedPixelsAt),
                      static_cast<ssize_t>(pixels.size()));
            kit::ImageFile image;
            ASSERT_TRUE(accepted(file, ImageForm::Bitmap, image));
            FIBITMAP* dib = image.bitmap.get();
            EXPECT_EQ(FreeImage_GetImageType(dib), shape.type);
            // The pitch is asserted before the memcmp so that the compare only runs when the
            // bitmap's rows span exactly pixels.size() bytes.
            ASSERT_EQ(FreeImage_GetPitch(dib), report.pitch);
            EXPECT_EQ(std::memcmp(FreeImage_GetBits(dib), pixels.data(), pixels.size()), 0);
            if (!colours.empty()) {
                ASSERT_NE(FreeImage_GetPalette(dib), nullptr);
                EXPECT_EQ(std::memcmp(FreeImage_GetPalette(dib), colours.data(), colours.size()), 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The largest true reports: 16 bits a channel with alpha at the pixel limit
// (the memory file at exactly its largest), 8 bits a channel at the limit in
// the plain form, and a picture one pixel wide at the limit. Each memory
// file and picture is freed before the next is made.

std::string tallGreyPgm(std::uint32_t height) {
    // Binary PGM: magic P5, width 1, the height and a maximum of 255, then one byte a pixel, y &
    // 0xFF.
    std::string file = "P5\n1 " + std::to_string(height) + "\n255\n";
    file.reserve(file.size() + height);
    for (std::uint32_t y = 0; y < height; ++y) file += static_cast<char>(y & 0xFF);
    return file;
}

struct Largest {
    const char* what;
    std::function<std::string()> make;
    ImageForm form;
    std::uint64_t fileBytes;
};

// fileBytes: the RGBA16 bitmap is 8 bytes a pixel and fills the file to kMaxDecodedFileBytes;
// plain RGBA is 4 bytes a pixel; a 1-pixel-wide 8-bit bitmap row is (8 + 7) / 8 = 1 byte, padded
// to 4; plain grey is 1 byte a pixel.
TEST(DecodeReport, TheLargestTrueReportsComeBack) {
    const std::uint64_t limit = kit::kMaxImagePixels;
    const Largest cases[] = {
        {"4096 x 4096 RGBA16 bitmap",
         [] { return convertMade("-size 4096x4096 gradient:red-blue -depth 16", "big.png", "PNG64:"); },
         kBitmap, kit::kMaxDecodedFileBytes},
        {"4096 x 4096 RGBA plain",
         [] { return convertMade("-size 4096x4096 gradient:red-blue -depth 8", "big.png", "PNG32:"); },
         kPlain, kit::kDecodedPixelsAt + 4 * limit},
        {"1 x 16777216 grey bitmap", [] { return tallGreyPgm(16777216); }, kBitmap,
         kit::kDecodedPixelsAt + 4 * limit},
        {"1 x 16777216 grey plain", [] { return tallGreyPgm(16777216); }, kPlain,
         kit::kDecodedPixelsAt + limit},
    };
    for (const Largest& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFile file;
        decode(c.make(), c.form, file);
        // The exact size here makes the resize below land exactly one byte past what the report
        // says.
        ASSERT_EQ(file.size(), c.fileBytes);
        {
            // The image lives only in this block, so the picture is freed before the file is
            // resized and before the next case's memory file is made.
            kit::ImageFile image;
            ASSERT_TRUE(accepted(file, c.form, image));
            if (c.form == kBitmap) {
                EXPECT_EQ(std::uint64_t{FreeImage_GetWidth(image.bitmap.get())} *
                              FreeImage_GetHeight(image.bitmap.get()),
                          limit);
            } else {
                EXPECT_EQ(std::uint64_t(image.plain.width) * image.plain.height, limit);
            }
        }
        // One byte more is past what the report says, and for the first
        // case past the largest file too.
        file.resize(c.fileBytes + 1);
        EXPECT_FALSE(accepted(file, c.form));
    }
}

}  // namespace
