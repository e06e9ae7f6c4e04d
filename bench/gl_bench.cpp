// Mode9::draw of the heaviest frame in a real window, against the same calls
// replayed from an array through the same driver: what the sketch adds on
// top of what OpenGL itself costs.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "app/Mode9.h"
#include "app/RibbonPalette.h"
#include "bench/BenchWindow.h"
#include "bench/BenchWorkload.h"

namespace {

using Clock = std::chrono::steady_clock;

// The frame's call stream: per stroke glBegin(GL_LINES), then glColor4f and
// glVertex2f per vertex, then glEnd.
struct Recording {
    bench::VertexBuffer calls;
    Recording() {
        calls.reserve(bench::kFrameVertices);
        const std::deque<int> offsets = bench::worstCaseOffsets();
        const std::vector<std::deque<JPoint>> smoothed = bench::smoothedStrokes(bench::worstCaseStrokes());
        const RibbonPalette palette(bench::shippedPhoto());
        for (size_t i = 0; i < smoothed.size(); ++i) emitRibbon(smoothed[i], offsets[i], palette, calls);
    }
    void replay() const {
        size_t v = 0;
        for (size_t end : calls.strokeEnds) {
            glBegin(GL_LINES);
                for (; v < end; ++v) {
                    const RibbonVertex& c = calls.vertices[v];
                    glColor4f(c.r, c.g, c.b, c.a);
                    glVertex2f(c.x, c.y);
                }
            glEnd();
        }
    }
};

// What OpenGL received, as feedback, under a projection wide enough that no
// strand is clipped away.
template <class Draw>
std::vector<GLfloat> feedbackOf(Draw draw) {
    std::vector<GLfloat> buffer(bench::kFrameVertices * 8 + 1024);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-4000, 4000, 4000, -4000, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    buffer.resize(used < 0 ? 0 : static_cast<size_t>(used));
    return buffer;
}

// A cleared frame whose clearing is finished before the clock starts, then
// the draw and glFinish, so the driver's work on the lines is counted.
template <class Draw>
double timedFrame(Draw draw) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    const auto t0 = Clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_GlFrameDrawOverReplay(benchmark::State& state) {
    bench::frameState();
    Mode9 mode;
    mode.paths = bench::worstCaseStrokes();
    mode.colorOffsets = bench::worstCaseOffsets();
    const Recording recording;

    const std::vector<GLfloat> drawn = feedbackOf([&] { mode.draw(); });
    const std::vector<GLfloat> replayed = feedbackOf([&] { recording.replay(); });
    if (drawn.empty() || drawn.size() != replayed.size() ||
        std::memcmp(drawn.data(), replayed.data(), drawn.size() * sizeof(GLfloat)) != 0) {
        state.SkipWithError("the replay is not the call stream Mode9::draw makes");
        return;
    }

    // Warm both paths, then alternate them, each going first every other
    // time so that neither always follows the other.
    for (int i = 0; i < 3; ++i) {
        timedFrame([&] { mode.draw(); });
        timedFrame([&] { recording.replay(); });
    }
    std::vector<double> drawMs, replayMs;
    bool drawFirst = true;
    for (auto _ : state) {
        double d, r;
        if (drawFirst) {
            d = timedFrame([&] { mode.draw(); });
            r = timedFrame([&] { recording.replay(); });
        } else {
            r = timedFrame([&] { recording.replay(); });
            d = timedFrame([&] { mode.draw(); });
        }
        drawFirst = !drawFirst;
        drawMs.push_back(d);
        replayMs.push_back(r);
        state.SetIterationTime((d + r) / 1000.0);
    }
    state.counters["draw_ms"] = bench::medianOf(drawMs);
    state.counters["replay_ms"] = bench::medianOf(replayMs);
    state.counters["ratio"] = bench::medianOf(drawMs) / bench::medianOf(replayMs);
    state.counters["vertices"] = static_cast<double>(recording.calls.used);
}
BENCHMARK(BM_GlFrameDrawOverReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
