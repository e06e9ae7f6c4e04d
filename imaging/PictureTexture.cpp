// Texture storage, uploads, screen copies and the textured quad.
#include "imaging/PictureTexture.h"

#include <cstdio>

#include "kit/ofAppRunner.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"
#include "kit/ofMath.h"

namespace {

// Asked once per texture, at construction: every later decision follows the
// target chosen then, so the answer cannot change under an allocated texture
// (GLEW only knows the extensions once the kit has opened the window).
GLenum chooseTarget() {
    return GLEW_ARB_texture_rectangle ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
}

bool fitsStorage(int texWidth, int texHeight, int w, int h) {
    if (texWidth < w || texHeight < h) {
        std::puts("image data too big for allocated texture. not uploading... ");
        return false;
    }
    return true;
}

}  // namespace

PictureTexture::PictureTexture()
    : target(chooseTarget()),
      texCoordS(0.0f),
      texCoordT(0.0f),
      texWidth(0),
      texHeight(0),
      width(0),
      height(0),
      textureId(0),
      flipped(false) {}

PictureTexture::PictureTexture(const PictureTexture& other) : PictureTexture() { (void)other; }

PictureTexture& PictureTexture::operator=(const PictureTexture& other) {
    (void)other;
    return *this;
}

PictureTexture::~PictureTexture() { clear(); }

void PictureTexture::clear() {
    if (textureId != 0) {
        glDeleteTextures(1, &textureId);
        textureId = 0;
    }
    width = 0;
    height = 0;
    flipped = false;
}

void PictureTexture::setTexCoords(int w, int h) {
    if (isRectangle()) {
        texCoordS = static_cast<float>(w);
        texCoordT = static_cast<float>(h);
    } else {
        texCoordS = static_cast<float>(static_cast<double>(w) / texWidth);
        texCoordT = static_cast<float>(static_cast<double>(h) / texHeight);
    }
}

void PictureTexture::allocate(int w, int h, int internalFormat) {
    if (isRectangle()) {
        texWidth = w;
        texHeight = h;
        texCoordS = static_cast<float>(w);
        texCoordT = static_cast<float>(h);
    } else {
        texWidth = ofNextPow2(w);
        texHeight = ofNextPow2(h);
        // The whole storage until data says how much of it is image.
        texCoordS = 1.0f;
        texCoordT = 1.0f;
    }

    clear();
    glGenTextures(1, &textureId);
    glEnable(target);
    glBindTexture(target, textureId);
    glTexImage2D(target, 0, internalFormat, texWidth, texHeight, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
    glTexParameterf(target, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(target, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    glTexParameterf(target, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_NEAREST));
    glTexParameterf(target, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_NEAREST));
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glDisable(target);

    width = w;
    height = h;
    flipped = false;
}

void PictureTexture::loadData(unsigned char* data, int w, int h, int pixelFormat) {
    if (!fitsStorage(texWidth, texHeight, w, h)) return;
    width = w;
    height = h;
    setTexCoords(w, h);

    // Rows of any byte length lie back to back in the caller's buffer.
    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(target);
    glBindTexture(target, textureId);
    glTexSubImage2D(target, 0, 0, 0, w, h, static_cast<GLenum>(pixelFormat), GL_UNSIGNED_BYTE, data);
    glDisable(target);
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);

    flipped = false;
}

void PictureTexture::loadScreenData(int x, int y, int w, int h) {
    const int windowHeight = ofGetHeight();
    flipped = true;
    if (!fitsStorage(texWidth, texHeight, w, h)) return;
    width = w;
    setTexCoords(w, h);

    glEnable(target);
    glBindTexture(target, textureId);
    glCopyTexSubImage2D(target, 0, 0, 0, x, windowHeight - y - h, w, h);
    glDisable(target);
}

void PictureTexture::draw(float x, float y, float w, float h) {
    glEnable(target);
    glBindTexture(target, textureId);

    const int wholeW = static_cast<int>(w);
    const int wholeH = static_cast<int>(h);
    int left = 0;
    int right = wholeW;
    int top = flipped ? wholeH : 0;
    int bottom = flipped ? 0 : wholeH;
    if (ofGetRectMode() == OF_RECTMODE_CENTER) {
        // Bottom-up content is turned over here too, or centred screen copies
        // would show upside down.
        left = -wholeW / 2;
        right = wholeW / 2;
        top = (flipped ? wholeH : -wholeH) / 2;
        bottom = (flipped ? -wholeH : wholeH) / 2;
    }

    // A 2D quad stays one texel inside the data at each edge, so that no
    // sample reaches the undefined storage beyond the image.
    double ds = 0.0;
    double dt = 0.0;
    if (target == GL_TEXTURE_2D) {
        ds = 1.0 / texWidth;
        dt = 1.0 / texHeight;
    }
    const float s0 = static_cast<float>(ds);
    const float s1 = static_cast<float>(texCoordS - ds);
    const float t0 = static_cast<float>(dt);
    const float t1 = static_cast<float>(texCoordT - dt);

    glPushMatrix();
    glTranslated(static_cast<double>(x), static_cast<double>(y), 0.0);
    glBegin(GL_QUADS);
        glTexCoord2f(s0, t0);
        glVertex3i(left, top, 0);
        glTexCoord2f(s1, t0);
        glVertex3i(right, top, 0);
        glTexCoord2f(s1, t1);
        glVertex3i(right, bottom, 0);
        glTexCoord2f(s0, t1);
        glVertex3i(left, bottom, 0);
    glEnd();
    glPopMatrix();
    glDisable(target);
}

void PictureTexture::draw(float x, float y) {
    draw(x, y, static_cast<float>(width), static_cast<float>(height));
}
