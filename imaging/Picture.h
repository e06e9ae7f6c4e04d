// An image held as a FreeImage bitmap, with a plain byte copy of its pixels for
// the program to read and, unless told otherwise, a texture of its own to draw
// it with. Files are read from and written to the kit's data folder.
//
// Every operation that changes the bitmap ends with update(), which brings the
// sizes, type, pixel copy and texture back in line with it; allocate() and a
// failed loadImage() leave them out of step until the next refresh. Operations
// that refresh, and draw(), make OpenGL calls through the texture, and
// grabScreen() reads the window: run them with the kit's window open and its
// context current. After setUseTexture(false) only grabScreen() touches OpenGL,
// until something clears the Picture.
//
// Orientation: the bitmap is held flipped vertically with respect to FreeImage's
// files, and the pixel copy holds the picture's bottom row first; draw() shows
// the picture upright.
#pragma once

#include <string>

#include "imaging/PictureTexture.h"

struct FIBITMAP;

// Image type codes: 0 grey (8 bits per pixel), 1 colour (24), 2 colour with
// alpha (32), 3 no image.
class Picture {
public:
    Picture();
    // Only the bitmap is copied; the copy makes its own pixel copy and texture
    // and uses its texture whatever the source did.
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    // Back to the empty image; the texture is used again.
    void clear();

    // Replaces the bitmap by an empty w x h one of the type's depth (8, 24 or
    // 32 bits for types 0, 1, 2; 24 for any other). Nothing else changes until a refresh.
    void allocate(int w, int h, int type);

    // Exchanges bytes 0 and 2 of every pixel of the pixel copy (pixels 4 bytes
    // apart when four is true, else 3), never past the copy's end.
    void swapRedBlue(bool four);

    // Grey, red-green-blue or red-green-blue-alpha bytes, rows back to back,
    // bottom row first; null when there is no bitmap. Valid until the next
    // refresh, clear or destruction.
    unsigned char* getPixels();

    // Converts to type 0, 1 or 2; a failed conversion keeps the old bitmap.
    // Then refreshes.
    void setImageType(int type);

    // The refresh. Palette images and depths other than 8, 24 and 32 bits are
    // converted to 24 bits first; a bitmap that cannot be converted clears the
    // Picture.
    void update();

    // Bicubic rescale; a failed one keeps the old bitmap. Then refreshes.
    void resize(int w, int h);

    // Builds the image from w x h pixels of the caller's buffer (rows back to
    // back in getPixels' order, bottom row first; grey for any type but 1 and 2).
    // With swapRedBlue the colour bytes are read in getPixels' order, red
    // first (red-green-blue, then alpha for type 2); without it in the
    // bitmap's own, blue first. The swap is made in the buffer and undone, so
    // the buffer must be writable and holds its original bytes again when the
    // call returns.
    void setFromPixels(unsigned char* data, int w, int h, int type, bool swapRedBlue);

    // Replaces this image by a copy of the other's bitmap; nothing happens
    // when other is this Picture.
    void clone(const Picture& other);

    // Reads the w x h window rectangle whose top-left corner is (x, y) in kit
    // coordinates into the bitmap (a new 24-bit one when there is none; the
    // held one rescaled first when its size differs), then refreshes.
    void grabScreen(int x, int y, int w, int h);

    // Takes effect at the next refresh and the next draw.
    void setUseTexture(bool use);

    void draw(float x, float y, float w, float h);
    void draw(float x, float y);

    // In the format of the file already at that path, else the one its
    // extension names; nothing is written without a bitmap or a known format.
    void saveImage(std::string fileName);
    // A missing, unknown or unreadable file sets width, height and bpp to 0.
    void loadImage(std::string fileName);

    int type;
    int width;
    int height;
    int bpp;
    PictureTexture texture;
    bool useTexture;
    bool ownsPixels;
    FIBITMAP* bitmap;
    unsigned char* pixels;

private:
    // The fields of the empty image, bitmap and pixel copy aside: no size, no
    // type, the texture used, no pixel copy of its own.
    void resetFields();
    void freePixels();
};
