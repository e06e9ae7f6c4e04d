// Checks on whole JPath values: for renderers and other operations that must
// leave the path they are given exactly as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "geometry/JPath.h"
#include "tests/support/JPointPrinter.h"

namespace testsupport {

// The same points (as floats, see pointsEqual) and the same drawing settings.
inline void expectSamePath(const JPath& path, const JPath& before) {
    ASSERT_EQ(path.points.size(), before.points.size());
    for (std::size_t i = 0; i < path.points.size(); ++i) EXPECT_TRUE(pointsEqual(path.points[i], before.points[i]));
    EXPECT_EQ(path.width, before.width);
    EXPECT_EQ(path.filled, before.filled);
    EXPECT_EQ(path.outlined, before.outlined);
    EXPECT_EQ(path.widthFactor, before.widthFactor);
    EXPECT_EQ(path.widthMode, before.widthMode);
}

}  // namespace testsupport
