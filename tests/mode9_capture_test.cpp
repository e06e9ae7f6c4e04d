// Mode9's stroke capture: presses, drags through currentApp's pointer, the
// 4-stroke limit, the per-update trim to 50 points with its offset step,
// clear and reset, driven by tables of event sequences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/Mode9.h"
#include "app/testApp.h"
#include "kit/ofMath.h"
#include "tests/support/GlWindow.h"
#include "tests/support/TempWorkDir.h"

namespace {

// Opens the window before the members after it are made.
struct GlWindowFirst {
    // The fixture's members are built in declaration order, so putting this first makes
    // ensureGlWindow run before testApp and Mode9 are constructed.
    GlWindowFirst() { testsupport::ensureGlWindow(); }
};

// Each kind maps to one Mode9 call in run. Only Drags repeats its call, count times.
enum class Kind { Press, Drags, Release, Update, Clear, Reset };

struct Event {
    Kind kind;
    int count = 1;  // for Drags
};

// Only drags sets count. The others keep the default of 1, which run ignores for them.
Event press() { return {Kind::Press}; }
Event drags(int n) { return {Kind::Drags, n}; }
Event release() { return {Kind::Release}; }
Event update() { return {Kind::Update}; }
Event clear() { return {Kind::Clear}; }
Event reset() { return {Kind::Reset}; }

// Drag number k (counted from 1 over the whole sequence) goes to this pointer
// position; negative x as when the pointer leaves the window mid-drag.
int dragX(int k) { return 7 * k - 200; }
// Each drag lands on its own point, so a stored point shows which drag made it. Drag 1 goes to
// (-193, 997) and drag 30 to (10, 910). Drags 1 to 28 have a negative x.
int dragY(int k) { return 1000 - 3 * k; }

// A stroke holding drags first to last (empty when last < first).
struct Stroke {
    // Drag numbers count from 1 over the whole event sequence, as run's drag counter does, not
    // from the stroke's own press.
    int first, last;
};
// last < first, so holds expects 0 points.
constexpr Stroke kEmpty{1, 0};

// An offset: the column drawn at press number `press`, plus delta.
struct Offset {
    // press indexes the vector run returns. For example, {1, 40} expects the column drawn at the
    // first press plus 40.
    int press, delta;
};

class Mode9Capture : public ::testing::Test {
protected:
    // mouseDragged is driven through currentApp's pointer. SetUp points it at this fixture's app,
    // and TearDown resets it to null, since app dies with the fixture.
    void SetUp() override { currentApp = &app; }
    void TearDown() override { currentApp = nullptr; }

    // Runs the events; returns the offset each press appended, by press
    // number (index 0 unused).
    std::vector<int> run(const std::vector<Event>& events) {
        // The -1 fills index 0, so press numbers count from 1. It never clashes with a drawn
        // column, which is at least 0, so the uniqueness check below stays meaningful.
        std::vector<int> pressed{-1};
        // The count runs across Drags events. So drags(3) followed by drags(2) gives drags 1–3 and
        // then 4–5, the same numbering Stroke uses.
        int drag = 0;
        for (const Event& e : events) {
            switch (e.kind) {
                case Kind::Press:
                    mode.mousePressed();
                    // This is read right after the press, before any update trims and shifts it,
                    // so it is the column as first drawn.
                    pressed.push_back(mode.colorOffsets.back());
                    break;
                case Kind::Drags:
                    for (int i = 0; i < e.count; ++i) {
                        ++drag;
                        // The pointer is moved on app before each mouseDragged call.
                        app.mouseX = dragX(drag);
                        app.mouseY = dragY(drag);
                        mode.mouseDragged();
                    }
                    break;
                case Kind::Release: mode.mouseReleased(); break;
                case Kind::Update: mode.update(); break;
                case Kind::Clear: mode.clear(); break;
                case Kind::Reset: mode.reset(); break;
            }
        }
        return pressed;
    }

