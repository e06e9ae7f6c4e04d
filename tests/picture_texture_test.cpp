// PictureTexture on real Mesa OpenGL: storage sizes and texture coordinates for
// the target the context offers, the refusal of data larger than the storage,
// the quad's corners in both rectangle modes with their texture coordinates
// (the 2D inset), what the texels look like on screen, screen copies shown
// upright, and copies that never share a texture name.
//
// ctest runs this file twice: as Mesa reports its extensions (rectangle
// textures), and with MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_rectangle (2D
// textures with power-of-two storage). Each run checks the target it must get.
#include "imaging/PictureTexture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kit/ofAppRunner.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"

namespace {

// The exact text a refused upload prints to standard output, trailing space and newline included;
// the tests compare captured output with it byte for byte.
const char* const kRefusal = "image data too big for allocated texture. not uploading... \n";

// True only when the override variable exists and switches the rectangle extension off; an unset
// variable or any other override means the rectangle run.
bool rectangleSwitchedOff() {
    const char* overrides = std::getenv("MESA_EXTENSION_OVERRIDE");
    return overrides != nullptr && std::strstr(overrides, "-GL_ARB_texture_rectangle") != nullptr;
}

// What one target must give for a 300 x 200 image.
struct TargetCase {
    const char* name;
    GLenum target;
    // The storage OpenGL is asked for: the image size itself for rectangles, and for 2D the powers
    // of two that hold it (300 x 200 needs 512 x 256).
    int storageW, storageH;
    float sAllocated, tAllocated;  // after allocate
    float sLoaded, tLoaded;        // after loading 300 x 200
    float s0, s1, t0, t1;          // what draw sends
};

// Index 0 is the rectangle case and index 1 the 2D case, the order currentTarget relies on. For
// 2D, 300 / 512 = 0.5859375 and 200 / 256 = 0.78125; draw moves each edge in by one texel, so s
// runs from 1/512 to 0.5859375 - 1/512. After allocate alone, 2D coordinates are 1.0, the whole
// storage.
const TargetCase kTargets[] = {
    // Texel units, every texel shown.
    {"rectangle", GL_TEXTURE_RECTANGLE_ARB, 300, 200, 300.0f, 200.0f, 300.0f, 200.0f, 0.0f, 300.0f, 0.0f, 200.0f},
    // Power-of-two storage, fractions of it, one texel left out at each edge.
    {"2D", GL_TEXTURE_2D, 512, 256, 1.0f, 1.0f, 0.5859375f, 0.78125f, 1.0f / 512, 0.5859375f - 1.0f / 512,
     1.0f / 256, 0.78125f - 1.0f / 256},
};

const TargetCase& currentTarget() {
    return rectangleSwitchedOff() ? kTargets[1] : kTargets[0];
}

// Window coordinates as feedback reports them, with y counted from the bottom; the tests turn a
// kit y into H - y to compare.
struct TexturedVertex {
    float x, y;  // window coordinates, y up
    float s, t;
};

// The vertices of every polygon drawn, with their texture coordinates
// (GL_3D_COLOR_TEXTURE feedback: position, RGBA colour, STRQ).
std::vector<TexturedVertex> texturedFeedback(const std::function<void()>& draw) {
    // Room for 16384 floats. If drawing emits more, glRenderMode returns a negative count, the
    // loop below never runs, and the caller's size check fails.
    std::vector<GLfloat> buffer(1 << 14);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<TexturedVertex> out;
    // In RGBA mode each GL_3D_COLOR_TEXTURE vertex takes 11 floats: x, y, z, four colour values,
    // then s, t, r, q. So s is at offset 7 and t at offset 8. Any token other than a polygon stops
    // parsing with a failure and returns the vertices read so far.
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            return out;
        }
        const int count = static_cast<int>(buffer[i++]);
        for (int k = 0; k < count; ++k, i += 11) {
            out.push_back({buffer[i], buffer[i + 1], buffer[i + 7], buffer[i + 8]});
        }
    }
    return out;
}

