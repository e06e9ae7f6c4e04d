// The loop's steps and the window system's callbacks, one function each: for
// ofRunApp and for tests. Not part of the kit's interface for applications.
//
// kitStartApp registers them with GLUT and starts the application; ofRunApp
// calls it, then enters glutMainLoop. Tests call them to drive a real
// application through the same code the window system calls, without
// entering glutMainLoop.
#pragma once

class ofBaseApp;

void kitStartApp(ofBaseApp* app);
bool kitFrameDisplayed();

void kitIdle();
void kitDisplay();
void kitReshape(int w, int h);
void kitMouse(int button, int state, int x, int y);
void kitMotion(int x, int y);
void kitPassiveMotion(int x, int y);
void kitKeyboard(unsigned char key, int x, int y);
void kitKeyboardUp(unsigned char key, int x, int y);
void kitSpecial(int key, int x, int y);
void kitSpecialUp(int key, int x, int y);

// GLUT's key codes as the application sees them.
int kitKeyFromGlut(unsigned char key);
int kitKeyFromGlutSpecial(int key);
