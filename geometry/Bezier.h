// Cubic Bezier sampling by de Casteljau's construction.
#pragma once

// Writes count samples of the curve from (x0, y0, z0) through the controls
// (x1, y1, z1) and (x2, y2, z2) to (x3, y3, z3) into xs, ys and zs, each of
// which must hold count floats. t starts at 0 and grows by the float step
// 1 / (count - 1), summed in float, so the last sample is the curve at the
// accumulated t (for count 11 a little past 1, for 20 a little short) and may
// miss the end point in the last bits. count <= 0 writes nothing.
void computeBezier(float x0, float y0, float z0,
                   float x1, float y1, float z1,
                   float x2, float y2, float z2,
                   float x3, float y3, float z3,
                   int count, float* xs, float* ys, float* zs);
