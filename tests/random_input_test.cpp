// Random input sequences through the kit's own callbacks into the real testApp
// and Mode9 in a real window. A model of what the frame and the stroke capture
// promise runs alongside, and after every event the application must agree
// with it: the same strokes point for point, the same colour offsets, the
// same press state and recent pointer positions, and the limits on strokes,
// points and positions. A failure names the seed and the event index, so the
// sequence can be replayed up to the event that broke it.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "app/Mode9.h"
#include "app/testApp.h"
#include "kit/ofAppRunner.h"
#include "kit/detail/ofLoopSteps.h"
#include "tests/support/KitApp.h"

namespace {

constexpr unsigned kSeed = 20261215;
constexpr int kEvents = 10000;

enum Kind { Press, Release, Drag, Move, Space, LowerF, UpperF, OtherKey, KeyUp, Special, SpecialUp, Update, Draw };

struct KindRow {
    Kind kind;
    const char* name;
    int weight;  // out of the sum of all weights
};

// Presses, releases and clears are rare enough that strokes often outgrow
// the 50 points an update keeps, and draws rare enough to keep the run short.
const KindRow kKinds[] = {
    {Press, "press", 6},       {Release, "release", 6},  {Drag, "drag", 420},
    {Move, "move", 30},        {Space, "space", 2},        {LowerF, "f", 2},
    {UpperF, "F", 10},         {OtherKey, "other key", 30}, {KeyUp, "key up", 20},
    {Special, "special", 25},  {SpecialUp, "special up", 8}, {Update, "update", 250},
    {Draw, "draw", 40},
};

// GLUT's left, middle and right buttons, the four wheel directions and the
// two side buttons.
const int kButtons[] = {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON, 3, 4, 5, 6, 7, 8};

// A wheel notch or a side click comes as a press and a release of one of
// these; the kit drops both, position and all.
bool drawsNothing(int button) { return button >= 3; }
const int kSpecialKeys[] = {GLUT_KEY_F1,   GLUT_KEY_F12,       GLUT_KEY_LEFT,     GLUT_KEY_UP,
                            GLUT_KEY_RIGHT, GLUT_KEY_DOWN,     GLUT_KEY_PAGE_UP,  GLUT_KEY_HOME,
                            GLUT_KEY_END,   GLUT_KEY_INSERT,   GLUT_KEY_SHIFT_L,  GLUT_KEY_CTRL_R};

struct Event {
    Kind kind;
    int x = 0, y = 0;
    int button = 0;
    int key = 0;
};

class Sequence {
public:
    explicit Sequence(unsigned seed) : rng_(seed) {
        for (const KindRow& row : kKinds) total_ += row.weight;
    }

    Event next() {
        Event e{pickKind()};
        pickPosition(e.x, e.y);
        e.button = kButtons[below(std::size(kButtons))];
        switch (e.kind) {
            case OtherKey:
                // Any character but the two the frame acts on and Esc, which
                // would end the process.
                do e.key = static_cast<int>(below(256)); while (e.key == 27 || e.key == 32 || e.key == 102);
                break;
            case KeyUp: e.key = static_cast<int>(below(256)); break;
            case Special:
            case SpecialUp: e.key = kSpecialKeys[below(std::size(kSpecialKeys))]; break;
            default: break;
        }
        return e;
    }

private:
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    Kind pickKind() {
        int r = static_cast<int>(below(static_cast<std::size_t>(total_)));
        for (const KindRow& row : kKinds) {
            if (r < row.weight) return row.kind;
            r -= row.weight;
        }
        return Update;
    }

    // Mostly inside the window (800 x 600 windowed, the 1280 x 1024 screen
    // full), some just outside it, a few far off and negative.
    void pickPosition(int& x, int& y) {
        const std::size_t r = below(20);
        if (r < 14) {
            x = between(0, 1279);
            y = between(0, 1023);
        } else if (r < 18) {
            x = between(-200, 1480);
            y = between(-200, 1224);
        } else {
            x = between(-100000, 100000);
            y = between(-100000, 100000);
        }
    }

