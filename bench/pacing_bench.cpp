// Frame pacing of the running sketch, from the probe program run as a child
// process: the kit's loop never returns, so it cannot run inside this one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

struct Pacing {
    unsigned long frames = 0;
    double fps = 0, minMs = 0, maxMs = 0, minUpdateMs = 0, cpuPct = 0;
};

bool runProbe(Pacing& p) {
    FILE* out = popen("'" RIBBONS_PACING_PROBE "'", "r");
    if (out == nullptr) return false;
    char line[512] = {};
    bool read = false;
    while (std::fgets(line, sizeof line, out) != nullptr) {
        if (std::sscanf(line, "frames %lu fps %lf min_frame_ms %lf max_frame_ms %lf min_update_ms %lf cpu_pct %lf",
                        &p.frames, &p.fps, &p.minMs, &p.maxMs, &p.minUpdateMs, &p.cpuPct) == 6)
            read = true;
    }
    return pclose(out) == 0 && read;
}

void BM_IdleSketchPacing(benchmark::State& state) {
    Pacing p;
    for (auto _ : state) {
        if (!runProbe(p)) {
            state.SkipWithError("the pacing probe did not report");
            return;
        }
        // The time column shows the mean frame interval.
        state.SetIterationTime(p.fps > 0 ? 1.0 / p.fps : 0.0);
    }
    state.counters["fps"] = p.fps;
    state.counters["min_frame_ms"] = p.minMs;
    state.counters["max_frame_ms"] = p.maxMs;
    state.counters["min_update_ms"] = p.minUpdateMs;
    state.counters["cpu_pct_of_core"] = p.cpuPct;
    state.counters["frames"] = static_cast<double>(p.frames);
}
BENCHMARK(BM_IdleSketchPacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