// The texture coordinates seen at a window position; fails when no vertex is there.
::testing::AssertionResult hasVertex(const std::vector<TexturedVertex>& vs, float x, float y, float s, float t) {
    for (const TexturedVertex& v : vs) {
        if (std::abs(v.x - x) <= 0.01f && std::abs(v.y - y) <= 0.01f) {
            if (v.s == s && v.t == t) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") texture coordinates (" << v.s
                                                 << ", " << v.t << "), expected (" << s << ", " << t << ")";
        }
    }
    return ::testing::AssertionFailure() << "no vertex at (" << x << ", " << y << ")";
}

// Integer channels, so that gtest failure messages show numbers instead of raw characters.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The back buffer's pixel at kit coordinates (x, y).
Rgb pixelAt(int x, int y) {
    const std::array<unsigned char, 3> rgb = testsupport::screenRgb(x, y);
    return {rgb[0], rgb[1], rgb[2]};
}

void fillRect(int x, int y, int w, int h, Rgb c) { testsupport::fillRect(x, y, w, h, c.r, c.g, c.b); }

// Returns everything the call printed to standard output, which is how the refusal message is
// observed.
std::string captured(const std::function<void()>& call) {
    ::testing::internal::CaptureStdout();
    call();
    return ::testing::internal::GetCapturedStdout();
}

