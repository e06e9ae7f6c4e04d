// A drawing mode: what the sketch does with frames and the mouse. The
// application forwards every call to its current mode; the defaults do nothing.
#pragma once

class Mode {
public:
    virtual void update() {}
    virtual void draw() {}
    virtual void mousePressed() {}
    virtual void mouseReleased() {}
    virtual void mouseDragged() {}
    virtual void clear() {}
    virtual void spare() {}
    virtual void reset() {}
    // Stores 0 into values[0] to values[count - 1]; nothing for count <= 0.
    virtual void zeroFill(int* values, int count);

    virtual ~Mode() = default;
};
