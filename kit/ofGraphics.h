// Drawing state and the kit's own shapes.
//
// The fill flag and the rectangle mode only affect the kit's shapes
// (ofCircle, ofBeginShape/ofEndShape); colours and blending go straight to
// OpenGL's current state.
#pragma once

struct ofColorf {
    float r, g, b, a;
};

// Clear colour of every frame, channels 0-255.
void ofBackground(int r, int g, int b);
ofColorf ofGetBackground();

// Channels 0-255, passed on as glColor4f(r/255, g/255, b/255, a/255).
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);

void ofEnableAlphaBlending();
void ofDisableAlphaBlending();

// Outlined shapes are drawn with line smoothing while this is on.
void ofEnableSmoothing();
void ofDisableSmoothing();
bool ofGetSmoothing();

void ofFill();
void ofNoFill();
bool ofGetFill();

void ofSetRectMode(int mode);  // OF_RECTMODE_CORNER or OF_RECTMODE_CENTER
int ofGetRectMode();

void ofCircle(float x, float y, float radius);

// A polygon built vertex by vertex: filled shapes may be concave (they are
// tessellated), outlined ones are a line strip, or a loop when closed.
void ofBeginShape();
void ofVertex(float x, float y);
void ofEndShape(bool close = false);

// The frame's projection: (x, y, 0) lands on window pixel (x, y), origin at
// the top-left, y down; points off that plane are seen in perspective.
void ofSetupScreen();
