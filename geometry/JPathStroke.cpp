// The width-mode stroke (filled body and closed rim) and the constant-width
// outline. The numbers come from PathBand and PathOutline; this file only
// emits them, with whatever colour and line state are current.
#include <GL/gl.h>

#include <cstddef>

#include "geometry/JPath.h"
#include "geometry/PathOutline.h"
#include "geometry/PathBand.h"
#include "kit/ofGraphics.h"

void JPath::draw(int bezierSteps, bool useBezier) const {
    const std::size_t count = points.size();
    if (count < 2) return;
    // The curve reads points[0] to points[3] and needs a step count of 0 or
    // more; without them nothing is read beyond the path and nothing drawn.
    if (useBezier && (count < 4 || bezierSteps < 0)) return;

    // The samples are the curve's, or the path's own points read in place.
    JPath curve;
    if (useBezier) curve.addBezier(points[0], points[1], points[2], points[3], bezierSteps);
    BandSides sides = bandSides(useBezier ? curve.points : points);
    // The path's own count, also when the samples come from the curve.
    placeBandSides(sides, count, width, widthFactor, widthMode);

    const std::size_t n = sides.centre.size();
    if (filled) {
        glBegin(GL_TRIANGLE_STRIP);
            for (std::size_t j = 0; j < n; ++j) {
                sides.right[n - 1 - j].glVertex();
                sides.left[j].glVertex();
            }
        glEnd();
    }
    if (outlined) {
        glBegin(GL_LINE_LOOP);
            for (const JPoint& p : sides.left) p.glVertex();
            for (const JPoint& p : sides.right) p.glVertex();
        glEnd();
    }
}

void JPath::drawOutline(float width, bool asShape) const {
    if (asShape) {
        traceOutline(points, width, [](float x, float y) { ofVertex(x, y); });
    } else {
        traceOutline(points, width, [](float x, float y) { glVertex2f(x, y); });
    }
}

void JPath::drawOutlineStrip(float width) const {
    glBegin(GL_LINE_STRIP);
        drawOutline(width, false);
    glEnd();
}
