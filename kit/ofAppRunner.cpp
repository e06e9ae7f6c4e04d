// Window, full screen and frame pacing over freeglut.
#include "kit/ofAppRunner.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <malloc.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kit/ofBaseApp.h"
#include "kit/ofConstants.h"
#include "kit/ofGlDriver.h"
#include "kit/ofLog.h"
#include "kit/ofLoop.h"
#include "kit/ofLoopState.h"

namespace kit {

LoopState& loop() {
    static LoopState state;
    return state;
}

}  // namespace kit

using kit::loop;

namespace {

// A heavy frame has the software OpenGL driver allocate and free some 40 MiB
// of scratch memory (vertices, binned commands). By default glibc hands the
// free top of the heap back to the kernel whenever more than 128 KiB is left
// there, and the next frame faults every page of it in again: thousands of
// faults a frame, which made the heaviest frame take twice as long or more.
// Never trimming keeps the heap at its high-water mark instead. It also
// fixes glibc's mmap threshold at its start value (or at what GLIBC_TUNABLES
// sets), so that large blocks such as the frame buffers are still mapped and
// unmapped as they come and go and do not fragment the heap. Under
// AddressSanitizer mallopt does nothing: its allocator is its own.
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
        ofLog(OF_LOG_ERROR, std::string("GLEW could not start: ") +
                                reinterpret_cast<const char*>(glewGetErrorString(err)));
    }
    if (screenMode == OF_FULLSCREEN) loop().fullscreenPending = true;
}

namespace {

void runExitHandler() {
    ofBaseApp* app = loop().app;
    if (app == nullptr) return;
    loop().app = nullptr;
    app->exit();
    delete app;
}

}  // namespace

void kitStartApp(ofBaseApp* app) {
    if (loop().windowId == 0) {
        ofLog(OF_LOG_FATAL_ERROR, "ofRunApp: call ofSetupOpenGL first, the application needs a window");
        std::exit(1);
    }
    if (app == nullptr) {
        ofLog(OF_LOG_FATAL_ERROR, "ofRunApp: no application given");
        std::exit(1);
    }
    loop().app = app;
    std::atexit(runExitHandler);

    glutDisplayFunc(kitDisplay);
    glutIdleFunc(kitIdle);
    glutReshapeFunc(kitReshape);
    glutMouseFunc(kitMouse);
    glutMotionFunc(kitMotion);
    glutPassiveMotionFunc(kitPassiveMotion);
    glutKeyboardFunc(kitKeyboard);
    glutKeyboardUpFunc(kitKeyboardUp);
    glutSpecialFunc(kitSpecial);
    glutSpecialUpFunc(kitSpecialUp);

    std::srand(static_cast<unsigned>(std::time(nullptr)) ^
               static_cast<unsigned>(kit::Clock::now().time_since_epoch().count()));
    loop().start = kit::Clock::now();

    app->setup();
    app->update();
    loop().lastUpdate = kit::Clock::now();
}

void ofRunApp(ofBaseApp* app) {
    kitStartApp(app);
    glutMainLoop();
    // glutMainLoop only returns when the window system has gone away.
    std::exit(0);
}

ofBaseApp* kitCurrentApp() { return loop().app; }

bool kitFrameDisplayed() { return loop().frameDisplayed; }

void ofSetFrameRate(int targetRate) {
    loop().periodMillis = targetRate < 1 ? 0 : 1000 / targetRate;
}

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
