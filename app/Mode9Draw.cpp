// Every frame each stroke is smoothed on a copy and drawn as its ribbon.
#include <GL/gl.h>

#include "app/Mode9.h"
#include "app/Ribbon.h"
#include "kit/ofGraphics.h"

namespace {

struct GlLines {
    void begin() { glBegin(GL_LINES); }
    void line(const RibbonVertex& a, const RibbonVertex& b) {
        glColor4f(a.r, a.g, a.b, a.a);
        glVertex2f(a.x, a.y);
        glColor4f(b.r, b.g, b.b, b.a);
        glVertex2f(b.x, b.y);
    }
    void end() { glEnd(); }
};

}  // namespace

void Mode9::draw() {
    ofFill();
    const RibbonPalette palette(photo);
    // Without pixels there are no colours to draw with; the constructor has
    // said so once.
    if (!palette.usable()) return;
    GlLines gl;
    for (size_t i = 0; i < paths.size(); ++i) {
        JPath smoothed(paths[i].points);
        smoothed.smooth(ribbon::kSmoothingPasses);
        emitRibbon(smoothed.points, colorOffsets[i], palette, gl);
    }
}
