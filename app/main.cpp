/*
 * Opens an 800 x 600 window and runs the sketch's application.
 */
#include "app/testApp.h"
#include "kit/ofMain.h"

int main(int, char**) {
    ofSetupOpenGL(800, 600, OF_WINDOW);
    ofRunApp(new testApp());
    return 0;
}
