// Drawing state, the kit's shapes and the screen projection.
#include "kit/ofGraphics.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "kit/detail/ofLoopState.h"
#include "kit/ofConstants.h"

namespace {

struct GraphicsState {
    ofColorf background{0.0f, 0.0f, 0.0f, 1.0f};
    bool fill = true;
    bool smoothing = false;
    int rectMode = OF_RECTMODE_CORNER;
    std::vector<std::array<double, 3>> shape;
};

GraphicsState& graphics() {
    static GraphicsState state;
    return state;
}

constexpr int kCircleSegments = 32;
constexpr double kPi = 3.14159265358979323846;

// Outlines are smoothed while the kit's smoothing is on; the caller's
// GL_LINE_SMOOTH setting is put back afterwards.
class OutlineSmoothing {
public:
    OutlineSmoothing() : wasOn_(glIsEnabled(GL_LINE_SMOOTH)) {
        if (graphics().smoothing) glEnable(GL_LINE_SMOOTH);
    }
    ~OutlineSmoothing() {
        if (!wasOn_) glDisable(GL_LINE_SMOOTH);
    }
    OutlineSmoothing(const OutlineSmoothing&) = delete;
    OutlineSmoothing& operator=(const OutlineSmoothing&) = delete;

private:
    GLboolean wasOn_;
};

}  // namespace

void ofBackground(int r, int g, int b) {
    graphics().background = {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

ofColorf ofGetBackground() { return graphics().background; }

void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

void ofSetColor(int r, int g, int b, int a) {
    glColor4f(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void ofEnableAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ofDisableAlphaBlending() { glDisable(GL_BLEND); }

void ofEnableSmoothing() { graphics().smoothing = true; }

void ofDisableSmoothing() { graphics().smoothing = false; }

bool ofGetSmoothing() { return graphics().smoothing; }

void ofFill() { graphics().fill = true; }

void ofNoFill() { graphics().fill = false; }

bool ofGetFill() { return graphics().fill; }

void ofSetRectMode(int mode) { graphics().rectMode = mode; }

int ofGetRectMode() { return graphics().rectMode; }

void ofCircle(float x, float y, float radius) {
    if (graphics().fill) {
        glBegin(GL_TRIANGLE_FAN);
            glVertex2f(x, y);
            for (int i = 0; i <= kCircleSegments; ++i) {
                const double a = 2.0 * kPi * i / kCircleSegments;
                glVertex2f(static_cast<float>(x + radius * std::cos(a)),
                           static_cast<float>(y + radius * std::sin(a)));
            }
        glEnd();
        return;
    }
    OutlineSmoothing smooth;
    glBegin(GL_LINE_LOOP);
        for (int i = 0; i < kCircleSegments; ++i) {
            const double a = 2.0 * kPi * i / kCircleSegments;
            glVertex2f(static_cast<float>(x + radius * std::cos(a)),
                       static_cast<float>(y + radius * std::sin(a)));
        }
    glEnd();
}

void ofBeginShape() { graphics().shape.clear(); }

void ofVertex(float x, float y) { graphics().shape.push_back({x, y, 0.0}); }

namespace {

void GLAPIENTRY tessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY tessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
void GLAPIENTRY tessEnd() { glEnd(); }

// New vertices made where edges cross live until the shape is drawn.
std::deque<std::array<double, 3>>& combined() {
    static std::deque<std::array<double, 3>> points;
    return points;
}

void GLAPIENTRY tessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out) {
    combined().push_back({coords[0], coords[1], coords[2]});
    *out = combined().back().data();
}

void fillShape(std::vector<std::array<double, 3>>& shape) {
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr) return;
    using Callback = void(GLAPIENTRY*)();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(tessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<Callback>(tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<Callback>(tessCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (auto& v : shape) gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    combined().clear();
}

// GLU's tessellator dereferences a null pointer on some outlines that hold a
// NaN or an infinity; such a shape has no area to fill anyway.
bool allFinite(const std::vector<std::array<double, 3>>& shape) {
    for (const auto& v : shape) {
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
    }
    return true;
}

}  // namespace

void ofEndShape(bool close) {
    std::vector<std::array<double, 3>>& shape = graphics().shape;
    if (graphics().fill) {
        if (shape.size() >= 3 && allFinite(shape)) fillShape(shape);
    } else {
        OutlineSmoothing smooth;
        glBegin(close ? GL_LINE_LOOP : GL_LINE_STRIP);
            for (const auto& v : shape) glVertex2d(v[0], v[1]);
        glEnd();
    }
    shape.clear();
}

void ofSetupScreen() {
    // The loop keeps the window's size; reading it there keeps the drawing
    // state from calling back into the window functions.
    const double w = kit::loop().width;
    const double h = kit::loop().height;
    // A 60 degree field of view, with the eye where the z = 0 plane fills the
    // viewport exactly.
    const double halfFov = 30.0 * kPi / 180.0;
    const double eyeZ = (h / 2.0) / std::tan(halfFov);
    const double nearZ = eyeZ / 10.0;
    const double farZ = eyeZ * 10.0;
    const double top = nearZ * std::tan(halfFov);
    const double right = top * (w / (h > 0.0 ? h : 1.0));

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, nearZ, farZ);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Eye at the screen's centre; y flipped so that it grows downwards.
    glTranslated(0.0, 0.0, -eyeZ);
    glScaled(1.0, -1.0, 1.0);
    glTranslated(-w / 2.0, -h / 2.0, 0.0);
}