    std::mt19937 rng_;
    int total_ = 0;
};

const char* kindName(Kind k) {
    for (const KindRow& row : kKinds) {
        if (row.kind == k) return row.name;
    }
    return "?";
}

// What the kit, testApp and Mode9 are to do with each event.
struct Model {
    bool frameShown = false;  // mouse input is dropped until the first frame
    bool mouseDown = false;
    int mouseX = 0, mouseY = 0;
    std::deque<std::deque<JPoint>> strokes;
    std::deque<int> offsets;
    std::deque<JPoint> recent{JPoint(0.0f, 0.0f)};  // the update right after set-up

    // Offsets are drawn at random by the mode; the model takes the new one
    // from the application after a press and checks only its range.
    bool pressed = false;
    int trimmedPoints = 0;
    int droppedMouse = 0;  // mouse events that came before the first frame
    std::size_t longestBeforeUpdate = 0;

    void apply(const Event& e) {
        pressed = false;
        const bool button = e.kind == Press || e.kind == Release;
        if (button && drawsNothing(e.button)) return;
        const bool mouse = button || e.kind == Drag || e.kind == Move;
        if (mouse) {
            if (!frameShown) {
                ++droppedMouse;
                return;
            }
            mouseX = e.x;
            mouseY = e.y;
        }
        switch (e.kind) {
            case Press:
                strokes.emplace_back();
                offsets.push_back(0);
                if (strokes.size() > 4) {
                    strokes.pop_front();
                    offsets.pop_front();
                }
                mouseDown = true;
                pressed = true;
                break;
            case Release: mouseDown = false; break;
            case Drag:
                if (mouseDown) strokes.back().push_back(JPoint(static_cast<float>(e.x), static_cast<float>(e.y)));
                break;
            case Space:
            case LowerF:
                mouseDown = false;
                strokes.clear();
                offsets.clear();
                break;
            case Update:
                recent.push_back(JPoint(static_cast<float>(mouseX), static_cast<float>(mouseY)));
                if (recent.size() > 20) recent.pop_front();
                if (!strokes.empty()) {
                    if (strokes.back().size() > longestBeforeUpdate) longestBeforeUpdate = strokes.back().size();
                    while (strokes.back().size() > 50) {
                        strokes.back().pop_front();
                        offsets.back() += 4;
                        ++trimmedPoints;
                    }
                }
                break;
            case Draw: frameShown = true; break;
            default: break;
        }
    }
};

void deliver(const Event& e) {
    switch (e.kind) {
        case Press: kitMouse(e.button, GLUT_DOWN, e.x, e.y); break;
        case Release: kitMouse(e.button, GLUT_UP, e.x, e.y); break;
        case Drag: kitMotion(e.x, e.y); break;
        case Move: kitPassiveMotion(e.x, e.y); break;
        case Space: kitKeyboard(' ', e.x, e.y); break;
        case LowerF: kitKeyboard('f', e.x, e.y); break;
        case UpperF: kitKeyboard('F', e.x, e.y); break;
        case OtherKey: kitKeyboard(static_cast<unsigned char>(e.key), e.x, e.y); break;
        case KeyUp: kitKeyboardUp(static_cast<unsigned char>(e.key), e.x, e.y); break;
        case Special: kitSpecial(e.key, e.x, e.y); break;
        case SpecialUp: kitSpecialUp(e.key, e.x, e.y); break;
        case Update: kitIdle(); break;
        case Draw: kitDisplay(); break;
    }
}

bool samePoints(const std::deque<JPoint>& a, const std::deque<JPoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z)) return false;
    }
    return true;
}

