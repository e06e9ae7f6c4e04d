// The running sketch, from probe programs run as child processes (the kit's
// loop never returns, so it cannot run inside this one): its frame pacing at
// rest, and its heaviest frame against the fastest known way to the same
// pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Runs the probe and hands each line of its output to read, which says
// whether it was the line of figures; true when one was and the probe ended
// well.
bool runProbe(const char* probe, const std::function<bool(const char*)>& read) {
    FILE* out = popen((std::string("'") + probe + "'").c_str(), "r");
    if (out == nullptr) return false;
    char line[512] = {};
    bool figures = false;
    while (std::fgets(line, sizeof line, out) != nullptr) figures = read(line) || figures;
    return pclose(out) == 0 && figures;
}

void BM_IdleSketchPacing(benchmark::State& state) {
    unsigned long frames = 0;
    double fps = 0, minMs = 0, maxMs = 0, minUpdateMs = 0, cpuPct = 0;
    const auto read = [&](const char* line) {
        return std::sscanf(line, "frames %lu fps %lf min_frame_ms %lf max_frame_ms %lf min_update_ms %lf cpu_pct %lf",
                           &frames, &fps, &minMs, &maxMs, &minUpdateMs, &cpuPct) == 6;
    };
    for (auto _ : state) {
        if (!runProbe(RIBBONS_PACING_PROBE, read)) {
            state.SkipWithError("the pacing probe did not report");
            return;
        }
        // The time column shows the mean frame interval.
        state.SetIterationTime(fps > 0 ? 1.0 / fps : 0.0);
    }
    state.counters["fps"] = fps;
    state.counters["min_frame_ms"] = minMs;
    state.counters["max_frame_ms"] = maxMs;
    state.counters["min_update_ms"] = minUpdateMs;
    state.counters["cpu_pct_of_core"] = cpuPct;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_IdleSketchPacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HeavyFrameAgainstLimit(benchmark::State& state) {
    double sketchFps = 0, sketchMs = 0, sketchFaults = 0, limitFps = 0, limitMs = 0, limitFaults = 0;
    int identical = 0, width = 0, height = 0, frames = 0;
    const auto read = [&](const char* line) {
        return std::sscanf(line,
                           "sketch_fps %lf sketch_ms %lf sketch_faults %lf limit_fps %lf limit_ms %lf limit_faults %lf "
                           "identical %d screen %dx%d frames %d",
                           &sketchFps, &sketchMs, &sketchFaults, &limitFps, &limitMs, &limitFaults, &identical, &width,
                           &height, &frames) == 10;
    };
    for (auto _ : state) {
        if (!runProbe(RIBBONS_HEAVY_FRAME_PROBE, read)) {
            state.SkipWithError("the heavy frame probe did not report");
            return;
        }
        if (identical != 1) {
            state.SkipWithError("the fastest known way did not draw the sketch's pixels");
            return;
        }
        // The time column shows the sketch's mean frame interval.
        state.SetIterationTime(sketchFps > 0 ? 1.0 / sketchFps : 0.0);
    }
    state.counters["sketch_fps"] = sketchFps;
    state.counters["limit_fps"] = limitFps;
    state.counters["limit_over_sketch"] = sketchFps > 0 ? limitFps / sketchFps : 0.0;
    state.counters["sketch_median_ms"] = sketchMs;
    state.counters["limit_median_ms"] = limitMs;
    state.counters["sketch_faults_per_frame"] = sketchFaults;
    state.counters["limit_faults_per_frame"] = limitFaults;
    state.counters["screen_width"] = width;
    state.counters["screen_height"] = height;
    state.counters["frames_each"] = frames;
}
BENCHMARK(BM_HeavyFrameAgainstLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