class PictureTextureTest : public ::testing::Test {
protected:
    // Each test starts from the same state: a screen projection, corner mode, no blending, a black
    // colour buffer and a white current colour.
    void SetUp() override {
        testsupport::useScreenProjection();
        ofSetRectMode(OF_RECTMODE_CORNER);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // White matters because the texture environment is set to modulate, and white leaves texel
        // colours exactly as uploaded, which the pixel tests compare without tolerance.
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        // Corner mode is restored for the next test. A GL error left behind by any call fails the
        // test that caused it.
        ofSetRectMode(OF_RECTMODE_CORNER);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_F(PictureTextureTest, TargetFollowsTheExtensionAtEveryCall) {
    const TargetCase& expected = currentTarget();
    // Guards the run itself: if the environment override never reached Mesa, both ctest runs would
    // test the same target.
    EXPECT_EQ(bool(GLEW_ARB_texture_rectangle), !rectangleSwitchedOff())
        << "the override did not reach Mesa, so this run does not test the target it is named for";
    PictureTexture texture;
    EXPECT_EQ(texture.target, expected.target) << expected.name;
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_FALSE(texture.flipped);
}

TEST_F(PictureTextureTest, StorageAndCoordinatesFor300x200) {
    const TargetCase& expected = currentTarget();
    SCOPED_TRACE(expected.name);
    PictureTexture texture;
    texture.allocate(300, 200, GL_RGB);
    EXPECT_EQ(texture.texWidth, expected.storageW);
    EXPECT_EQ(texture.texHeight, expected.storageH);
    // Right after allocate, these are the values from sAllocated and tAllocated: 300 and 200 for
    // rectangles, and 1.0 for 2D.
    EXPECT_EQ(texture.texCoordS, expected.sAllocated);
    EXPECT_EQ(texture.texCoordT, expected.tAllocated);
    EXPECT_EQ(texture.width, 300);
    EXPECT_EQ(texture.height, 200);
    EXPECT_NE(texture.textureId, 0u);

    // The storage OpenGL really made.
    GLint w = 0, h = 0;
    // Asks OpenGL for the storage it actually created, rather than trusting the object's own
    // fields.
    glBindTexture(expected.target, texture.textureId);
    glGetTexLevelParameteriv(expected.target, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(expected.target, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, expected.storageW);
    EXPECT_EQ(h, expected.storageH);

    std::vector<unsigned char> data(300 * 200 * 3, 7);
    // An image that exactly fills the allocation must upload silently. For 2D the coordinates then
    // shrink to the loaded part of the storage.
    EXPECT_EQ(captured([&] { texture.loadData(data.data(), 300, 200, GL_RGB); }), "");
    EXPECT_EQ(texture.texCoordS, expected.sLoaded);
    EXPECT_EQ(texture.texCoordT, expected.tLoaded);
    EXPECT_FALSE(glIsEnabled(expected.target)) << "every call leaves its target disabled";
}

TEST_F(PictureTextureTest, AllocateSetsNearestClampAndModulate) {
    const TargetCase& expected = currentTarget();
    // Set before allocate so that reading MODULATE afterwards shows that allocate set it, not that
    // it was the default.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    PictureTexture texture;
    texture.allocate(16, 8, GL_RGBA);
    glBindTexture(expected.target, texture.textureId);
    const struct {
        GLenum parameter;
        GLint value;
        const char* note;
    } rows[] = {
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE, "no wrapping into the opposite edge"},
        {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE, "no wrapping into the opposite edge"},
        {GL_TEXTURE_MAG_FILTER, GL_NEAREST, "no smoothing between texels"},
        {GL_TEXTURE_MIN_FILTER, GL_NEAREST, "no mipmaps, which are never made"},
    };
    for (const auto& row : rows) {
        GLint value = 0;
        glGetTexParameteriv(expected.target, row.parameter, &value);
        EXPECT_EQ(value, row.value) << row.note;
    }
    GLint internal = 0;
    glGetTexLevelParameteriv(expected.target, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    // The internal format is the format that was passed to allocate.
    EXPECT_EQ(internal, GL_RGBA);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE) << "the current colour must tint the image";
    EXPECT_FALSE(glIsEnabled(expected.target));
}

TEST_F(PictureTextureTest, DataLargerThanTheStorageIsRefused) {
    const TargetCase& expected = currentTarget();
    const bool rectangle = expected.target == GL_TEXTURE_RECTANGLE_ARB;
    // The limit is the storage, not the allocated image. In 2D, 301 x 200 still fits in 512 x 256;
    // with rectangles the storage is exactly 300 x 200, so it does not.
    const struct {
        int w, h;
        bool fitsRectangle, fits2D;
        const char* note;
    } rows[] = {
        {300, 200, true, true, "exactly the image allocated"},
        {301, 200, false, true, "one column more: only the power-of-two storage has room"},
        {300, 201, false, true, "one row more"},
        {512, 256, false, true, "the whole 2D storage"},
        {513, 200, false, false, "wider than any storage"},
        {300, 257, false, false, "taller than any storage"},
        {0, 0, true, true, "nothing to upload is no error"},
    };
    // One buffer large enough for the largest row, 513 x 200 x 3 bytes.
    std::vector<unsigned char> data(600 * 300 * 3, 9);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(expected.name) + ": " + row.note);
        PictureTexture texture;
        texture.allocate(300, 200, GL_RGB);
        // Kept so that a refused upload can be shown to leave the coordinates untouched.
        const float s = texture.texCoordS;
        const float t = texture.texCoordT;
        const bool fits = rectangle ? row.fitsRectangle : row.fits2D;
        const std::string out = captured([&] { texture.loadData(data.data(), row.w, row.h, GL_RGB); });
        if (fits) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(texture.width, row.w);
            EXPECT_EQ(texture.height, row.h);
        } else {
            EXPECT_EQ(out, kRefusal);
            EXPECT_EQ(texture.width, 300) << "a refused upload changes nothing";
            EXPECT_EQ(texture.height, 200);
            EXPECT_EQ(texture.texCoordS, s);
            EXPECT_EQ(texture.texCoordT, t);
        }

        // A refused screen copy still marks the content as from the window.
        texture.allocate(300, 200, GL_RGB);
        const std::string screenOut = captured([&] { texture.loadScreenData(0, 0, row.w, row.h); });
        EXPECT_EQ(screenOut, fits ? "" : kRefusal);
        // Flipped is set whether or not the copy is accepted. Only the width is checked
        // afterwards: as ScreenCopyOfAnotherHeightKeepsTheAllocatedOne shows, a copy does not
        // change the height.
        EXPECT_TRUE(texture.flipped);
        EXPECT_EQ(texture.width, fits ? row.w : 300);
    }
}

TEST_F(PictureTextureTest, LoadBeforeAllocateIsRefused) {
    PictureTexture texture;
    unsigned char pixel[3] = {1, 2, 3};
    // With no storage, even a 1 x 1 image is too big; the refusal is printed and no texture name
    // is created.
    EXPECT_EQ(captured([&] { texture.loadData(pixel, 1, 1, GL_RGB); }), kRefusal);
    EXPECT_EQ(texture.textureId, 0u);
}