    GlWindowFirst gl;
    testApp app;
    Mode9 mode;
};

::testing::AssertionResult holds(const JPath& path, const Stroke& s) {
    const int expected = s.last >= s.first ? s.last - s.first + 1 : 0;
    if (int(path.points.size()) != expected) {
        return ::testing::AssertionFailure() << path.points.size() << " points, expected " << expected;
    }
    for (int i = 0; i < expected; ++i) {
        const JPoint& p = path.points[i];
        const int k = s.first + i;
        // Exact float comparison works because every drag coordinate is a small integer, which a
        // float holds exactly.
        if (p.x != float(dragX(k)) || p.y != float(dragY(k)) || p.z != 0.0f) {
            return ::testing::AssertionFailure() << "point " << i << " is (" << p.x << ", " << p.y << ", " << p.z
                                                 << "), expected drag " << k;
        }
    }
    // Every captured stroke must keep these drawing settings unchanged.
    if (path.width != 1.5f || !path.filled || path.outlined || path.widthFactor != 10.0f || path.widthMode != 0) {
        return ::testing::AssertionFailure() << "the stroke's drawing settings are not the defaults";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Mode9Capture, EventSequences) {
    struct Row {
        const char* note;
        std::vector<Event> events;
        std::vector<Stroke> strokes;
        std::vector<Offset> offsets;
    };
    // The trim rows imply 4 added to the offset per point dropped: 60 points drop 10 for +40, 51
    // drop 1 for +4, and 55 drop 5 for +20.
    const Row rows[] = {
        {"a press without a drag: an empty stroke and its offset", {press()}, {kEmpty}, {{1, 0}}},
        {"drags append the pointer position, z = 0", {press(), drags(3)}, {{1, 3}}, {{1, 0}}},
        {"a release changes nothing", {press(), drags(2), release()}, {{1, 2}}, {{1, 0}}},
        {"five presses: 4 empty strokes with the offsets of the last 4", {press(), press(), press(), press(), press()},
         {kEmpty, kEmpty, kEmpty, kEmpty}, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"the fifth press drops the oldest stroke and its offset, though the new one is empty",
         {press(), drags(3), press(), drags(2), press(), press(), press()},
         {{4, 5}, kEmpty, kEmpty, kEmpty}, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"60 points: the first 10 go, offset + 40", {press(), drags(60), update()}, {{11, 60}}, {{1, 40}}},
        {"51 points: one goes, offset + 4", {press(), drags(51), update()}, {{2, 51}}, {{1, 4}}},
        {"50 points are left alone", {press(), drags(50), update()}, {{1, 50}}, {{1, 0}}},
        {"an update with no stroke changes nothing", {update()}, {}, {}},
        {"a second update finds nothing more to trim", {press(), drags(60), update(), update()}, {{11, 60}},
         {{1, 40}}},
        {"between updates drags may take the stroke past 50", {press(), drags(30), update(), drags(30)}, {{1, 60}},
         {{1, 0}}},
        {"the next update trims it", {press(), drags(30), update(), drags(30), update()}, {{11, 60}}, {{1, 40}}},
        {"a released stroke is still the newest, still trimmed", {press(), drags(55), release(), update()},
         {{6, 55}}, {{1, 20}}},
        {"a stroke that stops being the newest keeps its 52 points", {press(), drags(52), press(), update()},
         {{1, 52}, kEmpty}, {{1, 0}, {2, 0}}},
        {"only the newest stroke is trimmed", {press(), drags(52), press(), drags(60), update()},
         {{1, 52}, {63, 112}}, {{1, 0}, {2, 40}}},
        {"clear empties both sequences", {press(), drags(3), press(), drags(1), clear()}, {}, {}},
        {"after a clear the next press starts again from one stroke",
         {press(), press(), press(), press(), clear(), press(), drags(2)}, {{1, 2}}, {{5, 0}}},
        {"reset clears as well", {press(), drags(2), press(), reset()}, {}, {}},
        {"a drag with no stroke is ignored", {drags(1), press(), drags(1)}, {{2, 2}}, {{1, 0}}},
        {"a drag after a clear is ignored", {press(), drags(2), clear(), drags(1)}, {}, {}},
    };
    // Each row gets its own seed. If a seed makes two presses in a row draw the same column, the
    // uniqueness assert fails and asks for another seed.
    unsigned seed = 11;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // mode lives on across the rows of this single test, so each row starts from a clear.
        mode.clear();
        std::srand(seed++);
        const std::vector<int> pressed = run(row.events);
        // The offsets are random; they must differ for the table to tell
        // which press an offset came from.
        ASSERT_EQ(std::set<int>(pressed.begin(), pressed.end()).size(), pressed.size()) << "pick another seed";

        // A size mismatch would make the indexed checks below read past the end, so these are
        // ASSERTs.
        ASSERT_EQ(mode.paths.size(), row.strokes.size());
        ASSERT_EQ(mode.colorOffsets.size(), row.offsets.size()) << "strokes and offsets must stay parallel";
        for (size_t i = 0; i < row.strokes.size(); ++i) {
            EXPECT_TRUE(holds(mode.paths[i], row.strokes[i])) << "stroke " << i;
            // For example, row "60 points" expects colorOffsets[0] == pressed[1] + 40.
            EXPECT_EQ(mode.colorOffsets[i], pressed[row.offsets[i].press] + row.offsets[i].delta) << "offset " << i;
        }
    }
}

TEST_F(Mode9Capture, StartColumnIsARandomColumnOfThePhoto) {
    // The photo is loaded from a path relative to the working directory, so a width other than 640
    // means a wrong directory, not a wrong draw.
    ASSERT_EQ(mode.photo.width, 640) << "data/photos/0.png, run from the repository root";
    for (unsigned seed : {1u, 2u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // The first rand() after seeding is recorded, then the seed is restored, so mousePressed
        // consumes that same draw.
        const int draw = std::rand();
        std::srand(seed);
        mode.mousePressed();
        // ofRandom(0, width) truncated toward zero.
        EXPECT_EQ(mode.colorOffsets.back(), int(ofRandomFromDraw(0.0f, 640.0f, draw)));
    }
    // Only the newest offset is inspected. 200 presses cover many draws, though only the last 4
    // offsets stay stored.
    std::srand(5);
    for (int i = 0; i < 200; ++i) {
        mode.mousePressed();
        ASSERT_GE(mode.colorOffsets.back(), 0);
        ASSERT_LT(mode.colorOffsets.back(), 640);
    }
}

TEST_F(Mode9Capture, ClearKeepsThePhoto) {
    run({press(), drags(5), press(), clear()});
    EXPECT_EQ(mode.photo.width, 640);
    EXPECT_NE(mode.photo.getPixels(), nullptr);
}

TEST_F(Mode9Capture, ResetClearsThroughTheVirtualInterface) {
    // Overriding clear and then calling reset through a Mode reference proves that reset reaches
    // clear by virtual dispatch. A direct, non-virtual call would leave clears at 0.
    struct CountingMode9 : Mode9 {
        int clears = 0;
        void clear() override {
            ++clears;
            Mode9::clear();
        }
    } counting;
    counting.mousePressed();
    Mode& asMode = counting;
    asMode.reset();
    EXPECT_EQ(counting.clears, 1);
    EXPECT_TRUE(counting.paths.empty());
    EXPECT_TRUE(counting.colorOffsets.empty());
}

TEST(Mode9EmptyPhoto, EveryStartColumnIsZero) {
    testsupport::ensureGlWindow();
    testApp app;
    currentApp = &app;
    testsupport::TempWorkDir dir;  // no data/photos/0.png there
    ASSERT_TRUE(dir.ok());
    ::testing::internal::CaptureStderr();  // the missing photo's warning
    Mode9 mode;
    ::testing::internal::GetCapturedStderr();
    // With a photo width of 0, ofRandom(0, 0) can only truncate to column 0.
    ASSERT_EQ(mode.photo.width, 0);
    std::srand(3);
    for (int i = 0; i < 6; ++i) {
        mode.mousePressed();
        app.mouseX = i;
        mode.mouseDragged();
    }
    // Six presses leave 4 offsets, because the stroke limit also applies here.
    ASSERT_EQ(mode.colorOffsets.size(), 4u);
    for (int offset : mode.colorOffsets) EXPECT_EQ(offset, 0);
    EXPECT_EQ(mode.paths.back().points.size(), 1u) << "capture works without a photo";
    // app is local to this test, so the pointer is cleared before app goes away.
    currentApp = nullptr;
}

}  // namespace
