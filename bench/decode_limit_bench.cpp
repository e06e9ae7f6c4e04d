// What a valid picture at the pixel limit costs the decoder, format by format,
// beside the bound it runs under (kit::kDecodeBounds). The picture, 4096 x
// 4096, a gradient under noise that no coder squeezes away, is written once
// per format into a temporary folder removed at the end; each run forks a
// child here that takes the decoder's own steps on the file's bytes
// (kit::decodeInto, to plain 8-bit pixels), and the child's processor time
// and its peak resident memory beyond its start are what the bound counts.
#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/detail/ofChildDecode.h"
#include "kit/ofFreeImage.h"
#include "kit/ofImageFile.h"

namespace {

constexpr unsigned kSide = 4096;

char folder[] = "/tmp/ribbons-bench-decode-XXXXXX";
std::vector<std::string> written;

void removeFolder() {
    for (const std::string& path : written) unlink(path.c_str());
    rmdir(folder);
}

const std::string& folderPath() {
    static const std::string path = [] {
        if (mkdtemp(folder) == nullptr) return std::string();
        std::atexit(removeFolder);
        return std::string(folder) + "/";
    }();
    return path;
}

// 16 bits a channel with alpha: the gradient's top bits over some 10.5 bits
// of noise a sample, as in the tests' costliest photo.
kit::Bitmap noisyRgba16() {
    kit::Bitmap dib(FreeImage_AllocateT(FIT_RGBA16, kSide, kSide));
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    for (unsigned y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(dib.get(), static_cast<int>(y)));
        for (unsigned x = 0; x < kSide; ++x) {
            const std::uint32_t gradient[4] = {65535u - 16u * y, 4096u + 8u * y + 4u * x, 16u * y, 49152u + 4u * x};
            WORD samples[4];
            for (int c = 0; c < 4; ++c) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                const auto noise = static_cast<std::uint32_t>((state >> 32) % 1448);
                samples[c] = static_cast<WORD>(((gradient[c] & 0xffffu) & ~2047u) | noise);
            }
            row[x] = FIRGBA16{samples[0], samples[1], samples[2], samples[3]};
        }
    }
    return dib;
}

enum class Source { Rgba16, Rgba8, Rgb8, Palette8 };

struct Format {
    const char* name;
    FREE_IMAGE_FORMAT fif;  // FIF_JP2: coded by opj_compress from the 16-bit PNG
    Source source;
    int flags;
};

kit::Bitmap sourceFor(Source source) {
    static const kit::Bitmap rgba16 = noisyRgba16();
    switch (source) {
        case Source::Rgba16: return kit::Bitmap(FreeImage_Clone(rgba16.get()));
        case Source::Rgba8: return kit::Bitmap(FreeImage_ConvertToType(rgba16.get(), FIT_BITMAP, TRUE));
        case Source::Rgb8: {
            const kit::Bitmap rgba(FreeImage_ConvertToType(rgba16.get(), FIT_BITMAP, TRUE));
            return kit::Bitmap(FreeImage_ConvertTo24Bits(rgba.get()));
        }
        case Source::Palette8: {
            const kit::Bitmap rgba(FreeImage_ConvertToType(rgba16.get(), FIT_BITMAP, TRUE));
            const kit::Bitmap rgb(FreeImage_ConvertTo24Bits(rgba.get()));
            return kit::Bitmap(FreeImage_ColorQuantize(rgb.get(), FIQ_WUQUANT));
        }
    }
    return nullptr;
}

// The file of format, written on first use; empty when it could not be.
std::string fileFor(const Format& format) {
    const std::string& dir = folderPath();
    if (dir.empty()) return std::string();
    const std::string path = dir + format.name;
    if (std::find(written.begin(), written.end(), path) != written.end()) return path;
    bool made = false;
    if (format.fif == FIF_JP2) {
        const std::string source = dir + "source-rgba16.png";
        const kit::Bitmap dib = sourceFor(Source::Rgba16);
        written.push_back(source);
        // opj_compress's default is lossless.
        const std::string command = "opj_compress -i " + source + " -o " + path + " >/dev/null 2>&1";
        made = FreeImage_Save(FIF_PNG, dib.get(), source.c_str(), 0) && std::system(command.c_str()) == 0;
        unlink(source.c_str());
    } else {
        const kit::Bitmap dib = sourceFor(format.source);
        made = dib && FreeImage_Save(format.fif, dib.get(), path.c_str(), format.flags);
    }
    written.push_back(path);
    return made ? path : std::string();
}