TEST_F(PictureTextureTest, UploadReadsRowsBackToBackAndRestoresTheAlignment) {
    const TargetCase& expected = currentTarget();
    // 3 x 2 RGB: 9-byte rows, which the default 4-byte alignment would misread.
    unsigned char data[18];
    for (int i = 0; i < 18; ++i) data[i] = static_cast<unsigned char>(10 * i + 5);
    PictureTexture texture;
    texture.allocate(3, 2, GL_RGB);
    // An unusual value, 8, shows that loadData puts the caller's own alignment back rather than
    // resetting it to the default 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    texture.loadData(data, 3, 2, GL_RGB);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8) << "the caller's unpack alignment comes back";
    // Back to the default so that later tests are not affected.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    // Sized for the whole storage, which may be larger than 3 x 2 when the target is 2D.
    std::vector<unsigned char> stored(static_cast<size_t>(texture.texWidth) * texture.texHeight * 3);
    glBindTexture(expected.target, texture.textureId);
    // With a pack alignment of 1, read-back rows are exactly texWidth * 3 bytes apart, the stride
    // the indexing below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(expected.target, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int row = 0; row < 2; ++row) {
        for (int byte = 0; byte < 9; ++byte) {
            EXPECT_EQ(stored[static_cast<size_t>(row) * texture.texWidth * 3 + byte], data[row * 9 + byte])
                << "row " << row << " byte " << byte;
        }
    }
}

TEST_F(PictureTextureTest, QuadCornersAndTextureCoordinates) {
    const TargetCase& expected = currentTarget();
    SCOPED_TRACE(expected.name);
    PictureTexture texture;
    texture.allocate(300, 200, GL_RGB);
    std::vector<unsigned char> data(300 * 200 * 3, 0);
    texture.loadData(data.data(), 300, 200, GL_RGB);

    // Every row spans (10, 20) to (310, 220) in kit coordinates.
    const struct {
        int mode;
        bool flipped;
        float x, y;
        bool firstRowOnTop;
        const char* note;
    } rows[] = {
        {OF_RECTMODE_CORNER, false, 10, 20, true, "data: the first row along the top edge"},
        {OF_RECTMODE_CORNER, true, 10, 20, false, "window copy: its first row is the bottom one"},
        {OF_RECTMODE_CENTER, false, 160, 120, true, "centred, the same way up"},
        {OF_RECTMODE_CENTER, true, 160, 120, false, "centred window copy turned over as well"},
    };
    // The feedback y of kit y = 20 is H - 20, since feedback counts from the bottom of the window.
    const float H = static_cast<float>(ofGetHeight());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        ofSetRectMode(row.mode);
        // Set directly, so that both orientations are tested without a screen copy.
        texture.flipped = row.flipped;
        const auto vs = texturedFeedback([&] { texture.draw(row.x, row.y); });
        ASSERT_GE(vs.size(), 4u);
        const float top = row.firstRowOnTop ? expected.t0 : expected.t1;
        const float bottom = row.firstRowOnTop ? expected.t1 : expected.t0;
        EXPECT_TRUE(hasVertex(vs, 10, H - 20, expected.s0, top));
        EXPECT_TRUE(hasVertex(vs, 310, H - 20, expected.s1, top));
        EXPECT_TRUE(hasVertex(vs, 310, H - 220, expected.s1, bottom));
        EXPECT_TRUE(hasVertex(vs, 10, H - 220, expected.s0, bottom));
    }
}

