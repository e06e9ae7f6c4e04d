// The frame's own work on the processor, apart from the driver: copying and
// smoothing the strokes, then every vertex and colour of the four ribbons
// into memory, by the renderer's code and by the tests' literal form (a
// JPoint, operator+= and rotateZ per strand end). Both write into the same
// memory, made once, so that their times differ by arithmetic.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/Ribbon.h"
#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "bench/Median.h"
#include "workload/HeaviestFrame.h"
#include "workload/RibbonReference.h"

namespace {

struct Frame {
    std::deque<JPath> strokes = workload::worstCaseStrokes();
    std::deque<int> offsets = workload::worstCaseOffsets();
    std::vector<std::deque<JPoint>> smoothed = workload::smoothedStrokes(strokes);
    const ofImage& photo = workload::shippedPhoto();
    ribbonref::Photo reference{photo.getPixels(), photo.width};
};

const Frame& frame() {
    static const Frame f;
    return f;
}

void emitOwn(const Frame& f, workload::VertexBuffer& out) {
    out.clear();
    // Mode9::draw makes its palette every frame, so it is part of the cost.
    const RibbonPalette palette(f.photo);
    for (size_t i = 0; i < f.smoothed.size(); ++i) emitRibbon(f.smoothed[i], f.offsets[i], palette, out);
}

void emitLiteral(const Frame& f, workload::VertexBuffer& out) {
    out.clear();
    for (size_t i = 0; i < f.smoothed.size(); ++i) ribbonref::literalRibbon(f.smoothed[i], f.offsets[i], f.reference, out);
}

std::vector<ribbonref::Call> asCalls(const workload::VertexBuffer& frame) {
    ribbonref::Recorder rec;
    size_t v = 0;
    for (size_t end : frame.strokeEnds) {
        rec.begin();
        for (; v < end; v += 2) rec.line(frame.vertices[v], frame.vertices[v + 1]);
        rec.end();
    }
    return rec.calls;
}

void BM_CopyAndSmooth(benchmark::State& state) {
    const Frame& f = frame();
    size_t points = 0;
    for (auto _ : state) {
        for (const JPath& stroke : f.strokes) {
            JPath smoothed(stroke.points);
            smoothed.smooth(ribbon::kSmoothingPasses);
            points += smoothed.points.size();
            benchmark::DoNotOptimize(smoothed.points.back());
        }
    }
    state.counters["points"] = static_cast<double>(points) / state.iterations();
}
BENCHMARK(BM_CopyAndSmooth)->Unit(benchmark::kMicrosecond);

void BM_RibbonsOwn(benchmark::State& state) {
    const Frame& f = frame();
    workload::VertexBuffer out;
    out.reserve(workload::kFrameVertices);
    for (auto _ : state) {
        emitOwn(f, out);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(out.used);
}
BENCHMARK(BM_RibbonsOwn)->Unit(benchmark::kMicrosecond);

void BM_RibbonsLiteral(benchmark::State& state) {
    const Frame& f = frame();
    workload::VertexBuffer out;
    out.reserve(workload::kFrameVertices);
    for (auto _ : state) {
        emitLiteral(f, out);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(out.used);
}
BENCHMARK(BM_RibbonsLiteral)->Unit(benchmark::kMicrosecond);

// Both forms alternated in one run, so that the ratio is not skewed by the
// machine's state drifting between two separate benchmarks; the streams are
// compared bit for bit first.
void BM_RibbonsLiteralOverOwn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Frame& f = frame();
    workload::VertexBuffer own, literal;
    own.reserve(workload::kFrameVertices);
    literal.reserve(workload::kFrameVertices);
    emitOwn(f, own);
    emitLiteral(f, literal);
    if (literal.used != workload::kFrameVertices ||
        !ribbonref::firstDifference(asCalls(own), asCalls(literal)).empty()) {
        state.SkipWithError("the renderer does not give the literal form's floats");
        return;
    }
    std::vector<double> ownUs, literalUs;
    bool ownFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (ownFirst) emitOwn(f, own); else emitLiteral(f, literal);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        if (ownFirst) emitLiteral(f, literal); else emitOwn(f, own);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double first = std::chrono::duration<double, std::micro>(t1 - t0).count();
        const double second = std::chrono::duration<double, std::micro>(t2 - t1).count();
        ownUs.push_back(ownFirst ? first : second);
        literalUs.push_back(ownFirst ? second : first);
        ownFirst = !ownFirst;
    }
    state.counters["own_us"] = bench::medianOf(ownUs);
    state.counters["literal_us"] = bench::medianOf(literalUs);
    state.counters["speedup"] = bench::medianOf(literalUs) / bench::medianOf(ownUs);
    state.counters["identical"] = 1;
}
BENCHMARK(BM_RibbonsLiteralOverOwn)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