long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kib = -1;
            status >> kib;
            return kib;
        }
    return -1;
}

struct Decode {
    bool drawn = false;
    double processorSeconds = 0;
    double peakMiB = 0;  // beyond the child's start
};

// One decode in a child of this process, as the decoder process runs it.
Decode decodeInChild(const std::vector<unsigned char>& bytes) {
    Decode decode;
    int report[2];
    if (pipe(report) != 0) return decode;
    const int out = memfd_create("bench-decoded", MFD_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        const long start = statusKiB("VmRSS:");
        const int code = kit::decodeInto(out, bytes.data(), bytes.size(), FIF_UNKNOWN, kit::ImageForm::Plain);
        const long added = statusKiB("VmHWM:") - start;
        _exit(write(report[1], &added, sizeof added) == sizeof added ? code : 2);
    }
    close(report[1]);
    int status = 0;
    rusage usage{};
    long added = 0;
    const bool reported = pid > 0 && read(report[0], &added, sizeof added) == sizeof added;
    if (pid > 0) wait4(pid, &status, 0, &usage);
    close(report[0]);
    close(out);
    decode.drawn = reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    decode.processorSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                              usage.ru_stime.tv_usec / 1e6;
    decode.peakMiB = added / 1024.0;
    return decode;
}

void BM_DecodeAtPixelLimit(benchmark::State& state, Format format) {
    kit::ensureFreeImage();
    const std::string path = fileFor(format);
    if (path.empty()) {
        state.SkipWithError("could not write the picture");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double quickest = 0, peak = 0;
    bool drawn = true;
    for (auto _ : state) {
        const Decode decode = decodeInChild(bytes);
        drawn = drawn && decode.drawn;
        quickest = quickest == 0 ? decode.processorSeconds : std::min(quickest, decode.processorSeconds);
        peak = std::max(peak, decode.peakMiB);
        state.SetIterationTime(decode.processorSeconds);
    }
    if (!drawn) state.SkipWithError("the decode failed");
    const double bound = kit::kDecodeBounds.processorTime.count() / 1000.0;
    const double memoryBound = static_cast<double>(kit::kDecodeBounds.memoryBytes >> 20);
    state.counters["cpu_s"] = quickest;
    state.counters["bound_s"] = bound;
    state.counters["cpu_share"] = quickest / bound;
    state.counters["peak_MiB"] = peak;
    state.counters["bound_MiB"] = memoryBound;
    state.counters["memory_share"] = peak / memoryBound;
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

// The formats the README names as working, each in its costliest usual form,
// and JPEG 2000.
const Format kFormats[] = {
    {"png-rgba8.png", FIF_PNG, Source::Rgba8, PNG_DEFAULT},
    {"png-rgba16.png", FIF_PNG, Source::Rgba16, PNG_DEFAULT},
    {"jpeg-progressive.jpg", FIF_JPEG, Source::Rgb8, JPEG_PROGRESSIVE | JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444},
    {"tiff-lzw-rgba16.tif", FIF_TIFF, Source::Rgba16, TIFF_LZW},
    {"gif.gif", FIF_GIF, Source::Palette8, GIF_DEFAULT},
    {"bmp-rgba8.bmp", FIF_BMP, Source::Rgba8, BMP_DEFAULT},
    {"tga-rgba8.tga", FIF_TARGA, Source::Rgba8, TARGA_DEFAULT},
    {"psd-rgba16.psd", FIF_PSD, Source::Rgba16, PSD_DEFAULT},
    {"webp-lossless.webp", FIF_WEBP, Source::Rgba8, WEBP_LOSSLESS},
    {"jp2-rgba16-lossless.jp2", FIF_JP2, Source::Rgba16, 0},
};

const bool registered = [] {
    for (const Format& format : kFormats)
        benchmark::RegisterBenchmark((std::string("BM_DecodeAtPixelLimit/") + format.name).c_str(),
                                     BM_DecodeAtPixelLimit, format)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