TEST_F(PictureTextureTest, CornersInCornerAndCentreMode) {
    PictureTexture texture;
    texture.allocate(128, 64, GL_RGB);
    const struct {
        int mode;
        bool flipped;
        float x, y, w, h;
        float left, right, top, bottom;  // kit coordinates
        const char* note;
    } rows[] = {
        {OF_RECTMODE_CORNER, false, 200, 150, 101.7f, 51, 200, 301, 150, 201, "sizes truncated to 101 x 51"},
        {OF_RECTMODE_CENTER, false, 200, 150, 101.7f, 51, 150, 250, 125, 175,
         "halves rounded toward zero: 100 x 50, a pixel short of corner mode"},
        {OF_RECTMODE_CENTER, true, 200, 150, 101.7f, 51, 150, 250, 125, 175, "turned over, the same place"},
        {OF_RECTMODE_CENTER, false, 200, 150, -101.7f, 51, 250, 150, 125, 175, "a negative width mirrors"},
        {OF_RECTMODE_CORNER, false, 200.75f, 150.25f, 10, 10, 200.75f, 210.75f, 150.25f, 160.25f,
         "the position itself is not truncated"},
    };
    const float H = static_cast<float>(ofGetHeight());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        ofSetRectMode(row.mode);
        texture.flipped = row.flipped;
        // Only positions are checked here, so the texture needs no data.
        const auto prims = testsupport::captureFeedback([&] { texture.draw(row.x, row.y, row.w, row.h); });
        // A bounding box over all vertices, so the result does not depend on vertex order or on
        // how the quad is split.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        size_t count = 0;
        for (const auto& p : prims) {
            ASSERT_EQ(p.kind, testsupport::FeedbackPrimitive::Polygon);
            for (const auto& v : p.vertices) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                // Converted to kit y, which runs downward, so that minY is the top edge.
                minY = std::min(minY, H - v.y);
                maxY = std::max(maxY, H - v.y);
                ++count;
            }
        }
        ASSERT_GE(count, 4u);
        EXPECT_NEAR(minX, std::min(row.left, row.right), 0.01);
        EXPECT_NEAR(maxX, std::max(row.left, row.right), 0.01);
        EXPECT_NEAR(minY, row.top, 0.01);
        EXPECT_NEAR(maxY, row.bottom, 0.01);
    }
}

TEST_F(PictureTextureTest, TexelsOnScreenShowTheInset) {
    const TargetCase& expected = currentTarget();
    const bool rectangle = expected.target == GL_TEXTURE_RECTANGLE_ARB;
    // 4 x 4 texels, red by column and green by row; 2D storage is 4 x 4 too.
    unsigned char data[4 * 4 * 3];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            unsigned char* p = data + (row * 4 + col) * 3;
            // The values 40, 100, 160 and 220 let each on-screen pixel name its column (red) and
            // its row (green).
            p[0] = static_cast<unsigned char>(40 + 60 * col);
            p[1] = static_cast<unsigned char>(40 + 60 * row);
            p[2] = 0;
        }
    }
    PictureTexture texture;
    texture.allocate(4, 4, GL_RGB);
    texture.loadData(data, 4, 4, GL_RGB);
    // Corner mode from SetUp: a 4 x 4 quad from (100, 100).
    texture.draw(100, 100);

    // Rectangle: every texel once. 2D: s from 1/4 to 3/4 over four pixels, so
    // the outer texels never show and the inner two show twice.
    const int rectangleTexel[4] = {0, 1, 2, 3};
    // Nearest filtering at pixel centres: pixel i maps to s = 0.25 + 0.5 * (i + 0.5) / 4, which
    // gives 0.3125, 0.4375, 0.5625 and 0.6875, or texels 1.25, 1.75, 2.25 and 2.75. So texels 1,
    // 1, 2, 2 are shown.
    const int insetTexel[4] = {1, 1, 2, 2};
    const int* texel = rectangle ? rectangleTexel : insetTexel;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const Rgb want{40 + 60 * texel[i], 40 + 60 * texel[j], 0};
            EXPECT_EQ(pixelAt(100 + i, 100 + j), want) << expected.name << " pixel " << i << ", " << j
                                                        << " (data row 0 shows at the top)";
        }
    }
}

