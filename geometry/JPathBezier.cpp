// Cubic Bezier sampling into paths, and the curve over a path's first four
// points drawn as a line strip.
#include <cstddef>
#include <vector>

#include "geometry/Bezier.h"
#include "geometry/JPath.h"

namespace {

// One coordinate of the curve at t: three levels of interpolation in double.
float deCasteljau(float p0, float c1, float c2, float d01, float d12, float d23, float t) {
    const double a = static_cast<double>(p0) + static_cast<double>(d01) * t;
    const double b = static_cast<double>(c1) + static_cast<double>(d12) * t;
    const double c = static_cast<double>(c2) + static_cast<double>(d23) * t;
    const double ab = a + (b - a) * t;
    const double bc = b + (c - b) * t;
    return static_cast<float>(ab + (bc - ab) * t);
}

}  // namespace

void computeBezier(float x0, float y0, float z0,
                   float x1, float y1, float z1,
                   float x2, float y2, float z2,
                   float x3, float y3, float z3,
                   int count, float* xs, float* ys, float* zs) {
    if (count <= 0) return;
    const float dx01 = static_cast<float>(static_cast<double>(x1) - x0);
    const float dy01 = static_cast<float>(static_cast<double>(y1) - y0);
    const float dz01 = static_cast<float>(static_cast<double>(z1) - z0);
    const float dx12 = static_cast<float>(static_cast<double>(x2) - x1);
    const float dy12 = static_cast<float>(static_cast<double>(y2) - y1);
    const float dz12 = static_cast<float>(static_cast<double>(z2) - z1);
    const float dx23 = static_cast<float>(static_cast<double>(x3) - x2);
    const float dy23 = static_cast<float>(static_cast<double>(y3) - y2);
    const float dz23 = static_cast<float>(static_cast<double>(z3) - z2);
    // One sample never steps, so it needs no step (and no division by zero).
    const float step = count > 1 ? static_cast<float>(1.0 / (count - 1)) : 0.0f;
    float t = 0.0f;
    for (int i = 0; i < count; ++i) {
        xs[i] = deCasteljau(x0, x1, x2, dx01, dx12, dx23, t);
        ys[i] = deCasteljau(y0, y1, y2, dy01, dy12, dy23, t);
        zs[i] = deCasteljau(z0, z1, z2, dz01, dz12, dz23, t);
        // Summed in float: sample i is at the i-fold step, not at i / (count - 1).
        t = static_cast<float>(static_cast<double>(t) + step);
    }
}

void JPath::addBezier(const JPoint& p0, const JPoint& c1, const JPoint& c2, const JPoint& p3, int steps) {
    // No sample arrays can be made for a negative count: append nothing.
    if (steps < 0) return;
    const std::size_t count = static_cast<std::size_t>(steps);
    std::vector<float> xs(count);
    std::vector<float> ys(count);
    std::vector<float> zs(count);
    computeBezier(p0.x, p0.y, p0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z, p3.x, p3.y, p3.z, steps, xs.data(),
                  ys.data(), zs.data());
    // The ends are the control points themselves, not the samples at the
    // accumulated t, so a curve always starts and ends exactly.
    points.push_back(p0);
    for (int i = 1; i < steps - 1; ++i) points.push_back(JPoint(xs[i], ys[i], zs[i]));
    points.push_back(p3);
}

void JPath::drawBezier(int steps) const {
    // The curve needs four control points and a step count of 0 or more;
    // otherwise nothing is read beyond the path and nothing is drawn (no
    // OpenGL call at all).
    if (points.size() < 4 || steps < 0) return;
    JPath curve;
    curve.addBezier(points[0], points[1], points[2], points[3], steps);
    curve.drawLine();
}
