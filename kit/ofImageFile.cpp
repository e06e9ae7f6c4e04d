#include "kit/ofImageFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kit/detail/ofBoundedChild.h"
#include "kit/detail/ofChildDecode.h"
#include "kit/detail/ofDecodeZygote.h"
#include "kit/detail/ofPngChunks.h"
#include "kit/detail/ofStandardDescriptors.h"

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

bool writeAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Through the decoder process when there is one: the bytes already read and
// checked go to it in a memory file of their own.
kit::ZygoteAnswer decodeThroughZygote(const Bytes& bytes, int decoded, FREE_IMAGE_FORMAT nameFormat,
                                      kit::ImageForm form, const kit::ChildBounds& bounds, kit::ChildResult& child) {
    if (kit::decodeZygotePid() == 0) return kit::ZygoteAnswer::NotAsked;
    const int held = memfd_create("kit-image-file", MFD_CLOEXEC);
    if (held < 0) return kit::ZygoteAnswer::NotAsked;
    const kit::ZygoteAnswer answer =
        writeAll(held, bytes) ? kit::decodeInZygote(held, bytes.size(), decoded, nameFormat, form, bounds, child)
                              : kit::ZygoteAnswer::NotAsked;
    close(held);
    return answer;
}

}  // namespace

kit::ImageFile kit::loadImageFile(const std::string& path, ImageForm form, const ChildBounds& bounds) {
    ensureStandardDescriptors();
    ensureFreeImage();
    ImageFile file;
    // From the name alone, which needs no decoder.
    file.format = FreeImage_GetFIFFromFilename(path.c_str());
    Bytes bytes;
    if (!readRegularFile(path, kMaxImageFileBytes, bytes)) return file;
    if (hasPngChunkLayout(bytes.data(), bytes.size()) && !pngChunksFit(bytes.data(), bytes.size())) return file;

    // The child's picture comes back through a file in memory, read with
    // pread: its pages are never mapped here, and go when it is closed. No
    // picture within the pixel limit needs a larger one.
    ChildBounds bounded = bounds;
    bounded.fileBytes = kMaxDecodedFileBytes;
    int decoded = memfd_create("kit-decoded-image", MFD_CLOEXEC);
    if (decoded < 0) return file;
    const FREE_IMAGE_FORMAT nameFormat = file.format;
    ChildResult child{ChildEnd::NotStarted, 0};
    const ZygoteAnswer answer = decodeThroughZygote(bytes, decoded, nameFormat, form, bounded, child);
    if (answer == ZygoteAnswer::Lost) {
        // The file has had its time there; a decoder it forked may still
        // write to the memory file until it is killed.
        close(decoded);
        return file;
    }
    if (answer == ZygoteAnswer::NotAsked) {
        // No decoder process, or one lost before this file: a decoder it
        // forked may still write to the first memory file, so a fresh one.
        close(decoded);
        decoded = memfd_create("kit-decoded-image", MFD_CLOEXEC);
        if (decoded < 0) return file;
        child = runBounded(
            bounded, [&] { return decodeInto(decoded, bytes.data(), bytes.size(), nameFormat, form); }, decoded);
    }
    // Not held beside the pixels read back: up to 96 MiB of the peak.
    Bytes().swap(bytes);
    const FREE_IMAGE_FORMAT told = decodedFormat(decoded);
    if (told != FIF_UNKNOWN) file.format = told;
    if (child.end == ChildEnd::Exited && child.code == 0) readDecoded(decoded, form, file);
    close(decoded);
    return file;
}
