// Window, main loop and frame pacing over freeglut.
//
// ofSetupOpenGL opens the window (and so the OpenGL context); ofRunApp hands
// the application to the loop and does not return.
#pragma once

class ofBaseApp;

void ofSetupOpenGL(int w, int h, int screenMode);
[[noreturn]] void ofRunApp(ofBaseApp* app);

// Frames per second to aim for; below 1 means no limit.
void ofSetFrameRate(int targetRate);

// Window and full screen swap at the next display step.
void ofToggleFullscreen();
bool ofIsFullscreen();

int ofGetWidth();
int ofGetHeight();
int ofGetScreenWidth();
int ofGetScreenHeight();

// Milliseconds of the kit's monotonic clock since ofRunApp started it.
unsigned long ofGetElapsedTimeMillis();
