// Random numbers and small integer helpers.
#pragma once

// A float from the lower bound up to but not including the upper one, in
// whichever order the bounds come; x itself when both are equal. Draws on
// rand(), which ofRunApp seeds.
float ofRandom(float x, float y);

// The same mapping for a given draw r of rand() (0 to RAND_MAX).
float ofRandomFromDraw(float x, float y, int r);

// The smallest power of two that is at least n; 1 for n <= 1.
int ofNextPow2(int n);
