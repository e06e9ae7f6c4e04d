// One OpenGL texture holding one image, uploaded from memory or copied from the
// window, drawn as one textured quad in the kit's pixel coordinates (origin top
// left, y down) and rectangle mode. Rectangle textures when the context has
// GL_ARB_texture_rectangle, otherwise 2D textures with power-of-two storage.
// Needs the kit's window (GLEW initialised) and its context current for every
// call, the destructor included.
#pragma once

#include <GL/glew.h>

class PictureTexture {
public:
    // The target is chosen here, once: construct with the context current.
    PictureTexture();
    // A copy is a new empty texture: texture names are never shared.
    PictureTexture(const PictureTexture& other);
    // Changes nothing, so no texture name is shared or lost.
    PictureTexture& operator=(const PictureTexture& other);
    ~PictureTexture();

    // Deletes the texture, if any; the image sizes become 0. The storage sizes
    // and texture coordinates keep their values.
    void clear();

    // New storage for a w x h image (exactly w x h for a rectangle texture,
    // each side rounded up to a power of two for a 2D one), content undefined.
    // The previous texture is deleted. Leaves GL_MODULATE as the texture
    // environment mode of the current unit.
    void allocate(int w, int h, int internalFormat);

    // Uploads w x h unsigned-byte pixels, rows back to back, into the storage
    // from its corner. The first row shows along the quad's top edge. Data
    // larger than the storage is refused with a console line.
    void loadData(unsigned char* data, int w, int h, int pixelFormat);

    // Copies the w x h window rectangle whose top-left corner is (x, y) in kit
    // coordinates into the storage; it then draws upright. Only the width is
    // taken as the image width: the height stays the allocated one.
    void loadScreenData(int x, int y, int w, int h);

    // The quad spans w x h from (x, y), or is centred on (x, y) in the kit's
    // centre mode (sizes truncated to whole pixels, halves rounded toward
    // zero); flipped content is turned over in both modes. A 2D texture leaves
    // one texel out at each edge. Tinted by the current colour.
    void draw(float x, float y, float w, float h);
    void draw(float x, float y);

    GLenum target;
    float texCoordS;  // right edge of the data: texels (rectangle) or a fraction of texWidth (2D)
    float texCoordT;  // far edge of the data, in the same units
    int texWidth;     // storage size
    int texHeight;
    int width;        // the image held: the default drawing size
    int height;
    GLuint textureId;  // 0: none
    bool flipped;      // content rows run bottom-up (a window copy): drawn turned over

private:
    bool isRectangle() const { return target == GL_TEXTURE_RECTANGLE_ARB; }
    void setTexCoords(int w, int h);
};
