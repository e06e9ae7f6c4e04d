/*
 * Runs a draw in OpenGL feedback mode and parses the flat float buffer it fills into primitives.
 * Each record is a token followed by GL_3D_COLOR vertices of seven floats, with a vertex count
 * first for polygons and one value for pass-through markers. captureFeedback opens the shared
 * window before touching GL. Leaving feedback mode reports how many floats were written, or a
 * negative count on overflow.
 */
#include "tests/support/Feedback.h"

#include <gtest/gtest.h>

#include "kit/ofAppRunner.h"
#include "tests/support/GlWindow.h"

namespace testsupport {

namespace {

// Consumes seven floats from index i in the GL_3D_COLOR order, leaving i just past them.
FeedbackVertex readVertex(const std::vector<GLfloat>& b, size_t& i) {
    FeedbackVertex v;
    v.x = b[i++];
    v.y = b[i++];
    v.z = b[i++];
    v.r = b[i++];
    v.g = b[i++];
    v.b = b[i++];
    v.a = b[i++];
    return v;
}

}  // namespace

std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw, size_t maxFloats) {
    ensureGlWindow();
    std::vector<GLfloat> buffer(maxFloats);
    // The buffer has to be set before glRenderMode switches to GL_FEEDBACK, so these two calls
    // keep this order.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<FeedbackPrimitive> out;
    if (used < 0) {
        ADD_FAILURE() << "feedback buffer of " << maxFloats << " floats overflowed";
        return out;
    }
    size_t i = 0;
    const size_t end = static_cast<size_t>(used);
    while (i < end) {
        // Tokens are stored as floats and are cast back to compare with the GL token values.
        const GLint token = static_cast<GLint>(buffer[i++]);
        FeedbackPrimitive p;
        switch (token) {
            case GL_POINT_TOKEN:
                p.kind = FeedbackPrimitive::Point;
                p.vertices.push_back(readVertex(buffer, i));
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                p.kind = FeedbackPrimitive::Line;
                p.vertices.push_back(readVertex(buffer, i));
                p.vertices.push_back(readVertex(buffer, i));
                break;
            case GL_POLYGON_TOKEN: {
                p.kind = FeedbackPrimitive::Polygon;
                // A polygon carries its vertex count before its vertices; for example, a triangle
                // is token, 3, then 21 floats.
                const int count = static_cast<int>(buffer[i++]);
                for (int k = 0; k < count; ++k) p.vertices.push_back(readVertex(buffer, i));
                break;
            }
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                p.kind = FeedbackPrimitive::Bitmap;
                p.vertices.push_back(readVertex(buffer, i));
                break;
            case GL_PASS_THROUGH_TOKEN:
                p.kind = FeedbackPrimitive::PassThrough;
                p.marker = buffer[i++];
                break;
            // After an unknown token the record length cannot be known, so parsing stops with what
            // was read.
            default:
                ADD_FAILURE() << "unknown feedback token " << token;
                return out;
        }
        out.push_back(std::move(p));
    }
    return out;
}

// For example, in a 600-pixel-high window, window y 600 (the top edge) becomes 0.
float topDownY(float windowY) { return static_cast<float>(ofGetHeight()) - windowY; }

std::ostream& operator<<(std::ostream& os, const FeedbackVertex& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << " | " << v.r << ", " << v.g << ", " << v.b
              << ", " << v.a << ")";
}

}  // namespace testsupport
