// Starts the kit the way the sketch does (ofSetupOpenGL, then ofRunApp) with
// an application whose set-up prints the process's first random draws on one
// line, as ofRandom(0, 640) gives them (a start column of the shipped photo
// is such a draw), and ends the process. The start-up test runs it twice.
#include <cstdio>
#include <cstdlib>

#include "kit/ofMain.h"

namespace {

class FirstDraws : public ofBaseApp {
public:
    void setup() override {
        for (int i = 0; i < 4; ++i) std::printf("%s%.9g", i == 0 ? "" : " ", ofRandom(0.0f, 640.0f));
        std::printf("\n");
        std::fflush(stdout);
        std::exit(0);
    }
};

}  // namespace

int main() {
    ofSetupOpenGL(64, 48, OF_WINDOW);
    ofRunApp(new FirstDraws());
}
