// Mode9::draw hands its lines to OpenGL from client arrays; what reaches the
// screen must be what the literal immediate-mode form draws: the reference's
// calls, one glBegin(GL_LINES) per stroke and a glColor4f and glVertex2f per
// vertex. Both draw into the same real window in the state a frame of the
// sketch has (blending and line smoothing on), and the whole back buffer is
// read back with glReadPixels and compared byte for byte. Line smoothing and
// blending make every pixel depend on the order the lines come in too.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

#include "app/Mode9.h"
#include "geometry/JPath.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "tests/support/GlWindow.h"
#include "workload/BackBuffer.h"
#include "workload/HeaviestFrame.h"
#include "workload/RibbonReference.h"

namespace {

using ribbonref::Call;

// Opens the window before the members after it are made.
struct GlWindowFirst {
    GlWindowFirst() { testsupport::ensureGlWindow(); }
};

std::deque<JPath> strokesOf(const std::vector<std::vector<JPoint>>& points) {
    std::deque<JPath> strokes;
    for (const std::vector<JPoint>& stroke : points) strokes.push_back(JPath(stroke));
    return strokes;
}

class RibbonPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mode.photo.width, 640) << "data/photos/0.png, run from the repository root";
        ASSERT_EQ(mode.photo.bpp, 32);
    }

    // A cleared frame as the kit and testApp set it up, then draw.
    static std::vector<unsigned char> frameOf(const std::function<void()>& draw) {
        testsupport::useScreenProjection();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ofEnableAlphaBlending();
        glEnable(GL_LINE_SMOOTH);
        ofSetColor(255, 255, 255);
        draw();
        return workload::backBufferRGBA();
    }

    // The reference's calls for the mode's strokes, made in immediate mode.
    void drawLiterally() const {
        const std::vector<Call> calls = ribbonref::frameCalls(
            mode.paths, mode.colorOffsets, ribbonref::Photo{mode.photo.getPixels(), mode.photo.width});
        for (const Call& c : calls) {
            switch (c.kind) {
                case Call::Begin: glBegin(GL_LINES); break;
                case Call::Vertex:
                    glColor4f(c.r, c.g, c.b, c.a);
                    glVertex2f(c.x, c.y);
                    break;
                case Call::End: glEnd(); break;
            }
        }
    }

    GlWindowFirst gl;
    Mode9 mode;
};

TEST_F(RibbonPixels, TheSameAsImmediateModeToTheByte) {
    struct Row {
        const char* note;
        std::deque<JPath> strokes;
        std::deque<int> offsets;
    };
    const Row rows[] = {
        {"the heaviest frame: 4 strokes of 50 points, ribbons folding over each other and wider than the window; "
         "the last stroke's columns wrap",
         workload::worstCaseStrokes(), workload::worstCaseOffsets()},
        {"short strokes, one on the photo's last column (wraps at once), an empty one and a single point",
         strokesOf({{{120, 140}, {180, 200}}, {}, {{400, 90}}, {{300, 300}, {350, 280}, {420, 330}},
                    {{610, 420}, {560, 470}, {500, 455}}}),
         {639, 5, 6, 620, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        mode.paths = row.strokes;
        mode.colorOffsets = row.offsets;
        const std::vector<unsigned char> drawn = frameOf([&] { mode.draw(); });
        const std::vector<unsigned char> literal = frameOf([&] { drawLiterally(); });
        ASSERT_EQ(drawn.size(), literal.size());
        std::size_t lit = 0, differing = 0, first = drawn.size();
        for (std::size_t i = 0; i < drawn.size(); i += 4) {
            if (literal[i] != 0 || literal[i + 1] != 0 || literal[i + 2] != 0) ++lit;
            if (drawn[i] != literal[i] || drawn[i + 1] != literal[i + 1] || drawn[i + 2] != literal[i + 2] ||
                drawn[i + 3] != literal[i + 3]) {
                if (differing++ == 0) first = i / 4;
            }
        }
        EXPECT_GT(lit, drawn.size() / 4 / 100) << "too little drawn to tell the two apart";
        EXPECT_EQ(differing, 0u) << "first at window x " << first % ofGetWidth() << ", y " << first / ofGetWidth();
        std::printf("[ info ] %zu pixels of %zu lit, identical\n", lit, drawn.size() / 4);
    }
}

TEST_F(RibbonPixels, LeavesTheArraysAsFoundAndTheColourAsGlEndWould) {
    // Strokes that draw nothing come last: the colour is still the last
    // drawn vertex's.
    mode.paths = strokesOf({{{100, 100}, {200, 150}, {260, 90}}, {{300, 300}, {340, 360}}, {}, {{400, 400}}});
    mode.colorOffsets = {17, 638, 3, 4};
    const std::vector<Call> calls = ribbonref::frameCalls(
        mode.paths, mode.colorOffsets, ribbonref::Photo{mode.photo.getPixels(), mode.photo.width});
    const Call& last = calls[calls.size() - 2];
    ASSERT_EQ(last.kind, Call::Vertex);

    struct Row {
        const char* note;
        bool vertexArray, colorArray;
    };
    const Row rows[] = {
        {"no array enabled before", false, false},
        {"a vertex array of someone else's enabled before", true, false},
        {"both enabled before", true, true},
    };
    const GLfloat elsewhere[8] = {};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        testsupport::useScreenProjection();
        glVertexPointer(2, GL_FLOAT, 0, elsewhere);
        glColorPointer(4, GL_FLOAT, 0, elsewhere);
        row.vertexArray ? glEnableClientState(GL_VERTEX_ARRAY) : glDisableClientState(GL_VERTEX_ARRAY);
        row.colorArray ? glEnableClientState(GL_COLOR_ARRAY) : glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
        mode.draw();
        EXPECT_EQ(bool(glIsEnabled(GL_VERTEX_ARRAY)), row.vertexArray);
        EXPECT_EQ(bool(glIsEnabled(GL_COLOR_ARRAY)), row.colorArray);
        GLvoid* vertices = nullptr;
        GLvoid* colours = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
        glGetPointerv(GL_COLOR_ARRAY_POINTER, &colours);
        EXPECT_EQ(vertices, elsewhere);
        EXPECT_EQ(colours, elsewhere);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], last.r);
        EXPECT_EQ(colour[1], last.g);
        EXPECT_EQ(colour[2], last.b);
        EXPECT_EQ(colour[3], last.a);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

}  // namespace
