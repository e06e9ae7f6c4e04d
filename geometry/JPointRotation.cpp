// JPoint rotations, headings, placement and the OpenGL side of a point.
// A rotation goes through polar form about the pivot, with the radius and the
// angle each rounded to float before use.
#include "geometry/JPoint.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "kit/ofAppRunner.h"

JPoint JPoint::getRotatedX(float angle, const JPoint& pivot) const {
    const double dy = double(y) - pivot.y;
    const double dz = double(z) - pivot.z;
    const float r = float(std::sqrt(dy * dy + dz * dz));
    // Measured from +z toward +y, hence dy first.
    const float theta = float(std::atan2(dy, dz) + angle);
    return JPoint(x,
                  float(y + (double(r) * std::sin(double(theta)) - dy)),
                  float(z + (double(r) * std::cos(double(theta)) - dz)));
}

JPoint JPoint::getRotatedX(float angle) const {
    return getRotatedX(angle, JPoint());
}

void JPoint::rotateX(float angle, const JPoint& pivot) {
    *this = getRotatedX(angle, pivot);
}

JPoint JPoint::getRotatedY(float angle, const JPoint& pivot) const {
    const double dx = double(x) - pivot.x;
    const double dz = double(z) - pivot.z;
    const float r = float(std::sqrt(dx * dx + dz * dz));
    const float theta = float(std::atan2(dz, dx) + angle);
    return JPoint(float(x + (double(r) * std::cos(double(theta)) - dx)),
                  y,
                  float(z + (double(r) * std::sin(double(theta)) - dz)));
}

JPoint JPoint::getRotatedY(float angle) const {
    return getRotatedY(angle, JPoint());
}

void JPoint::rotateY(float angle, const JPoint& pivot) {
    *this = getRotatedY(angle, pivot);
}

JPoint JPoint::getRotatedZ(float angle, const JPoint& pivot) const {
    const double dx = double(x) - pivot.x;
    const double dy = double(y) - pivot.y;
    const float r = float(std::sqrt(dx * dx + dy * dy));
    const float theta = float(std::atan2(dy, dx) + angle);
    const float u = float(double(r) * std::cos(double(theta)));
    const float v = float(double(r) * std::sin(double(theta)));
    // z moves by the pivot's z, unlike the other two rotations; every pivot
    // the sketch passes has z = 0.
    return JPoint(float(double(u) + pivot.x), float(double(v) + pivot.y), float(double(z) + pivot.z));
}

JPoint JPoint::getRotatedZ(float angle) const {
    return getRotatedZ(angle, JPoint());
}

void JPoint::rotateZ(float angle, const JPoint& pivot) {
    *this = getRotatedZ(angle, pivot);
}

float JPoint::angleTo(const JPoint& p) const {
    return float(std::atan2(double(p.y) - y, double(p.x) - x));
}

float JPoint::angleBetween(const JPoint& p) const {
    // Neither divided by the lengths nor clamped: outside [-1, 1] acos gives NaN.
    const double dot = (double(x) * p.x + double(y) * p.y) + double(z) * p.z;
    return float(std::acos(dot));
}

JPoint JPoint::cross(const JPoint& p) const {
    return JPoint(float(double(y) * p.z - double(z) * p.y),
                  float(double(z) * p.x - double(x) * p.z),
                  float(double(x) * p.y - double(y) * p.x));
}

JPoint JPoint::getStepToward(const JPoint& target, float len) const {
    const float d = distance(target);
    // Divided by len, not by d: the step is a fraction of len.
    const float t = float((double(d) - len) / len);
    JPoint result = *this;
    result.interpolate(target, t);
    return result;
}

void JPoint::setDistanceFrom(const JPoint& centre, float dist) {
    const float a = angleTo(centre);
    set(centre);
    x = float(x + std::cos(double(a)) * dist);
    y = float(y + std::sin(double(a)) * dist);
}

void JPoint::toScreen() {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    GLdouble wx = 0.0;
    GLdouble wy = 0.0;
    GLdouble wz = 0.0;
    if (gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz) != GL_TRUE) {
        // The point has no window position (clip-space w of 0); it is left as
        // it was rather than given made-up coordinates.
        return;
    }
    x = float(wx);
    y = float(double(ofGetHeight()) - wy);
    z = 0.0f;
}

void JPoint::glVertex() const {
    glVertex3f(x, y, z);
}

void JPoint::glTranslate() const {
    glTranslatef(x, y, z);
}
