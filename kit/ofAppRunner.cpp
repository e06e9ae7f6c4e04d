// The kit's public window functions over freeglut: opening the window,
// handing the application to the main loop, the frame rate, full-screen
// requests, the window and screen sizes and the kit's clock. The loop's steps,
// and what starts them, are in ofLoop.cpp.
#include "kit/ofAppRunner.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "kit/detail/ofDecodeZygote.h"
#include "kit/detail/ofGlDriver.h"
#include "kit/detail/ofLoopState.h"
#include "kit/detail/ofLoopSteps.h"
#include "kit/ofConstants.h"
#include "kit/ofLog.h"

using kit::loop;

namespace {

// The software OpenGL driver allocates and frees tens of MiB a heavy frame;
// with glibc's trimming every frame faulted them in again (bench/README.md).
// Never trimming keeps the heap at its high-water mark; it also fixes the
// mmap threshold, so large blocks are still mapped and unmapped as they come
// and go. Under AddressSanitizer mallopt does nothing: its allocator is its own.
void keepDriverMemory() {
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace

void ofSetupOpenGL(int w, int h, int screenMode) {
    if (loop().windowId != 0) {
        ofLog(OF_LOG_ERROR, "ofSetupOpenGL: the window is already open");
        return;
    }
    keepDriverMemory();
    // While the process is still small and has one thread: the window
    // system and the driver bring in threads and hundreds of MiB of mappings.
    // It first opens whichever standard descriptors a launcher closed, before
    // its socket and the X connection can take their numbers.
    kit::startDecodeZygote();
    int argc = 1;
    char name[] = "ribbons";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    // Closing the window leaves through exit(), so the kit's exit handler runs.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_ALPHA);
    glutInitWindowSize(w, h);
    loop().windowId = glutCreateWindow(name);
    kit::keepGlDriverLoaded();
    loop().width = loop().windowedWidth = w;
    loop().height = loop().windowedHeight = h;
    loop().windowedX = glutGet(GLUT_WINDOW_X);
    loop().windowedY = glutGet(GLUT_WINDOW_Y);

    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    if (err != GLEW_OK) {
        ofLog(OF_LOG_ERROR,
              std::string("GLEW could not start: ") + reinterpret_cast<const char*>(glewGetErrorString(err)));
    }
    if (screenMode == OF_FULLSCREEN) loop().fullscreenPending = true;
}

void ofRunApp(ofBaseApp* app) {
    kitStartApp(app);
    glutMainLoop();
    // glutMainLoop only returns when the window system has gone away.
    std::exit(0);
}

void ofSetFrameRate(int targetRate) { loop().periodMillis = targetRate < 1 ? 0 : 1000 / targetRate; }

void ofToggleFullscreen() { loop().fullscreenPending = !loop().fullscreenPending; }

bool ofIsFullscreen() { return loop().fullscreen; }

int ofGetWidth() { return loop().width; }

int ofGetHeight() { return loop().height; }

int ofGetScreenWidth() { return glutGet(GLUT_SCREEN_WIDTH); }

int ofGetScreenHeight() { return glutGet(GLUT_SCREEN_HEIGHT); }

unsigned long ofGetElapsedTimeMillis() {
    return static_cast<unsigned long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kit::Clock::now() - loop().start).count());
}
