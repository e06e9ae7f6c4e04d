// The running sketch on its heaviest frame against the fastest known way to
// draw the same pixels, both in the real kit loop (ofRunApp: full screen,
// swaps, pacing). The four heaviest strokes are held in the sketch's Mode9;
// in turns of a few frames the application's current mode is either that
// Mode9, which copies, smooths and emits every ribbon afresh each frame, or
// a mode that draws the same vertices prepared once, from client memory,
// one glDrawArrays(GL_LINES) per segment. Once start-up has settled, each
// side's first frame is read back (the whole back buffer) and compared; the
// first round of turns warms both up and is not counted. Then one line of
// figures is printed and the program ends:
//
//   sketch_fps <f> sketch_ms <m> sketch_faults <n> limit_fps <f> limit_ms <m> limit_faults <n>
//   identical <0|1> screen <w>x<h> frames <n>
//
// (one line). fps counts the frames of each side over the time they took, ms
// is the median frame interval, faults are the process's minor page faults a
// frame (getrusage), frames how many of each side were counted.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Mode.h"
#include "app/Mode9.h"
#include "app/RibbonConstants.h"
#include "app/RibbonPalette.h"
#include "app/testApp.h"
#include "bench/Median.h"
#include "kit/ofMain.h"
#include "workload/BackBuffer.h"
#include "workload/HeaviestFrame.h"
#include "workload/ProcessUsage.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSettleFrames = 30;
// Short turns, so that the load of the machine drifts little within a round.
constexpr int kRounds = 21;
constexpr int kFramesPerTurn = 6;
// A turn's first frame may still carry some of the other side's work.
constexpr int kSkippedPerTurn = 1;

double perSecond(const std::vector<double>& ms) {
    double total = 0;
    for (double m : ms) total += m;
    return 1000.0 * ms.size() / total;
}

// The frame's vertices made once, drawn a segment at a time.
class PreparedFrame : public Mode {
public:
    explicit PreparedFrame(const Mode9& sketch) {
        frame_.reserve(workload::kFrameVertices);
        const RibbonPalette palette(sketch.photo);
        const std::vector<std::deque<JPoint>> smoothed = workload::smoothedStrokes(sketch.paths);
        for (size_t i = 0; i < smoothed.size(); ++i) emitRibbon(smoothed[i], sketch.colorOffsets[i], palette, frame_);
    }
    void draw() override {
        constexpr std::size_t kSegment = 2 * ribbon::kStrandCount;
        const RibbonVertex* v = frame_.vertices.data();
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(RibbonVertex), &v->r);
        glVertexPointer(2, GL_FLOAT, sizeof(RibbonVertex), &v->x);
        for (std::size_t first = 0; first < frame_.used; first += kSegment)
            glDrawArrays(GL_LINES, static_cast<GLint>(first), static_cast<GLsizei>(kSegment));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }

private:
    workload::VertexBuffer frame_;
};

enum Side { kSketch, kLimit, kSides };

struct Frame {
    Clock::time_point start;
    long faults;
    int side;
    bool counted;
};

class HeavyApp : public testApp {
public:
    void setup() override {
        testApp::setup();
        sketch_ = dynamic_cast<Mode9*>(modes.at(0));
        if (sketch_ == nullptr || sketch_->photo.getPixels() == nullptr) {
            std::fprintf(stderr, "heavy_frame_probe: no Mode9 with its photo; run from the repository root\n");
            std::exit(1);
        }
        sketch_->paths = workload::worstCaseStrokes();
        sketch_->colorOffsets = workload::worstCaseOffsets();
        limit_ = new PreparedFrame(*sketch_);
        frames_.reserve(kRounds * kSides * kFramesPerTurn + 1);
    }

    void draw() override {
        if (settled_ < kSettleFrames) {
            ++settled_;
            testApp::draw();
            return;
        }
        const int index = static_cast<int>(frames_.size());
        const int turn = index / kFramesPerTurn;
        const int round = turn / kSides;
        // Each side goes first every other round.
        const int side = (turn + round) % kSides;
        frames_.push_back(
            {Clock::now(), workload::minorFaults(), side, round > 0 && index % kFramesPerTurn >= kSkippedPerTurn});
        if (round == kRounds) finish();
        modes[0] = side == kSketch ? static_cast<Mode*>(sketch_) : limit_;
        testApp::draw();
        if (round == 0 && pixels_[side].empty()) pixels_[side] = workload::backBufferRGBA();
    }

private:
    void finish() {
        std::vector<double> ms[kSides];
        double faults[kSides] = {};
        for (size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (!f.counted) continue;
            ms[f.side].push_back(std::chrono::duration<double, std::milli>(frames_[i + 1].start - f.start).count());
            faults[f.side] += frames_[i + 1].faults - f.faults;
        }
        const bool identical = !pixels_[kSketch].empty() && pixels_[kSketch] == pixels_[kLimit];
        std::printf("sketch_fps %.3f sketch_ms %.3f sketch_faults %.1f limit_fps %.3f limit_ms %.3f limit_faults %.1f "
                    "identical %d screen %dx%d frames %zu\n",
                    perSecond(ms[kSketch]), bench::medianOf(ms[kSketch]), faults[kSketch] / ms[kSketch].size(),
                    perSecond(ms[kLimit]), bench::medianOf(ms[kLimit]), faults[kLimit] / ms[kLimit].size(),
                    identical ? 1 : 0, ofGetWidth(), ofGetHeight(), ms[kSketch].size());
        std::fflush(stdout);
        // The application deletes its modes at exit: the sketch's goes back.
        modes[0] = sketch_;
        delete limit_;
        std::exit(0);
    }

    Mode9* sketch_ = nullptr;
    Mode* limit_ = nullptr;
    int settled_ = 0;
    std::vector<Frame> frames_;
    std::vector<unsigned char> pixels_[kSides];
};

}  // namespace

int main() {
    ofSetupOpenGL(800, 600, OF_WINDOW);
    ofRunApp(new HeavyApp());
}
