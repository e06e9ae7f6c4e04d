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
    bool filled;                // the stroke renderer fills the band body
    bool outlined;              // the stroke renderer draws the closed outline
    float widthFactor;          // multiplies width in width mode 0
    int widthMode;              // the stroke renderer's half-width rule: 0, 1 or other

    // --- construction ---
    // Every constructor starts from the default settings; copying and moving
    // (the implicit constructors and assignments) carry the source's.
    JPath();
    explicit JPath(const std::vector<JPoint>& source);
    explicit JPath(std::deque<JPoint> source);  // takes the deque over: pass an rvalue to copy nothing
    // Takes the other path's points but not its settings.
    explicit JPath(const JPath* other);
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

    // --- brush and nib ---
    // Both draw a body (triangle strip) and its two edges (line strips) with
    // the current colour and matrices; fewer than two points draw nothing.
    // Width narrows from max(1, maxWidth) as consecutive points lie farther
    // apart, never below 1; each pass ends with a circle of diameter maxWidth
    // on the first point, filled after the body and outlined after each edge,
    // so the kit's fill mode is left off.
    void drawBrush(float maxWidth) const;
    // Constant cross-section nibWidth long at nibAngle (radians); the edges
    // come second side first. No kit state is touched.
    void drawNib(float nibWidth, float nibAngle) const;

    // --- Bezier sampling and renderers ---
    // Every renderer draws with the current colour, line state and matrices,
    // one glVertex3f per point unless said otherwise, and leaves the path as
    // it was. All but emitVertices are called outside glBegin/glEnd.
    //
    // Appends the cubic from p0 via c1 and c2 to p3: max(steps, 2) points,
    // the first and last exactly p0 and p3. A negative steps appends nothing.
    void addBezier(const JPoint& p0, const JPoint& c1, const JPoint& c2, const JPoint& p3, int steps);
    // Reads the first four points as p0, c1, c2, p3 and draws the curve as a
    // line strip; with fewer points or a negative steps it draws nothing.
    void drawBezier(int steps) const;
    void drawPoints() const;    // one GL_POINTS primitive
    void drawLine() const;      // one open GL_LINE_STRIP
    void emitVertices() const;  // the vertices alone, for the caller's primitive
    // A lit GL_TRIANGLE_STRIP zig-zagging in the x/z plane across the path,
    // 0.4 x width x (point count) to each side; lighting is off afterwards,
    // whatever it was before.
    void drawTwisted() const;
    // A band around the path, its half-width set by widthMode (0, 1 or other),
    // as a GL_TRIANGLE_STRIP when filled and a GL_LINE_LOOP when outlined.
    // With useBezier it follows the cubic over the first four points, sampled
    // by addBezier(bezierSteps). Draws nothing below two points, nor with
    // useBezier below four points or with a negative bezierSteps.
    void draw(int bezierSteps, bool useBezier) const;
    // The closed outline of a band width wide: 2N + 1 vertices (x and y only)
    // to the kit's current shape (ofVertex) or, when !asShape, as glVertex2f
    // for the caller's primitive; nothing below two points.
    void drawOutline(float width, bool asShape) const;
    void drawOutlineStrip(float width) const;  // drawOutline(width, false) as one GL_LINE_STRIP
};
