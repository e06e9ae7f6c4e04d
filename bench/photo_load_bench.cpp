// What the decode's bound costs: the shipped photo and a 4096 x 4096 one
// loaded as ofImage loads them, and decoded the same way in this process, the
// two alternated in one run so that a busy machine slows both alike. The
// table's window is opened before any benchmark runs, as the sketch opens its
// own before it loads the photo, so the loads go through the decoder process
// ofSetupOpenGL forked. Beside them a child that does nothing forked from
// this process, window and all: what each load would pay without it.
#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/detail/ofDecodeZygote.h"
#include "kit/detail/ofPlainPixels.h"
#include "kit/ofFreeImage.h"
#include "kit/ofImageFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// The same steps as the child's, without the child: header, pixels, plain
// rows.
std::size_t decodeHere(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
    kit::Bitmap header(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    kit::Bitmap dib = kit::toPlainDepth(kit::Bitmap(FreeImage_LoadFromMemory(format, memory, 0)));
    FreeImage_CloseMemory(memory);
    if (!header || !dib) return 0;
    const unsigned height = FreeImage_GetHeight(dib.get());
    const std::size_t rowBytes = std::size_t{FreeImage_GetWidth(dib.get())} * (FreeImage_GetBPP(dib.get()) / 8);
    std::vector<unsigned char> pixels(rowBytes * height);
    for (unsigned y = 0; y < height; ++y) kit::copyPlainRow(dib.get(), y, pixels.data() + y * rowBytes);
    return pixels.size();
}

std::size_t decodeBounded(const std::string& path) {
    return kit::loadImageFile(path, kit::ImageForm::Plain).plain.bytes.size();
}

// A child that does nothing, forked from this process, started and reaped.
std::size_t emptyChild(const std::string&) {
    return kit::runBounded(kit::kDecodeBounds, [] { return 0; }).end == kit::ChildEnd::Exited;
}

// Removed when the benchmarks end.
char largePhotoPath[] = "/tmp/ribbons-bench-4096-XXXXXX.png";
void removeLargePhoto() { unlink(largePhotoPath); }

// A 4096 x 4096 RGBA gradient, written once into a file of its own.
std::string largePhoto() {
    static const std::string path = [] {
        kit::ensureFreeImage();
        const int fd = mkstemps(largePhotoPath, 4);
        if (fd < 0) return std::string();
        close(fd);
        std::atexit(removeLargePhoto);
        const std::string name = largePhotoPath;
        FIBITMAP* dib = FreeImage_Allocate(4096, 4096, 32);
        for (unsigned y = 0; y < 4096; ++y) {
            BYTE* row = FreeImage_GetScanLine(dib, static_cast<int>(y));
            for (unsigned x = 0; x < 4096; ++x, row += 4) {
                row[FI_RGBA_RED] = static_cast<BYTE>(255 - y / 32);
                row[FI_RGBA_GREEN] = static_cast<BYTE>(64 + y / 64);
                row[FI_RGBA_BLUE] = static_cast<BYTE>(y / 16);
                row[FI_RGBA_ALPHA] = 255;
            }
        }
        FreeImage_Save(FIF_PNG, dib, name.c_str(), 0);
        FreeImage_Unload(dib);
        return name;
    }();
    return path;
}

double millisecondsOf(std::size_t (*load)(const std::string&), const std::string& path, std::size_t& bytes) {
    const Clock::time_point start = Clock::now();
    bytes = load(path);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Arg 0: the shipped photo; 1: the 4096 x 4096 one.
void BM_PhotoLoadBound(benchmark::State& state) {
    kit::ensureFreeImage();
    const std::string path = state.range(0) == 0 ? "data/photos/0.png" : largePhoto();
    if (path.empty()) {
        state.SkipWithError("could not write the 4096 x 4096 photo");
        return;
    }
    double bounded = 0, here = 0, empty = 0;
    std::size_t boundedBytes = 0, hereBytes = 0, exited = 0;
    for (auto _ : state) {
        bounded += millisecondsOf(decodeBounded, path, boundedBytes);
        here += millisecondsOf(decodeHere, path, hereBytes);
        empty += millisecondsOf(emptyChild, path, exited);
    }
    if (boundedBytes == 0 || boundedBytes != hereBytes || exited != 1) state.SkipWithError("the loads disagree");
    if (kit::decodeZygotePid() == 0) state.SkipWithError("no decoder process: the loads forked from here");
    const double n = static_cast<double>(state.iterations());
    state.counters["bounded_ms"] = bounded / n;
    state.counters["in_process_ms"] = here / n;
    state.counters["bound_adds_ms"] = (bounded - here) / n;
    state.counters["empty_child_ms"] = empty / n;
    state.SetLabel(state.range(0) == 0 ? "shipped photo, 640 x 400" : "4096 x 4096 RGBA");
}
BENCHMARK(BM_PhotoLoadBound)->Arg(0)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoLoadBound)->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
