// Reading path renderers back from feedback: each draw captured on its own
// (between glPassThrough markers), line strips and loops and triangle strips
// rebuilt into the vertex sequence the renderer sent, and expected object
// points projected with the current matrices for comparison.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry/JPoint.h"
#include "tests/support/Feedback.h"
#include "tests/support/JPointPrinter.h"

namespace testsupport {

// The primitives of each draw, in order; one draw's primitives never run
// into the next one's.
inline std::vector<std::vector<FeedbackPrimitive>> captureEach(const std::vector<std::function<void()>>& draws) {
    const std::vector<FeedbackPrimitive> all = captureFeedback([&] {
        for (size_t i = 0; i < draws.size(); ++i) {
            glPassThrough(static_cast<GLfloat>(i));
            draws[i]();
        }
    });
    std::vector<std::vector<FeedbackPrimitive>> groups;
    for (const FeedbackPrimitive& p : all) {
        if (p.kind == FeedbackPrimitive::PassThrough) {
            groups.emplace_back();
        } else if (!groups.empty()) {
            groups.back().push_back(p);
        }
    }
    EXPECT_EQ(groups.size(), draws.size()) << "a marker was lost";
    groups.resize(draws.size());
    return groups;
}

inline JPoint windowPoint(const FeedbackVertex& v) { return JPoint(v.x, v.y, v.z); }

// Where the current matrices and viewport put an object point (window
// coordinates, y up, depth 0 to 1), worked out in double by GLU.
inline JPoint windowOf(const JPoint& p) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0, y = 0, z = 0;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &x, &y, &z);
    return JPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// True when every primitive is of the kind given and has the vertex count.
inline ::testing::AssertionResult allOf(const std::vector<FeedbackPrimitive>& prims, FeedbackPrimitive::Kind kind,
                                        size_t vertices) {
    for (size_t i = 0; i < prims.size(); ++i) {
        if (prims[i].kind != kind || prims[i].vertices.size() != vertices) {
            return ::testing::AssertionFailure() << "primitive " << i << " is of kind " << prims[i].kind << " with "
                                                 << prims[i].vertices.size() << " vertices";
        }
    }
    return ::testing::AssertionSuccess();
}

// The vertices of a line strip or loop that came back as connected lines
// (a loop ends on its first vertex again). Fails the test where a line does
// not start at the end of the one before.
inline std::vector<FeedbackVertex> lineChain(const std::vector<FeedbackPrimitive>& lines) {
    std::vector<FeedbackVertex> chain;
    EXPECT_TRUE(allOf(lines, FeedbackPrimitive::Line, 2));
    for (const FeedbackPrimitive& l : lines) {
        if (l.vertices.size() != 2) return chain;
        if (chain.empty()) {
            chain.push_back(l.vertices[0]);
        } else {
            EXPECT_TRUE(pointsEqual(windowPoint(l.vertices[0]), windowPoint(chain.back())))
                << "the lines do not join into one strip";
        }
        chain.push_back(l.vertices[1]);
    }
    return chain;
}

// The vertex sequence of a triangle strip from its triangles: the first
// triangle gives three, every later one adds its last vertex and must hold
// the two before it (in either order: odd triangles come back turned).
inline std::vector<FeedbackVertex> triangleChain(const std::vector<FeedbackPrimitive>& triangles) {
    std::vector<FeedbackVertex> chain;
    EXPECT_TRUE(allOf(triangles, FeedbackPrimitive::Polygon, 3));
    for (const FeedbackPrimitive& t : triangles) {
        if (t.vertices.size() != 3) return chain;
        if (chain.empty()) {
            chain = t.vertices;
            continue;
        }
        const JPoint a = windowPoint(chain[chain.size() - 2]);
        const JPoint b = windowPoint(chain.back());
        const JPoint u = windowPoint(t.vertices[0]);
        const JPoint v = windowPoint(t.vertices[1]);
        const bool same = (pointsEqual(u, a) && pointsEqual(v, b)) || (pointsEqual(u, b) && pointsEqual(v, a));
        EXPECT_TRUE(same) << "the triangles do not join into one strip";
        chain.push_back(t.vertices[2]);
    }
    return chain;
}

// Each window vertex within tol (pixels in x and y, depth units in z of
// depthTol) of where the object point lands.
inline void expectLandsOn(const std::vector<FeedbackVertex>& got, const std::vector<JPoint>& expected, float tol,
                          float depthTol = 1e-5f) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const JPoint want = windowOf(expected[i]);
        EXPECT_NEAR(got[i].x, want.x, tol) << "vertex " << i << " of " << ::testing::PrintToString(expected[i]);
        EXPECT_NEAR(got[i].y, want.y, tol) << "vertex " << i << " of " << ::testing::PrintToString(expected[i]);
        EXPECT_NEAR(got[i].z, want.z, depthTol) << "vertex " << i << " of " << ::testing::PrintToString(expected[i]);
    }
}

}  // namespace testsupport
