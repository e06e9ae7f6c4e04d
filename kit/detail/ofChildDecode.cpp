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
    const unsigned batchRows = static_cast<unsigned>(std::max<std::size_t>(1, (std::size_t{1} << 20) / rowBytes));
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
    const RGBQUAD* palette = FreeImage_GetPalette(dib);
    report.paletteEntries = palette != nullptr ? std::min(FreeImage_GetColorsUsed(dib), kMaxPaletteEntries) : 0;
    const BYTE* table = FreeImage_GetTransparencyTable(dib);
    report.transparencyEntries =
        table != nullptr ? std::min<std::uint32_t>(FreeImage_GetTransparencyCount(dib), kMaxPaletteEntries) : 0;
    report.transparent = FreeImage_IsTransparent(dib) ? 1 : 0;
    report.hasBackground = FreeImage_GetBackgroundColor(dib, &report.background) ? 1 : 0;
    report.dotsX = FreeImage_GetDotsPerMeterX(dib);
    report.dotsY = FreeImage_GetDotsPerMeterY(dib);
    return writeAll(out, palette, report.paletteEntries * sizeof(RGBQUAD), kPaletteAt) &&
           writeAll(out, table, report.transparencyEntries, kTransparencyAt) &&
           writeAll(out, FreeImage_GetBits(dib), report.pixelBytes, kPixelsAt);
}

bool readReport(int in, Report& report) { return readAll(in, &report, sizeof report, 0); }

// The report's sizes agree with each other, with the limits and with what
// the memory file holds.
bool consistent(int in, const Report& report) {
    struct stat held;
    return report.complete == 1 && withinPixelLimit(report.width, report.height) &&
           report.pixelBytes == std::uint64_t{report.pitch} * report.height && fstat(in, &held) == 0 &&
           static_cast<std::uint64_t>(held.st_size) >= kPixelsAt + report.pixelBytes &&
           report.paletteEntries <= kMaxPaletteEntries && report.transparencyEntries <= kMaxPaletteEntries;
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

bool readPlain(int in, const Report& report, kit::PlainPixels& plain) {
    const std::uint32_t bpp = report.bpp;
    if (report.imageType != FIT_BITMAP || (bpp != 8 && bpp != 24 && bpp != 32) ||
        report.pitch != std::uint64_t{report.width} * (bpp / 8))
        return false;
    std::vector<unsigned char> bytes = pictureStorage(report.pixelBytes);
    if (!readAll(in, bytes.data(), bytes.size(), kPixelsAt)) return false;
    plain.width = static_cast<int>(report.width);
    plain.height = static_cast<int>(report.height);
    plain.bpp = static_cast<int>(bpp);
    plain.bytes = std::move(bytes);
    return true;
}

kit::Bitmap readBitmap(int in, const Report& report) {
    const auto type = static_cast<FREE_IMAGE_TYPE>(report.imageType);
    if (!hasEightBitForm(type)) return nullptr;
    kit::Bitmap dib(FreeImage_AllocateT(type, static_cast<int>(report.width), static_cast<int>(report.height),
                                        static_cast<int>(report.bpp), report.redMask, report.greenMask,
                                        report.blueMask));
    if (!dib || FreeImage_GetBPP(dib.get()) != report.bpp || FreeImage_GetPitch(dib.get()) != report.pitch)
        return nullptr;
    if (!readAll(in, FreeImage_GetBits(dib.get()), report.pixelBytes, kPixelsAt)) return nullptr;
    RGBQUAD* palette = FreeImage_GetPalette(dib.get());
    if (report.paletteEntries > 0) {
        if (palette == nullptr || FreeImage_GetColorsUsed(dib.get()) != report.paletteEntries) return nullptr;
        if (!readAll(in, palette, report.paletteEntries * sizeof(RGBQUAD), kPaletteAt)) return nullptr;
    }
    if (report.transparencyEntries > 0) {
        BYTE table[kMaxPaletteEntries];
        if (!readAll(in, table, report.transparencyEntries, kTransparencyAt)) return nullptr;
        FreeImage_SetTransparencyTable(dib.get(), table, static_cast<int>(report.transparencyEntries));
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
    const bool written = form == ImageForm::Plain ? writePlain(out, dib.get(), report)
                                                  : writeBitmap(out, dib.get(), report);
    if (!written) return kRefused;
    report.complete = 1;
    return writeAll(out, &report, sizeof report, 0) ? 0 : kRefused;
}

FREE_IMAGE_FORMAT kit::decodedFormat(int in) {
    Report report{};
    if (!readReport(in, report)) return FIF_UNKNOWN;
    return static_cast<FREE_IMAGE_FORMAT>(report.format);
}

bool kit::readDecoded(int in, ImageForm form, ImageFile& file) {
    Report report{};
    if (!readReport(in, report) || !consistent(in, report)) return false;
    if (form == ImageForm::Plain) return readPlain(in, report, file.plain);
    file.bitmap = readBitmap(in, report);
    return file.bitmap != nullptr;
}
