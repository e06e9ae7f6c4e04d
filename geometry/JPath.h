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

    // --- measures ---
    // The x/y bounding box, seeded by the first point (so all-negative points
    // give a negative maximum); z is always 0, an empty path gives (0, 0, 0),
    // and a NaN after the first point never replaces anything.
    JPoint getMax() const;
    JPoint getMin() const;
    JPoint getCenter() const;  // min + (max - min) / 2, rounded in that form
    // Mean of all points, z included; (0, 0, 0) for an empty path.
    JPoint getCentroid() const;
    float getLength() const;  // open polyline, z included; 0 below two points
    // Moves every point by t toward the centroid taken before any point moves;
    // t is not limited (t > 1 carries the points past it).
    void contract(float t);

    // --- transforms and output ---
    // Every point in place. Division is a true IEEE division: a zero divisor
    // gives infinities or NaN in the coordinates it divides.
    void divide(float v);
    void divide(const JPoint& q);
    void scale(float v);
    void scale(const JPoint& q);
    void offset(float v);  // adds v to x, y and z
    void translate(const JPoint& q);
    // "JPath( JPoint(x y z) ... ) " and std::endl to std::cout.
    void print() const;
};
