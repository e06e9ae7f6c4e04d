// JPath's per-point transforms and its console print.
#include "geometry/JPath.h"

#include <iostream>

// Zero divisors are not caught: IEEE division gives +-inf for a non-zero
// coordinate and NaN for a zero one, as JPoint's own division does.
void JPath::divide(float v) {
    for (JPoint& p : points) p /= v;
}

void JPath::divide(const JPoint& q) {
    for (JPoint& p : points) p /= q;
}

void JPath::scale(float v) {
    for (JPoint& p : points) p *= v;
}

void JPath::scale(const JPoint& q) {
    for (JPoint& p : points) p *= q;
}

void JPath::offset(float v) {
    const JPoint shift(v);
    for (JPoint& p : points) p += shift;
}

void JPath::translate(const JPoint& q) {
    for (JPoint& p : points) p += q;
}

void JPath::print() const {
    // Blanks between the coordinates, no commas and no line per point, unlike
    // JPoint::print; the stream's own float format is kept.
    std::cout << "JPath( ";
    for (const JPoint& p : points) {
        std::cout << "JPoint(" << double(p.x) << " " << double(p.y) << " " << double(p.z) << ") ";
    }
    std::cout << " ) " << std::endl;
}
