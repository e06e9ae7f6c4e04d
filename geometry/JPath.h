// JPath: a polyline of JPoint values with the drawing settings its renderers
// read. The points are open to callers (the sketch appends to and trims
// JPath::points directly); any number of points is valid, none and one
// included, and points may coincide.
#pragma once

#include <deque>
#include <vector>

#include "geometry/JPoint.h"

class JPath {
public:
    // --- data ---
    float width;                // base width of the drawn stroke
    std::deque<JPoint> points;  // drawing order: the front is the stroke's start
    bool filled;                // the stroke renderer fills the ribbon body
    bool outlined;              // the stroke renderer draws the closed outline
    float widthFactor;          // multiplies width in width mode 0
    int widthMode;              // the stroke renderer's half-width rule: 0, 1 or other

    // --- construction ---
    // Every constructor starts from the default settings; copying (the
    // implicit copy constructor and assignment) carries the source's.
    JPath();
    explicit JPath(const std::vector<JPoint>& source);
    explicit JPath(std::deque<JPoint> source);
    // Takes the other path's points but not its settings.
    explicit JPath(const JPath* other);
    ~JPath();
    void init();  // the default settings; the points stay

    // --- editing and smoothing ---
    void addPoint(const JPoint& p);
    void clear();  // the points go, the settings stay
    // Removes up to count points from each end, front first each time.
    void trim(int count);
    // In place, front to back: each point moves toward its already relaxed
    // predecessor, then toward its not yet relaxed successor, by t.
    void relax(float t);
    // Inserts the midpoint between every two consecutive points: n -> 2n - 1.
    void subdivide();
    // passes x (subdivide, relax(0.5)): m points -> 2^passes * (m - 1) + 1.
    void smooth(int passes);
};
