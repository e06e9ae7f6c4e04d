// JPoint: a position or displacement in three dimensions, three floats handled
// as a plain value. Every operation computes in double and rounds each stored
// coordinate to float; angles are radians, and in window coordinates (y down)
// a positive rotation about Z turns a point clockwise on the screen.
//
// Undefined, and not checked: dividing by zero (operator/, both operator/=),
// normalising the point (0, 0, 0), getStepToward with len 0, and angleBetween
// when the dot product of the two points lies outside [-1, 1].
#pragma once

class JPoint {
public:
    // --- data ---
    float x;
    float y;
    float z;

    // --- constructors ---
    JPoint();
    explicit JPoint(float v);  // (v, v, v); explicit so that a float never turns into a point unasked
    JPoint(float x, float y);  // z = 0
    JPoint(float x, float y, float z);
    // Copied member-wise and trivially: no user-written copy, move or destructor.

    // --- setters ---
    void set(const JPoint& p);
    void set(float x, float y, float z);
    void swap(JPoint& p);  // both points change

    // --- arithmetic (component-wise) ---
    JPoint operator+(const JPoint& p) const;
    JPoint operator-(const JPoint& p) const;  // this - p
    JPoint operator*(float s) const;
    JPoint operator*(const JPoint& p) const;
    JPoint operator/(float s) const;

    JPoint& operator+=(const JPoint& p);
    JPoint& add(const JPoint& p);  // same as operator+=
    JPoint& operator-=(const JPoint& p);
    JPoint& operator*=(const JPoint& p);
    JPoint& operator*=(float s);
    JPoint& operator/=(const JPoint& p);
    JPoint& operator/=(float s);  // divides each coordinate by s, no reciprocal

    // --- measures ---
    // this + (p - this) * t, each of the three steps rounded to a float point;
    // t is not limited, so values outside [0, 1] extrapolate.
    JPoint getInterpolated(const JPoint& p, float t) const;
    void interpolate(const JPoint& p, float t);  // p may be this point
    float distance(const JPoint& p) const;      // three-dimensional
    float length() const;
    void normalize();
    JPoint getAbs() const;  // -0 becomes +0

    // --- rotations about a line parallel to an axis through pivot ---
    // About X from +z toward +y, about Y from +x toward +z, about Z from +x
    // toward +y. The Z rotation adds pivot.z to z; X and Y keep their axis
    // coordinate. There is no in-place rotation about the origin.
    JPoint getRotatedX(float angle, const JPoint& pivot) const;
    JPoint getRotatedX(float angle) const;
    void rotateX(float angle, const JPoint& pivot);
    JPoint getRotatedY(float angle, const JPoint& pivot) const;
    JPoint getRotatedY(float angle) const;
    void rotateY(float angle, const JPoint& pivot);
    JPoint getRotatedZ(float angle, const JPoint& pivot) const;
    JPoint getRotatedZ(float angle) const;
    void rotateZ(float angle, const JPoint& pivot);

    // --- headings, products and placement ---
    float angleTo(const JPoint& p) const;       // heading of p in the x/y plane, -pi to pi
    float angleBetween(const JPoint& p) const;  // acos of the raw dot product: meant for unit vectors
    JPoint cross(const JPoint& p) const;        // this x p
    // Interpolates toward target by (distance - len) / len: distance len gives
    // this point, 2 * len gives target, less than len lands beyond this point.
    JPoint getStepToward(const JPoint& target, float len) const;
    // Moves to centre, then dist further along the heading from the former
    // position toward centre; z becomes centre.z.
    void setDistanceFrom(const JPoint& centre, float dist);

    // --- OpenGL (current context, drawing thread only) ---
    void toScreen();  // window coordinates, origin top-left, y down, z = 0
    void glVertex() const;
    void glTranslate() const;

    // --- output ---
    void print() const;  // "JPoint(x , y , z)" and a newline to std::cout, then flush
};
