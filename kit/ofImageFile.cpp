#include "kit/ofImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "kit/detail/ofPngChunks.h"
#include "kit/detail/ofQuietOutput.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The whole file at path, if it is a regular file of 1 to maxBytes bytes.
// stat first, so that a device is not even opened; O_NONBLOCK in case the
// path became a FIFO since, and fstat judges what was really opened.
bool readRegularFile(const std::string& path, std::size_t maxBytes, Bytes& out) {
    struct stat named;
    if (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened;
    const bool fits = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size > 0 &&
                      static_cast<std::uint64_t>(opened.st_size) <= maxBytes;
    if (!fits) {
        close(fd);
        return false;
    }
    Bytes bytes(static_cast<std::size_t>(opened.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    // A file cut short while it was read is decoded as far as it went.
    if (got == 0) return false;
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;

bool pixelsWithinLimit(FIBITMAP* dib) {
    const std::uint64_t pixels = std::uint64_t{FreeImage_GetWidth(dib)} * FreeImage_GetHeight(dib);
    return pixels > 0 && pixels <= kit::kMaxImagePixels;
}

// The header first, without pixels; the pixels only when it is within the
// limit. Each read starts from the start of the file.
kit::Bitmap decodeWithinLimit(FREE_IMAGE_FORMAT format, FIMEMORY* memory) {
    if (FreeImage_SeekMemory(memory, 0, SEEK_SET) == FALSE) return nullptr;
    {
        const kit::Bitmap header(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
        if (!header || !pixelsWithinLimit(header.get())) return nullptr;
    }
    if (FreeImage_SeekMemory(memory, 0, SEEK_SET) == FALSE) return nullptr;
    kit::Bitmap dib(FreeImage_LoadFromMemory(format, memory, 0));
    // The header's size is what was checked; a decoder that makes another
    // size of the same file is not believed.
    if (dib && !pixelsWithinLimit(dib.get())) dib.reset();
    return dib;
}

}  // namespace

kit::ImageFile kit::loadImageFile(const std::string& path) {
    ensureFreeImage();
    ImageFile file;
    Bytes bytes;
    if (!readRegularFile(path, kMaxImageFileBytes, bytes)) {
        file.format = FreeImage_GetFIFFromFilename(path.c_str());
        return file;
    }
    const QuietOutput quiet;
    // FreeImage reads the bytes in place: they outlive the memory handle.
    const Memory memory(FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size())));
    file.format = memory ? FreeImage_GetFileTypeFromMemory(memory.get(), 0) : FIF_UNKNOWN;
    if (file.format == FIF_UNKNOWN) file.format = FreeImage_GetFIFFromFilename(path.c_str());

    if (!memory || file.format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(file.format)) return file;
    if (!FreeImage_FIFSupportsNoPixels(file.format)) return file;
    if (hasPngChunkLayout(bytes.data(), bytes.size()) && !pngChunksFit(bytes.data(), bytes.size()))
        return file;
    file.bitmap = decodeWithinLimit(file.format, memory.get());
    return file;
}
