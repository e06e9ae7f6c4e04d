// Stroke capture: presses start strokes, drags extend the newest, and every
// update keeps the newest stroke to its last points.
#include "app/Mode9.h"

#include "app/testApp.h"
#include "kit/ofLog.h"
#include "kit/ofMath.h"
#include "kit/ofUtils.h"

Mode9::Mode9() {
    photo.loadImage(kPhotoName);
    if (photo.getPixels() == nullptr) {
        ofLog(OF_LOG_WARNING, "Mode9: could not load the photo " + ofToDataPath(kPhotoName) +
                                  "; no ribbons will be drawn");
    }
}

Mode9::~Mode9() {}

void Mode9::mousePressed() {
    paths.push_back(JPath());
    colorOffsets.push_back(static_cast<int>(ofRandom(0.0f, static_cast<float>(photo.width))));
    if (paths.size() > kMaxStrokes) {
        paths.pop_front();
        colorOffsets.pop_front();
    }
}

void Mode9::mouseReleased() {}

void Mode9::mouseDragged() {
    // The application forwards drags only after a press, which made a stroke;
    // a stray one is ignored all the same.
    if (paths.empty() || currentApp == nullptr) return;
    paths.back().points.push_back(currentApp->mousePoint());
}

void Mode9::update() {
    if (paths.empty()) return;
    std::deque<JPoint>& points = paths.back().points;
    while (points.size() > kMaxPoints) {
        points.pop_front();
        colorOffsets.back() += kOffsetStep;
    }
}

void Mode9::clear() {
    paths.clear();
    colorOffsets.clear();
}

void Mode9::reset() { clear(); }
