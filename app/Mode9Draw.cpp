// Every frame each stroke is smoothed on a copy and drawn as its ribbon.
#include <GL/gl.h>

#include <array>
#include <cstddef>

#include "app/Mode9.h"
#include "app/Ribbon.h"
#include "app/RibbonConstants.h"
#include "kit/ofGraphics.h"

namespace {

// The ribbon's lines reach OpenGL from client memory, one glDrawArrays of
// GL_LINES per segment: the same vertices, colours and order as one
// glBegin(GL_LINES) per stroke, so the same pixels, but Mesa's software
// pipeline draws batches of about a segment's size fastest (the figures are
// in bench/README.md).
//
// Each stroke leaves the client arrays as it found them and the current
// colour at its last vertex's, as glEnd would.
class GlLineBatches {
public:
    void begin() {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(RibbonVertex), &batch_[0].r);
        glVertexPointer(2, GL_FLOAT, sizeof(RibbonVertex), &batch_[0].x);
    }
    void line(const RibbonVertex& a, const RibbonVertex& b) {
        batch_[used_] = a;
        batch_[used_ + 1] = b;
        used_ += 2;
        if (used_ == batch_.size()) flush();
    }
    void end() {
        flush();
        glPopClientAttrib();
        glColor4f(last_.r, last_.g, last_.b, last_.a);
    }

private:
    // OpenGL copies the vertices out of client memory during the draw, so
    // the batch is free to refill as soon as glDrawArrays returns.
    void flush() {
        if (used_ == 0) return;
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(used_));
        last_ = batch_[used_ - 1];
        used_ = 0;
    }

    std::array<RibbonVertex, 2 * ribbon::kStrandCount> batch_;
    std::size_t used_ = 0;
    RibbonVertex last_{};
};

}  // namespace

void Mode9::draw() {
    ofFill();
    const RibbonPalette palette(photo);
    // Without pixels there are no colours to draw with; the constructor has
    // said so once.
    if (!palette.usable()) return;
    GlLineBatches gl;
    for (size_t i = 0; i < paths.size(); ++i) {
        JPath smoothed(paths[i].points);
        smoothed.smooth(ribbon::kSmoothingPasses);
        emitRibbon(smoothed.points, colorOffsets[i], palette, gl);
    }
}
