// JPath's data, construction, copying and the operations on the point
// sequence as a whole. Every expected value here is an exact float (the
// examples are dyadic, so each rounded step is exact), compared with ==.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/JPath.h"
#include "tests/support/JPointPrinter.h"

namespace {

using Points = std::vector<JPoint>;

// Copies the deque into a vector, so it can be compared and printed next to the literal
// expectations.
Points pointsOf(const JPath& path) { return Points(path.points.begin(), path.points.end()); }

::testing::AssertionResult samePoints(const JPath& path, const Points& expected) {
    // A count mismatch prints the whole point list. Otherwise the first point that differs stops
    // the check, with pointsEqual's exact-comparison message.
    const Points actual = pointsOf(path);
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << "got " << actual.size() << " points, expected " << expected.size()
                                             << ": " << ::testing::PrintToString(actual);
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        const auto same = pointsEqual(actual[i], expected[i]);
        if (!same) return ::testing::AssertionFailure() << "point " << i << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult hasDefaultSettings(const JPath& path) {
    // The defaults: width 1.5, filled, not outlined, width factor 10, width mode 0.
    if (path.width == 1.5f && path.filled && !path.outlined && path.widthFactor == 10.0f && path.widthMode == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "width " << path.width << ", filled " << path.filled << ", outlined "
                                         << path.outlined << ", widthFactor " << path.widthFactor
                                         << ", widthMode " << path.widthMode;
}

// Settings that differ from the defaults in every field.
void changeSettings(JPath& path) {
    // Every field differs from its default, so a setting that is reset or not copied shows in
    // hasChangedSettings.
    path.width = 7.25f;
    path.filled = false;
    path.outlined = true;
    path.widthFactor = 3.5f;
    path.widthMode = 1;
}

::testing::AssertionResult hasChangedSettings(const JPath& path) {
    if (path.width == 7.25f && !path.filled && path.outlined && path.widthFactor == 3.5f && path.widthMode == 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "width " << path.width << ", filled " << path.filled << ", outlined "
                                         << path.outlined << ", widthFactor " << path.widthFactor
                                         << ", widthMode " << path.widthMode;
}

// Negative and fractional coordinates with varying z, all exact in float, so == comparisons hold.
const Points kThree = {{1, 2, 3}, {-4, 5.5f, 0}, {0.25f, -8, 9}};

TEST(JPathConstruct, EveryConstructorGivesTheDefaultSettings) {
    // The source carries changed settings, to show that construction from a pointer does not take
    // them.
    JPath source(kThree);
    changeSettings(source);
    const std::deque<JPoint> deque(kThree.begin(), kThree.end());

    struct Row {
        const char* note;
        JPath path;
        Points expected;
    };
    const Row rows[] = {
        {"default: empty", JPath(), {}},
        {"from a vector: points in order", JPath(kThree), kThree},
        {"from a deque: points front to back", JPath(deque), kThree},
        {"from another path: its points, not its settings", JPath(&source), kThree},
        {"from an empty vector", JPath(Points{}), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_TRUE(hasDefaultSettings(row.path));
        EXPECT_TRUE(samePoints(row.path, row.expected));
    }
    // Building paths from the source must leave the source's settings and points as they were.
    EXPECT_TRUE(hasChangedSettings(source)) << "the source path was changed";
    EXPECT_TRUE(samePoints(source, kThree));
}

TEST(JPathConstruct, CopyCarriesSettingsButConstructingFromAPointerDoesNot) {
    JPath source(kThree);
    source.widthMode = 1;
    // A copy, a pointer-constructed path and an assigned path are made from the same source, with
    // widthMode 1 telling them apart.
    const JPath copied = source;              // member-wise copy
    const JPath fromPointer(&source);         // a new path with the source's points
    JPath assigned;
    assigned = source;

    EXPECT_EQ(copied.widthMode, 1);
    EXPECT_EQ(assigned.widthMode, 1);
    EXPECT_EQ(fromPointer.widthMode, 0) << "the pointer constructor took the source's settings";

    // Changing every setting before a further copy proves that all five fields are copied, not
    // just widthMode.
    changeSettings(source);
    const JPath fullCopy = source;
    EXPECT_TRUE(hasChangedSettings(fullCopy)) << "a copy must carry every setting";

    // Each owns its points: changing the source afterwards changes neither.
    source.points[0] = JPoint(100, 100, 100);
    // Both replacing a point and appending one must leave the three earlier paths at kThree, so
    // none of them shares storage with the source.
    source.points.push_back(JPoint(7, 7, 7));
    EXPECT_TRUE(samePoints(copied, kThree));
    EXPECT_TRUE(samePoints(fromPointer, kThree));
    EXPECT_TRUE(samePoints(assigned, kThree));
}

// A moved deque keeps its elements where they are; a copy puts them
// elsewhere. So the first point's address tells a move from a copy.
TEST(JPathConstruct, MovingTakesThePointsOverInsteadOfCopyingThem) {
    // With a user-written destructor there would be no implicit move, and
    // "moving" would copy: copy assignment can throw, move assignment cannot.
    // (libstdc++'s deque allocates in its move constructor, so only the
    // assignment can be asked to be nothrow.)
    static_assert(std::is_nothrow_move_assignable<JPath>::value, "an implicit move assignment");
    // Only constructibility is asked of the move constructor, because the deque's own move
    // constructor may allocate.
    static_assert(std::is_move_constructible<JPath>::value, "movable");

    std::deque<JPoint> deque(kThree.begin(), kThree.end());
    // The first element's address, taken before the move, is the mark that the same storage was
    // taken over.
    const JPoint* const first = &deque[0];
    JPath fromDeque(std::move(deque));
    EXPECT_EQ(&fromDeque.points[0], first) << "the deque constructor copied its argument";
    EXPECT_TRUE(samePoints(fromDeque, kThree));
    EXPECT_TRUE(hasDefaultSettings(fromDeque));

    // Changed settings before the move show that the move constructor carries them, as a copy
    // does.
    changeSettings(fromDeque);
    JPath moved(std::move(fromDeque));
    EXPECT_EQ(&moved.points[0], first) << "move construction copied the points";
    EXPECT_TRUE(hasChangedSettings(moved)) << "a move carries the settings, as a copy does";

    JPath assigned;
    assigned = std::move(moved);
    EXPECT_EQ(&assigned.points[0], first) << "move assignment copied the points";
    EXPECT_TRUE(samePoints(assigned, kThree));
    EXPECT_TRUE(hasChangedSettings(assigned));
}

TEST(JPathConstruct, InitRestoresTheDefaultsAndKeepsThePoints) {
    JPath path(kThree);
    changeSettings(path);
    // init resets the five settings but leaves the points alone.
    path.init();
    EXPECT_TRUE(hasDefaultSettings(path));
    EXPECT_TRUE(samePoints(path, kThree));
}

TEST(JPathEdit, AddPointAppendsACopyAtTheBack) {
    JPath path;
    JPoint p(1, 2, 3);
    path.addPoint(p);
    path.addPoint(JPoint(4, 5, 6));
    // Changing p after addPoint must not reach the stored point, since a copy was appended.
    p.x = 99;
    EXPECT_TRUE(samePoints(path, {{1, 2, 3}, {4, 5, 6}}));
}

TEST(JPathEdit, ClearEmptiesThePathAndKeepsItsSettings) {
    JPath path(kThree);
    changeSettings(path);
    // clear empties only the points. The changed settings must survive.
    path.clear();
    EXPECT_TRUE(path.points.empty());
    EXPECT_TRUE(hasChangedSettings(path)) << "clear reset the settings";

    JPath empty;
    empty.clear();
    EXPECT_TRUE(empty.points.empty());
    EXPECT_TRUE(hasDefaultSettings(empty));
}

// trim removes count points from the front and then up to count from the back. With one point and
// a count of 1, the front removal empties the path, and the back has nothing left. A count of 2n
// or more empties an n-point path, and a count of 0 or below changes nothing.
TEST(JPathEdit, TrimRemovesUpToCountFromEachEnd) {
    const JPoint p0(0, 0), p1(1, 0), p2(2, 0), p3(3, 0), p4(4, 0);
    struct Row {
        const char* note;
        Points start;
        int count;
        Points expected;
    };
    const Row rows[] = {
        {"five points, trim 1: one from each end", {p0, p1, p2, p3, p4}, 1, {p1, p2, p3}},
        {"five points, trim 2: the middle one stays", {p0, p1, p2, p3, p4}, 2, {p2}},
        {"four points, trim 1", {p0, p1, p2, p3}, 1, {p1, p2}},
        {"three points, trim 2: 2 * count or fewer ends empty", {p0, p1, p2}, 2, {}},
        {"one point, trim 1: the front goes, nothing is left for the back", {p0}, 1, {}},
        {"count far past the size stops at empty", {p0, p1}, 1000, {}},
        {"empty path, trim 3", {}, 3, {}},
        {"trim 0 changes nothing", {p0, p1, p2}, 0, {p0, p1, p2}},
        {"a negative count changes nothing", {p0, p1, p2}, -3, {p0, p1, p2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path(row.start);
        // Changed settings before trimming prove that trim does not reset them.
        changeSettings(path);
        path.trim(row.count);
        EXPECT_TRUE(samePoints(path, row.expected));
        EXPECT_TRUE(hasChangedSettings(path));
    }
}

// Start and expected points for operations that take no argument, shared by the Subdivide rows.
struct ReshapeRow {
    const char* note;
    Points start;
    Points expected;
};

// relax moves the first point toward its successor by t, each middle point first toward its
// already-moved predecessor and then toward its successor, and the last point toward its
// predecessor. For 0, 10, 20 with t = 0.5: 0 becomes 5; 10 moves to 7.5, then toward 20 to 13.75;
// 20 moves toward 13.75 to 16.875.
TEST(JPathSmoothing, Relax) {
    struct Row {
        const char* note;
        Points start;
        float t;
        Points expected;
    };
    const Row rows[] = {
        // A copy-based (Jacobi) relaxation would give 12.5 for the middle
        // point: 13.75 needs the predecessor already moved to 5.
        {"each point sees its relaxed predecessor", {{0, 0}, {10, 0}, {20, 0}}, 0.5f,
         {{5, 0}, {13.75f, 0}, {16.875f, 0}}},
        {"first moves only forward, last only back", {{0, 0}, {8, 0}}, 0.5f, {{4, 0}, {6, 0}}},
        {"y and z are treated like x", {{0, 0, 0}, {0, 8, -8}}, 0.5f, {{0, 4, -4}, {0, 6, -6}}},
        {"one point stays", {{3, 4, 5}}, 0.5f, {{3, 4, 5}}},
        {"empty stays empty", {}, 0.5f, {}},
        {"t = 0 moves nothing", {{0, 0}, {10, 3}, {-2, 7}}, 0.0f, {{0, 0}, {10, 3}, {-2, 7}}},
        // p0: 0 -> 16 (past 8); p1: 8 toward 16 by 2 -> 24; no clamping of t.
        {"t above 1 extrapolates beyond the neighbour", {{0, 0}, {8, 0}}, 2.0f, {{16, 0}, {24, 0}}},
        // p0: 0 -> -8; p1: 8 away from -8 by 16 -> 24.
        {"t below 0 moves away from the neighbour", {{0, 0}, {8, 0}}, -1.0f, {{-8, 0}, {24, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path(row.start);
        path.relax(row.t);
        EXPECT_TRUE(samePoints(path, row.expected));
    }
}

// subdivide puts the midpoint between each neighbouring pair, in x, y and z, so n points become 2n
// - 1 and the originals keep the even positions.
TEST(JPathSmoothing, Subdivide) {
    const ReshapeRow rows[] = {
        {"midpoint between two points", {{0, 0}, {4, 2}}, {{0, 0}, {2, 1}, {4, 2}}},
        {"old points unchanged at even positions, midpoints between",
         {{0, 0, 0}, {4, 2, -6}, {-4, 10, 2}},
         {{0, 0, 0}, {2, 1, -3}, {4, 2, -6}, {0, 6, -2}, {-4, 10, 2}}},
        {"coincident points give a coincident midpoint", {{3, 3}, {3, 3}}, {{3, 3}, {3, 3}, {3, 3}}},
        {"one point stays", {{1, 2, 3}}, {{1, 2, 3}}},
        {"empty stays empty", {}, {}},
    };
    for (const ReshapeRow& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path(row.start);
        path.subdivide();
        EXPECT_TRUE(samePoints(path, row.expected));
    }
}

// One pass on (0, 0) to (8, 0) subdivides to 0, 4, 8, then relaxes by 0.5. 0 becomes 2; 4 moves
// toward 2 to 3, then toward 8 to 5.5; 8 moves toward 5.5 to 6.75.
TEST(JPathSmoothing, Smooth) {
    struct Row {
        const char* note;
        Points start;
        int passes;
        Points expected;
    };
    const Points straight = {{0, 0}, {1024, 0}};
    const Points bent = {{0, 0}, {8, 4}, {0, 8}};
    const Row rows[] = {
        {"one pass: subdivide, then relax(0.5)", {{0, 0}, {8, 0}}, 1, {{2, 0}, {5.5f, 0}, {6.75f, 0}}},
        {"two passes as the ribbon uses them", straight, 2,
         {{368, 0}, {564, 0}, {709, 0}, {805.25f, 0}, {834.625f, 0}}},
        {"one point is left as it is", {{5, 6, 7}}, 2, {{5, 6, 7}}},
        {"empty stays empty", {}, 2, {}},
        {"0 passes change nothing", bent, 0, bent},
        {"a negative count changes nothing", bent, -1, bent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        JPath path(row.start);
        path.smooth(row.passes);
        EXPECT_TRUE(samePoints(path, row.expected));
    }
}

// smooth must equal subdivide then relax(0.5), pass by pass, bit for bit.
TEST(JPathSmoothing, SmoothIsSubdivideThenRelaxRepeated) {
    // Uneven, non-dyadic points, so that any other order of the steps, or
    // another relaxation fraction, shows in the bits.
    const Points start = {{0.1f, 7.3f, 0}, {13.7f, -2.2f, 1.1f}, {21.9f, 30.4f, 0}, {-5.5f, 12.6f, 3.3f}};
    // Builds the expected path by calling the two steps directly, three times.
    JPath expected(start);
    for (int pass = 0; pass < 3; ++pass) {
        expected.subdivide();
        expected.relax(0.5f);
    }
    JPath path(start);
    path.smooth(3);
    EXPECT_TRUE(samePoints(path, pointsOf(expected)));
}

// Each pass turns m points into 2m - 1 and relax keeps the count, so k passes give 2^k (m - 1) +
// 1. For 50 points and two passes that is 4 x 49 + 1 = 197, and for 4 points and three passes 8 x
// 3 + 1 = 25.
TEST(JPathSmoothing, PointCountAfterPasses) {
    struct Row {
        const char* note;
        int points;
        int passes;
        size_t expected;
    };
    const Row rows[] = {
        {"3 points, 2 passes: 4m - 3", 3, 2, 9},
        {"a stroke trimmed to 50 points is drawn from 197", 50, 2, 197},
        {"2 points, 2 passes: the smallest ribbon", 2, 2, 5},
        {"2^k (m - 1) + 1 for three passes", 4, 3, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        Points start;
        // Distinct, uneven points, so no coincident neighbours can affect the count.
        for (int i = 0; i < row.points; ++i) start.push_back(JPoint(float(i * i), float(3 * i)));
        JPath path(start);
        changeSettings(path);
        path.smooth(row.passes);
        EXPECT_EQ(path.points.size(), row.expected);
        EXPECT_TRUE(hasChangedSettings(path)) << "smoothing touched the settings";
    }
}

}  // namespace