TEST_F(PictureTextureTest, ScreenCopyShowsUprightInBothModes) {
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};
    // Red fills kit rows 50..69 and blue rows 70..89, so the copy's upper half is red.
    fillRect(50, 50, 40, 20, red);
    fillRect(50, 70, 40, 20, blue);

    PictureTexture texture;
    texture.allocate(40, 40, GL_RGB);
    texture.loadScreenData(50, 50, 40, 40);
    EXPECT_TRUE(texture.flipped);
    // Cleared so that only the drawn copy can produce the colours checked below.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);

    const struct {
        int mode;
        float x, y;  // the drawn quad's top-left corner follows from these
        int left, top;
        Rgb topColour, bottomColour;
        const char* note;
    } rows[] = {
        {OF_RECTMODE_CORNER, 300, 300, 300, 300, red, blue, "window rows bottom-up, quad flipped back"},
        {OF_RECTMODE_CENTER, 520, 320, 500, 300, red, blue, "centred: turned over too"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        ofSetRectMode(row.mode);
        texture.draw(row.x, row.y);
        // Rows clear of the 2D inset and of the boundary between the colours.
        EXPECT_EQ(pixelAt(row.left + 20, row.top + 5), row.topColour);
        EXPECT_EQ(pixelAt(row.left + 20, row.top + 34), row.bottomColour);
    }
}

TEST_F(PictureTextureTest, ScreenCopyOfAnotherHeightKeepsTheAllocatedOne) {
    const TargetCase& expected = currentTarget();
    PictureTexture texture;
    texture.allocate(40, 40, GL_RGB);
    texture.loadScreenData(0, 0, 30, 20);
    EXPECT_EQ(texture.width, 30) << "the width comes from the copy";
    EXPECT_EQ(texture.height, 40) << "the height stays the allocated one";
    const bool rectangle = expected.target == GL_TEXTURE_RECTANGLE_ARB;
    // In 2D, 40 x 40 is stored as 64 x 64, so a 30 x 20 copy gives 30 / 64 and 20 / 64.
    EXPECT_EQ(texture.texCoordS, rectangle ? 30.0f : 30.0f / 64);
    EXPECT_EQ(texture.texCoordT, rectangle ? 20.0f : 20.0f / 64) << "coordinates follow the copied height";
}

TEST_F(PictureTextureTest, CopiesNeverShareATextureName) {
    PictureTexture original;
    original.allocate(8, 8, GL_RGB);
    const GLuint name = original.textureId;
    ASSERT_NE(name, 0u);
    {
        // A copy starts without a texture name, so destroying it cannot delete the original's
        // texture.
        PictureTexture copy(original);
        EXPECT_EQ(copy.textureId, 0u);
        EXPECT_EQ(copy.target, original.target);
        EXPECT_FALSE(copy.flipped);
    }
    EXPECT_TRUE(glIsTexture(name)) << "destroying the copy deleted the original's texture";

    PictureTexture other;
    other.allocate(4, 4, GL_RGB);
    const GLuint otherName = other.textureId;
    // Assignment leaves the target object as it was: its own name and its own 4 x 4 size.
    other = original;
    EXPECT_EQ(other.textureId, otherName) << "assignment changes nothing";
    EXPECT_EQ(other.width, 4);
    EXPECT_EQ(original.textureId, name);
    // Self-assignment must also leave the name and the texture alive.
    other = other;
    EXPECT_EQ(other.textureId, otherName);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_TRUE(glIsTexture(otherName));
}

TEST_F(PictureTextureTest, ClearDeletesTheTextureOnce) {
    PictureTexture texture;
    texture.allocate(8, 8, GL_RGB);
    // Set so that clear can be shown to reset it.
    texture.flipped = true;
    const GLuint name = texture.textureId;
    texture.clear();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    EXPECT_FALSE(texture.flipped);

    // OpenGL hands the freed name out again; a second clear must not delete it.
    PictureTexture next;
    next.allocate(8, 8, GL_RGB);
    // Clear sets textureId to 0, so a second clear has no name to delete; next probably holds the
    // freed name again.
    texture.clear();
    EXPECT_TRUE(glIsTexture(next.textureId));

    // A new allocation deletes the previous texture.
    const GLuint before = next.textureId;
    next.allocate(16, 16, GL_RGB);
    EXPECT_NE(next.textureId, 0u);
    // If OpenGL reused the same name for the new texture, deleting the old one cannot be observed,
    // so the check applies only when the names differ.
    if (next.textureId != before) {
        EXPECT_FALSE(glIsTexture(before));
    }
}

}  // namespace
