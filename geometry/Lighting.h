// Fixed-function lighting switched on and off as a whole: light 0, lighting
// and colour material, with OpenGL's default light and material, so that the
// current colour drives the lit surface. Unconditional: nothing is saved or
// restored, and switching twice is the same as switching once.
#pragma once

void enableLighting();   // GL_LIGHT0, GL_LIGHTING, GL_COLOR_MATERIAL on, in that order
void disableLighting();  // the same three off, in the same order
