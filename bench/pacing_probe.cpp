// The running sketch, measured: the real testApp through the kit's own loop
// (ofRunApp), with no strokes. Once start-up has settled (the switch to full
// screen included), the start of every frame's draw and every update are
// timed for 5 seconds; then one line of figures is printed and the program
// ends:
//
//   frames <n> fps <f> min_frame_ms <m> max_frame_ms <x> min_update_ms <u> cpu_pct <c>
//
// CPU time is the whole process's (every thread, the driver's included), as a
// percentage of one core over the same 5 seconds.
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/testApp.h"
#include "kit/ofMain.h"
#include "workload/ProcessUsage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSettleFrames = 30;
constexpr int kMeasureMillis = 5000;

struct Measure {
    int settled = 0;
    bool running = false;
    std::vector<Clock::time_point> frames, updates;
    Clock::time_point start;
    double cpuAtStart = 0.0;
};

Measure measure;

struct Intervals {
    double minMs = 0.0, maxMs = 0.0, perSecond = 0.0;
};

Intervals intervals(const std::vector<Clock::time_point>& t) {
    Intervals r;
    if (t.size() < 2) return r;
    r.minMs = 1e9;
    for (size_t i = 1; i < t.size(); ++i) {
        const double ms = std::chrono::duration<double, std::milli>(t[i] - t[i - 1]).count();
        r.minMs = std::min(r.minMs, ms);
        r.maxMs = std::max(r.maxMs, ms);
    }
    r.perSecond = (t.size() - 1) / std::chrono::duration<double>(t.back() - t.front()).count();
    return r;
}

void finish(int) {
    const double cpu = workload::cpuSeconds() - measure.cpuAtStart;
    const double seconds = std::chrono::duration<double>(Clock::now() - measure.start).count();
    const Intervals frames = intervals(measure.frames);
    const Intervals updates = intervals(measure.updates);
    std::printf("frames %zu fps %.3f min_frame_ms %.3f max_frame_ms %.3f min_update_ms %.3f cpu_pct %.2f\n",
                measure.frames.size(), frames.perSecond, frames.minMs, frames.maxMs, updates.minMs,
                100.0 * cpu / seconds);
    std::fflush(stdout);
    std::exit(0);
}

class PacingApp : public testApp {
public:
    void update() override {
        if (measure.running) measure.updates.push_back(Clock::now());
        testApp::update();
    }
    void draw() override {
        if (!measure.running && ++measure.settled > kSettleFrames) {
            measure.running = true;
            measure.start = Clock::now();
            measure.cpuAtStart = workload::cpuSeconds();
            measure.frames.reserve(1024);
            measure.updates.reserve(1024);
            glutTimerFunc(kMeasureMillis, finish, 0);
        }
        if (measure.running) measure.frames.push_back(Clock::now());
        testApp::draw();
    }
};

}  // namespace

int main() {
    ofSetupOpenGL(800, 600, OF_WINDOW);
    ofRunApp(new PacingApp());
}
