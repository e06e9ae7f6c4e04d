// JPoint construction, arithmetic, measures and printing. Each coordinate is
// computed in double from the float fields and rounded to float once, when it
// is stored; operations built from other point operations round after each.
#include "geometry/JPoint.h"

#include <cmath>
#include <iostream>
#include <utility>

JPoint::JPoint() : x(0.0f), y(0.0f), z(0.0f) {}

JPoint::JPoint(float v) : x(v), y(v), z(v) {}

JPoint::JPoint(float x, float y) : x(x), y(y), z(0.0f) {}

JPoint::JPoint(float x, float y, float z) : x(x), y(y), z(z) {}

void JPoint::set(const JPoint& p) {
    x = p.x;
    y = p.y;
    z = p.z;
}

void JPoint::set(float x, float y, float z) {
    this->x = x;
    this->y = y;
    this->z = z;
}

void JPoint::swap(JPoint& p) {
    std::swap(x, p.x);
    std::swap(y, p.y);
    std::swap(z, p.z);
}

JPoint JPoint::operator+(const JPoint& p) const {
    return JPoint(float(double(x) + p.x), float(double(y) + p.y), float(double(z) + p.z));
}

JPoint JPoint::operator-(const JPoint& p) const {
    return JPoint(float(double(x) - p.x), float(double(y) - p.y), float(double(z) - p.z));
}

JPoint JPoint::operator*(float s) const {
    return JPoint(float(double(x) * s), float(double(y) * s), float(double(z) * s));
}

JPoint JPoint::operator*(const JPoint& p) const {
    return JPoint(float(double(x) * p.x), float(double(y) * p.y), float(double(z) * p.z));
}

JPoint JPoint::operator/(float s) const {
    return JPoint(float(double(x) / s), float(double(y) / s), float(double(z) / s));
}

JPoint& JPoint::operator+=(const JPoint& p) {
    x = float(double(x) + p.x);
    y = float(double(y) + p.y);
    z = float(double(z) + p.z);
    return *this;
}

JPoint& JPoint::add(const JPoint& p) {
    return *this += p;
}

JPoint& JPoint::operator-=(const JPoint& p) {
    x = float(double(x) - p.x);
    y = float(double(y) - p.y);
    z = float(double(z) - p.z);
    return *this;
}

JPoint& JPoint::operator*=(const JPoint& p) {
    x = float(double(x) * p.x);
    y = float(double(y) * p.y);
    z = float(double(z) * p.z);
    return *this;
}

JPoint& JPoint::operator*=(float s) {
    x = float(double(x) * s);
    y = float(double(y) * s);
    z = float(double(z) * s);
    return *this;
}

JPoint& JPoint::operator/=(const JPoint& p) {
    x = float(double(x) / p.x);
    y = float(double(y) / p.y);
    z = float(double(z) / p.z);
    return *this;
}

JPoint& JPoint::operator/=(float s) {
    x = float(double(x) / s);
    y = float(double(y) / s);
    z = float(double(z) / s);
    return *this;
}

JPoint JPoint::getInterpolated(const JPoint& p, float t) const {
    // Three point steps, each rounded to float like any point, rather than
    // one expression in double.
    const JPoint d = p - *this;
    const JPoint e = d * t;
    return *this + e;
}

void JPoint::interpolate(const JPoint& p, float t) {
    const JPoint start = *this;
    *this = start.getInterpolated(p, t);
}

float JPoint::distance(const JPoint& p) const {
    const double dx = double(p.x) - x;
    const double dy = double(p.y) - y;
    const double dz = double(p.z) - z;
    return float(std::sqrt((dx * dx + dy * dy) + dz * dz));
}

float JPoint::length() const {
    const double dx = x;
    const double dy = y;
    const double dz = z;
    return float(std::sqrt((dx * dx + dy * dy) + dz * dz));
}

void JPoint::normalize() {
    const float len = length();
    *this /= len;
}

JPoint JPoint::getAbs() const {
    return JPoint(std::fabs(x), std::fabs(y), std::fabs(z));
}

void JPoint::print() const {
    // The stream's own float format is kept; the flush lets the line show at
    // once even when standard output is a pipe.
    std::cout << "JPoint(" << double(x) << " , " << double(y) << " , " << double(z) << ")\n"
              << std::flush;
}
