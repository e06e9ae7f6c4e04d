// The simple renderers: dots, an open polyline, bare vertices for a caller's
// primitive, and the lit twisted strip; and the lighting switches it uses.
// They draw with whatever colour and state are current and set none besides
// lighting in drawTwisted.
#include <GL/gl.h>

#include "geometry/JPath.h"
#include "geometry/Lighting.h"
#include "geometry/PathTwist.h"

void enableLighting() {
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
}

void disableLighting() {
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
}

void JPath::drawPoints() const {
    glBegin(GL_POINTS);
        emitVertices();
    glEnd();
}

void JPath::drawLine() const {
    glBegin(GL_LINE_STRIP);
        emitVertices();
    glEnd();
}

void JPath::emitVertices() const {
    for (const JPoint& p : points) p.glVertex();
}

void JPath::drawTwisted() const {
    const int n = static_cast<int>(points.size());
    const float amp = twistAmplitude(width, points.size());
    enableLighting();
    glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < n; ++i) {
            const JPoint v = twistedVertex(points[i], amp, i);
            // From the previous stored point, not the previous vertex, and
            // not normalised; the first vertex keeps OpenGL's current normal.
            if (i >= 1) {
                const JPoint normal = v - points[i - 1];
                glNormal3f(normal.x, normal.y, normal.z);
            }
            v.glVertex();
        }
    glEnd();
    disableLighting();
}