// The application against the model after one event; the limits first, so
// that a broken limit is named as such.
::testing::AssertionResult agrees(const testApp& app, const Mode9& mode, const Model& model, Kind kind) {
    auto fail = [] { return ::testing::AssertionFailure(); };
    if (mode.paths.size() != mode.colorOffsets.size()) {
        return fail() << mode.paths.size() << " strokes but " << mode.colorOffsets.size() << " offsets";
    }
    if (mode.paths.size() > 4) return fail() << mode.paths.size() << " strokes, more than 4";
    if (kind == Update && !mode.paths.empty() && mode.paths.back().points.size() > 50) {
        return fail() << "newest stroke holds " << mode.paths.back().points.size() << " points after an update";
    }
    if (app.recentMouse.size() > 20) return fail() << app.recentMouse.size() << " recent positions, more than 20";
    if (app.mouseDown != model.mouseDown) return fail() << "mouseDown is " << app.mouseDown;
    if (!samePoints(app.recentMouse, model.recent)) return fail() << "recent positions differ from the model";
    if (mode.paths.size() != model.strokes.size()) {
        return fail() << mode.paths.size() << " strokes, the model has " << model.strokes.size();
    }
    for (std::size_t i = 0; i < mode.paths.size(); ++i) {
        if (!samePoints(mode.paths[i].points, model.strokes[i])) {
            return fail() << "stroke " << i << " holds " << mode.paths[i].points.size() << " points, the model "
                          << model.strokes[i].size() << " (or they differ)";
        }
        if (mode.colorOffsets[i] != model.offsets[i]) {
            return fail() << "offset " << i << " is " << mode.colorOffsets[i] << ", the model has " << model.offsets[i];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RandomInput, TenThousandEventsKeepEveryLimit) {
    testApp* app = testsupport::startKitApp(new testApp());  // the kit's exit handler deletes it
    std::srand(kSeed);  // the offsets too, so that a replay is exact
    ASSERT_EQ(app->modes.size(), 1u);
    auto* mode = dynamic_cast<Mode9*>(app->modes[0]);
    ASSERT_NE(mode, nullptr);
    const int photoWidth = mode->photo.width;
    ASSERT_GT(photoWidth, 0) << "the photo data/photos/0.png did not load; the test runs from the repository root";

    std::cout << "random input: seed " << kSeed << ", " << kEvents << " events" << std::endl;
    Sequence sequence(kSeed);
    Model model;
    std::array<int, std::size(kKinds)> counts{};
    int strokesStarted = 0;
    for (int i = 0; i < kEvents; ++i) {
        const Event e = sequence.next();
        ++counts[e.kind];
        std::ostringstream where;
        where << "seed " << kSeed << ", event " << i << " (" << kindName(e.kind) << " at " << e.x << ", " << e.y
              << ")";

        const std::deque<JPath> pathsBefore = e.kind == Draw ? mode->paths : std::deque<JPath>();
        const std::deque<int> offsetsBefore = e.kind == Draw ? mode->colorOffsets : std::deque<int>();
        deliver(e);
        model.apply(e);
        if (model.pressed) {
            const int offset = mode->colorOffsets.empty() ? -1 : mode->colorOffsets.back();
            ASSERT_TRUE(offset >= 0 && offset < photoWidth) << where.str() << ": new offset " << offset;
            model.offsets.back() = offset;
            ++strokesStarted;
        }
        if (e.kind == Draw) {
            ASSERT_EQ(mode->paths.size(), pathsBefore.size()) << where.str() << ": drawing changed the strokes";
            for (std::size_t s = 0; s < pathsBefore.size(); ++s) {
                ASSERT_TRUE(samePoints(mode->paths[s].points, pathsBefore[s].points))
                    << where.str() << ": drawing changed stroke " << s;
            }
            ASSERT_EQ(mode->colorOffsets, offsetsBefore) << where.str() << ": drawing changed the offsets";
        }
        ASSERT_TRUE(agrees(*app, *mode, model, e.kind)) << where.str();
    }

    std::cout << "random input: " << kEvents << " events run:";
    for (const KindRow& row : kKinds) std::cout << " " << row.name << " " << counts[row.kind] << ",";
    std::cout << " strokes started " << strokesStarted << ", longest stroke before an update "
              << model.longestBeforeUpdate << " points, points trimmed " << model.trimmedPoints
              << ", mouse events before the first frame " << model.droppedMouse << std::endl;
    // The run must have reached the limits it checks, or it proved little.
    EXPECT_GT(model.longestBeforeUpdate, 50u) << "no stroke ever outgrew 50 points";
    EXPECT_GT(strokesStarted, 4) << "never more strokes than the mode keeps";
}

}  // namespace
