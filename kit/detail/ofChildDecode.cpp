#include "kit/detail/ofChildDecode.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/detail/ofPlainPixels.h"

namespace {

using Report = kit::DecodeReport;
using kit::kMaxPaletteEntries;

constexpr off_t kPaletteAt = static_cast<off_t>(kit::kDecodedPaletteAt);
constexpr off_t kTransparencyAt = static_cast<off_t>(kit::kDecodedTransparencyAt);
constexpr off_t kPixelsAt = static_cast<off_t>(kit::kDecodedPixelsAt);

// All of size bytes at offset at, through pread or pwrite, however many calls
// that takes.
template <typename Byte, typename Transfer>
bool transferAll(Transfer transfer, int fd, Byte* p, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = transfer(fd, p, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size, off_t at) {
    return transferAll(pwrite, fd, static_cast<const char*>(data), size, at);
}

bool readAll(int fd, void* data, std::size_t size, off_t at) {
    return transferAll(pread, fd, static_cast<char*>(data), size, at);
}

// Pixel types with an 8-bit form; floating-point and complex pixels have none.
bool hasEightBitForm(FREE_IMAGE_TYPE type) {
    switch (type) {
        case FIT_BITMAP:
        case FIT_UINT16:
        case FIT_INT16:
        case FIT_UINT32:
        case FIT_INT32:
        case FIT_RGB16:
        case FIT_RGBA16: return true;
        default: return false;
    }
}

bool withinPixelLimit(std::uint64_t width, std::uint64_t height) {
    const std::uint64_t pixels = width * height;
    return pixels > 0 && pixels <= kit::kMaxImagePixels;
}

bool acceptable(FIBITMAP* dib) {
    return withinPixelLimit(FreeImage_GetWidth(dib), FreeImage_GetHeight(dib)) &&
           hasEightBitForm(FreeImage_GetImageType(dib));
}

struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;

// The header first, without pixels, where the format can read one alone; the
// pixels only when it is acceptable. Each read starts from the file's start.
kit::Bitmap decode(FREE_IMAGE_FORMAT format, FIMEMORY* memory) {
    if (FreeImage_FIFSupportsNoPixels(format)) {
        if (FreeImage_SeekMemory(memory, 0, SEEK_SET) == FALSE) return nullptr;
        const kit::Bitmap header(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
        if (!header || !acceptable(header.get())) return nullptr;
    }
    if (FreeImage_SeekMemory(memory, 0, SEEK_SET) == FALSE) return nullptr;
    kit::Bitmap dib(FreeImage_LoadFromMemory(format, memory, 0));
    // The header's size is what was checked; a decoder that makes another
    // size of the same file is not believed.
    if (dib && (!FreeImage_HasPixels(dib.get()) || !acceptable(dib.get()))) dib.reset();
    return dib;
}

bool writePlain(int out, FIBITMAP* dib, Report& report) {
    const unsigned width = FreeImage_GetWidth(dib);
    const unsigned height = FreeImage_GetHeight(dib);
    const std::size_t rowBytes = std::size_t{width} * (FreeImage_GetBPP(dib) / 8);
    // Rows go out a batch at a time, about a MiB each.
    const unsigned batchRows =
        static_cast<unsigned>(std::max<std::size_t>(1, (std::size_t{1} << 20) / rowBytes));
    std::vector<unsigned char> batch(rowBytes * std::min(batchRows, height));
    for (unsigned y = 0; y < height; y += batchRows) {
        const unsigned rows = std::min(batchRows, height - y);
        for (unsigned r = 0; r < rows; ++r) kit::copyPlainRow(dib, y + r, batch.data() + r * rowBytes);
        if (!writeAll(out, batch.data(), rows * rowBytes, kPixelsAt + static_cast<off_t>(y * rowBytes)))
            return false;
    }
    report.imageType = FIT_BITMAP;
    report.pitch = static_cast<std::uint32_t>(rowBytes);
    report.pixelBytes = std::uint64_t{rowBytes} * height;
    return true;
}

bool writeBitmap(int out, FIBITMAP* dib, Report& report) {
    report.imageType = FreeImage_GetImageType(dib);
    report.pitch = FreeImage_GetPitch(dib);
    report.pixelBytes = std::uint64_t{report.pitch} * report.height;
    report.redMask = FreeImage_GetRedMask(dib);
    report.greenMask = FreeImage_GetGreenMask(dib);
    report.blueMask = FreeImage_GetBlueMask(dib);
    // FreeImage reads every 16-bit bitmap that is not 5-6-5 (a BMP's own
    // bit fields, none at all) as 5-5-5; so does the picture that comes back.
    if (report.imageType == FIT_BITMAP && report.bpp == 16 &&
        !(report.redMask == FI16_565_RED_MASK && report.greenMask == FI16_565_GREEN_MASK &&
          report.blueMask == FI16_565_BLUE_MASK)) {
        report.redMask = FI16_555_RED_MASK;
        report.greenMask = FI16_555_GREEN_MASK;
        report.blueMask = FI16_555_BLUE_MASK;
    }
    const RGBQUAD* palette = FreeImage_GetPalette(dib);
    report.paletteEntries =
        palette != nullptr ? std::min(FreeImage_GetColorsUsed(dib), kMaxPaletteEntries) : 0;
    const BYTE* table = FreeImage_GetTransparencyTable(dib);
    report.transparencyEntries =
        table != nullptr ? std::min<std::uint32_t>(FreeImage_GetTransparencyCount(dib), kMaxPaletteEntries)
                         : 0;
    report.transparent = FreeImage_IsTransparent(dib) ? 1 : 0;
    report.hasBackground = FreeImage_GetBackgroundColor(dib, &report.background) ? 1 : 0;
    report.dotsX = FreeImage_GetDotsPerMeterX(dib);
    report.dotsY = FreeImage_GetDotsPerMeterY(dib);
    return writeAll(out, palette, report.paletteEntries * sizeof(RGBQUAD), kPaletteAt) &&
           writeAll(out, table, report.transparencyEntries, kTransparencyAt) &&
           writeAll(out, FreeImage_GetBits(dib), report.pixelBytes, kPixelsAt);
}

bool readReport(int in, Report& report) { return readAll(in, &report, sizeof report, 0); }

// A format FreeImage reads: the child decodes no other.
bool readableFormat(std::int32_t format) {
    return format >= 0 && format < FreeImage_GetFIFCount() &&
           FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(format));
}

bool isFlag(std::uint32_t value) { return value == 0 || value == 1; }

// The memory file holds the report's pixels and not a byte more.
bool holdsExactly(int in, std::uint64_t size) {
    struct stat held;
    if (fstat(in, &held) != 0 || held.st_size < 0) return false;
    const auto bytes = static_cast<std::uint64_t>(held.st_size);
    return bytes <= kit::kMaxDecodedFileBytes && bytes == size;
}

// The report's sizes, in either form, agree with each other, with the limits
// and with what the memory file holds.
bool consistent(int in, const Report& report) {
    return report.complete == 1 && readableFormat(report.format) &&
           withinPixelLimit(report.width, report.height) &&
           report.pixelBytes == std::uint64_t{report.pitch} * report.height &&
           holdsExactly(in, kPixelsAt + report.pixelBytes);
}

// The one depth FreeImage gives each pixel type with an 8-bit form;
// FIT_BITMAP has six.
bool freeImageDepth(FREE_IMAGE_TYPE type, std::uint32_t bpp) {
    switch (type) {
        case FIT_BITMAP: return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
        case FIT_UINT16:
        case FIT_INT16: return bpp == 16;
        case FIT_UINT32:
        case FIT_INT32: return bpp == 32;
        case FIT_RGB16: return bpp == 48;
        case FIT_RGBA16: return bpp == 64;
        default: return false;
    }
}

// A FreeImage row: whole bytes, padded to 4.
std::uint64_t freeImagePitch(std::uint64_t width, std::uint64_t bpp) {
    return ((width * bpp + 7) / 8 + 3) & ~std::uint64_t{3};
}

bool hasPalette(FREE_IMAGE_TYPE type, std::uint32_t bpp) { return type == FIT_BITMAP && bpp <= 8; }

// FreeImage gives a palette of 2^bpp colours to every bitmap of 8 bits or
// fewer, and to no other.
bool paletteFits(FREE_IMAGE_TYPE type, const Report& report) {
    return report.paletteEntries == (hasPalette(type, report.bpp) ? std::uint32_t{1} << report.bpp : 0);
}

// FreeImage keeps up to 256 transparency entries, whatever the palette's
// size, for palette bitmaps only.
bool transparencyFits(FREE_IMAGE_TYPE type, const Report& report) {
    return report.transparencyEntries <= (hasPalette(type, report.bpp) ? kMaxPaletteEntries : 0);
}

bool masksAre(const Report& report, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return report.redMask == red && report.greenMask == green && report.blueMask == blue;
}

// The masks FreeImage tells: 5-5-5 or 5-6-5 for 16-bit bitmaps, its one
// channel order for 24 and 32 bits, none for any other depth or type.
bool masksFit(FREE_IMAGE_TYPE type, const Report& report) {
    if (type == FIT_BITMAP && report.bpp == 16)
        return masksAre(report, FI16_555_RED_MASK, FI16_555_GREEN_MASK, FI16_555_BLUE_MASK) ||
               masksAre(report, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
    if (type == FIT_BITMAP && (report.bpp == 24 || report.bpp == 32))
        return masksAre(report, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    return masksAre(report, 0, 0, 0);
}

// A bitmap as FreeImage would allocate it from the report.
bool bitmapFits(const Report& report) {
    const auto type = static_cast<FREE_IMAGE_TYPE>(report.imageType);
    return hasEightBitForm(type) && freeImageDepth(type, report.bpp) &&
           report.pitch == freeImagePitch(report.width, report.bpp) && paletteFits(type, report) &&
           transparencyFits(type, report) && masksFit(type, report) && isFlag(report.transparent) &&
           isFlag(report.hasBackground);
}

// Plain pixels: rows of whole pixels back to back, and nothing of a bitmap's
// own (palette, transparency, masks, background, resolution).
bool plainFits(const Report& report) {
    const std::uint32_t bpp = report.bpp;
    return report.imageType == FIT_BITMAP && (bpp == 8 || bpp == 24 || bpp == 32) &&
           report.pitch == std::uint64_t{report.width} * (bpp / 8) && report.paletteEntries == 0 &&
           report.transparencyEntries == 0 && masksAre(report, 0, 0, 0) && report.transparent == 0 &&
           report.hasBackground == 0 && report.dotsX == 0 && report.dotsY == 0;
}

// Room for size bytes, in huge pages where the kernel has them, and the
// small pages populated in one call: faulting in a picture's worth of 4 KiB
// pages one by one can cost more than copying it.
std::vector<unsigned char> pictureStorage(std::size_t size) {
    std::vector<unsigned char> bytes;
    bytes.reserve(size);
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t from = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (at + size) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // Kernels before 5.14 refuse it; the pages then fault in as they are written.
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (at + page - 1) & ~(page - 1);
    const std::uintptr_t last = (at + size) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
    bytes.resize(size);
    return bytes;
}

// Both read only after every check: the sizes they allocate are the
// report's, checked against the limits and the memory file. A file cut
// short after the check gives a short read, which refuses it.
bool readPlain(int in, const Report& report, kit::PlainPixels& plain) {
    std::vector<unsigned char> bytes = pictureStorage(report.pixelBytes);
    if (!readAll(in, bytes.data(), bytes.size(), kPixelsAt)) return false;
    plain.width = static_cast<int>(report.width);
    plain.height = static_cast<int>(report.height);
    plain.bpp = static_cast<int>(report.bpp);
    plain.bytes = std::move(bytes);
    return true;
}

kit::Bitmap readBitmap(int in, const Report& report) {
    kit::Bitmap dib(FreeImage_AllocateT(static_cast<FREE_IMAGE_TYPE>(report.imageType),
                                        static_cast<int>(report.width), static_cast<int>(report.height),
                                        static_cast<int>(report.bpp), report.redMask, report.greenMask,
                                        report.blueMask));
    if (!dib) return nullptr;
    // Every copy is sized by where it goes, whatever the report said: the
    // checks above decide whether the picture is taken, these that no copy
    // runs past the bitmap's own storage.
    FIBITMAP* const bitmap = dib.get();
    const std::uint64_t pixelBytes = std::uint64_t{FreeImage_GetPitch(bitmap)} * FreeImage_GetHeight(bitmap);
    if (!readAll(in, FreeImage_GetBits(bitmap), pixelBytes, kPixelsAt)) return nullptr;
    RGBQUAD* const palette = FreeImage_GetPalette(bitmap);
    if (report.paletteEntries > 0 && palette != nullptr &&
        !readAll(in, palette, FreeImage_GetColorsUsed(bitmap) * sizeof(RGBQUAD), kPaletteAt))
        return nullptr;
    if (report.transparencyEntries > 0) {
        BYTE table[kMaxPaletteEntries];
        const std::uint32_t entries = std::min(report.transparencyEntries, kMaxPaletteEntries);
        if (!readAll(in, table, entries, kTransparencyAt)) return nullptr;
        FreeImage_SetTransparencyTable(bitmap, table, static_cast<int>(entries));
    }
    FreeImage_SetTransparent(dib.get(), report.transparent != 0 ? TRUE : FALSE);
    if (report.hasBackground != 0) {
        RGBQUAD background = report.background;
        FreeImage_SetBackgroundColor(dib.get(), &background);
    }
    FreeImage_SetDotsPerMeterX(dib.get(), report.dotsX);
    FreeImage_SetDotsPerMeterY(dib.get(), report.dotsY);
    return dib;
}

}  // namespace

int kit::decodeInto(int out, const unsigned char* bytes, std::size_t size, FREE_IMAGE_FORMAT nameFormat,
                    ImageForm form) {
    constexpr int kRefused = 1;
    Report report{};
    // FreeImage reads the bytes in place and never writes to them.
    const Memory memory(FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size)));
    report.format = memory ? FreeImage_GetFileTypeFromMemory(memory.get(), 0) : FIF_UNKNOWN;
    if (report.format == FIF_UNKNOWN) report.format = nameFormat;
    const auto format = static_cast<FREE_IMAGE_FORMAT>(report.format);
    // The format is the parent's to know even when the decode never ends.
    if (!writeAll(out, &report, sizeof report, 0)) return kRefused;
    if (!memory || format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return kRefused;

    Bitmap dib = decode(format, memory.get());
    if (dib && form == ImageForm::Plain) dib = toPlainDepth(std::move(dib));
    if (!dib) return kRefused;
    report.width = FreeImage_GetWidth(dib.get());
    report.height = FreeImage_GetHeight(dib.get());
    report.bpp = FreeImage_GetBPP(dib.get());
    const bool written =
        form == ImageForm::Plain ? writePlain(out, dib.get(), report) : writeBitmap(out, dib.get(), report);
    if (!written) return kRefused;
    report.complete = 1;
    return writeAll(out, &report, sizeof report, 0) ? 0 : kRefused;
}

FREE_IMAGE_FORMAT kit::decodedFormat(int in) {
    Report report{};
    if (!readReport(in, report) || report.format < FIF_UNKNOWN || report.format >= FreeImage_GetFIFCount())
        return FIF_UNKNOWN;
    return static_cast<FREE_IMAGE_FORMAT>(report.format);
}

bool kit::readDecoded(int in, ImageForm form, ImageFile& file) {
    Report report{};
    if (!readReport(in, report) || !consistent(in, report)) return false;
    if (form == ImageForm::Plain) return plainFits(report) && readPlain(in, report, file.plain);
    if (!bitmapFits(report)) return false;
    file.bitmap = readBitmap(in, report);
    return file.bitmap != nullptr;
}
