// GoogleTest support for JPoint: a printer, so that a failing case shows the
// coordinates to the last bit, and assertions comparing points exactly or
// within a tolerance the caller gives.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>

#include "geometry/JPoint.h"

// Nine significant digits tell any two floats apart; -0 shows as -0.
inline void PrintTo(const JPoint& p, std::ostream* os) {
    const auto flags = os->flags();
    const auto precision = os->precision();
    *os << std::defaultfloat << std::setprecision(9) << "JPoint(" << p.x << ", " << p.y << ", " << p.z << ")";
    os->flags(flags);
    os->precision(precision);
}

// Every coordinate equal as floats (so +0 and -0 count as equal; check the
// sign with std::signbit where it matters).
inline ::testing::AssertionResult pointsEqual(const JPoint& actual, const JPoint& expected) {
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// Every coordinate within tolerance of the expected one.
inline ::testing::AssertionResult pointsNear(const JPoint& actual, const JPoint& expected, float tolerance) {
    if (std::fabs(double(actual.x) - expected.x) <= tolerance &&
        std::fabs(double(actual.y) - expected.y) <= tolerance &&
        std::fabs(double(actual.z) - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected) << " within " << tolerance;
}
