// The brush and nib renderers: a body (triangle strip) and its two edges
// (line strips) over the same cross-sections, computed once for all three.
#include "geometry/JPathBrush.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/JPath.h"
#include "geometry/PathSides.h"
#include "kit/ofGraphics.h"

SidePair sidePair(const JPoint& p, float h, float angle) {
    SidePair s;
    s.first = sidePoint(p, h, angle);
    s.second = s.first;
    s.second.rotateZ(static_cast<float>(kHalfTurn), p);
    return s;
}

float brushWidth(float d, float maxWidth) {
    return float(std::fmax(1.0, double(maxWidth) - std::pow(double(d), 1.2)));
}

SidePair brushSides(const std::deque<JPoint>& points, std::size_t k, float maxWidth) {
    const JPoint& neighbour = k == 0 ? points[1] : points[k - 1];
    const float d = points[k].distance(neighbour);
    const float h = float(double(brushWidth(d, maxWidth)) * 0.5f);
    return sidePair(points[k], h, sideTurn(points, k));
}

SidePair nibSides(const JPoint& p, float nibWidth, float nibAngle) {
    return sidePair(p, float(double(nibWidth) * 0.5f), nibAngle);
}

void JPath::drawBrush(float maxWidth) const {
    const std::size_t n = points.size();
    if (n < 2) return;
    const float capRadius = float(double(maxWidth) * 0.5f);
    std::vector<SidePair> sides(n);
    for (std::size_t k = 0; k < n; ++k) sides[k] = brushSides(points, k, maxWidth);
    // Pass 0 the body, 1 the first edge, 2 the second edge; each ends with the
    // cap, filled after the body and outlined after the edges.
    for (int pass = 0; pass < 3; ++pass) {
        glBegin(pass == 0 ? GL_TRIANGLE_STRIP : GL_LINE_STRIP);
            for (const SidePair& s : sides) {
                if (pass != 2) s.first.glVertex();
                if (pass != 1) s.second.glVertex();
            }
        glEnd();
        if (pass == 0) {
            ofFill();
        } else {
            ofNoFill();
        }
        ofCircle(points[0].x, points[0].y, capRadius);
    }
}

void JPath::drawNib(float nibWidth, float nibAngle) const {
    const std::size_t n = points.size();
    if (n < 2) return;
    std::vector<SidePair> sides(n);
    for (std::size_t j = 0; j < n; ++j) sides[j] = nibSides(points[j], nibWidth, nibAngle);
    // Pass 0 the body, then the edges the other way round from the brush:
    // pass 1 the second side, pass 2 the first.
    for (int pass = 0; pass < 3; ++pass) {
        glBegin(pass == 0 ? GL_TRIANGLE_STRIP : GL_LINE_STRIP);
            for (const SidePair& s : sides) {
                if (pass != 1) s.first.glVertex();
                if (pass != 2) s.second.glVertex();
            }
        glEnd();
    }
}
