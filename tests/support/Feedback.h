// What OpenGL really received: the draw is run in GL_FEEDBACK mode and the
// primitives Mesa produced are returned with their window coordinates and
// colours. Lines come back one by one and polygons as triangles or polygons,
// whatever primitive the draw began.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <ostream>
#include <vector>

namespace testsupport {

struct FeedbackVertex {
    float x, y, z;     // window coordinates, y up from the bottom
    float r, g, b, a;
};

struct FeedbackPrimitive {
    enum Kind { Point, Line, Polygon, Bitmap, PassThrough } kind;
    std::vector<FeedbackVertex> vertices;
    float marker = 0.0f;  // glPassThrough's value for PassThrough
};

// Runs draw with GL_3D_COLOR feedback. Fails the current test (and returns
// what it has) when the buffer overflows.
std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw,
                                               size_t maxFloats = size_t(1) << 23);

// Window y (bottom-up) turned into the kit's top-down pixel y.
float topDownY(float windowY);

std::ostream& operator<<(std::ostream& os, const FeedbackVertex& v);

}  // namespace testsupport
