// Mode9::draw on real Mesa OpenGL: the feedback-mode read-back against the
// literal reference, the state a frame leaves behind, photos that are missing
// or of other depths written with FreeImage, and the line ends OpenGL
// receives traced with apitrace, however the renderer batches them.
//
// Tolerances: feedback positions within kFeedbackPixels of the reference
// (Mesa transforms in float, here through the kit's perspective projection;
// about 6e-5 px is seen), feedback colours within kFeedbackColour (they come
// back exact); the vertex arrays apitrace records are compared bit for bit,
// the floats it prints (7 significant digits) within a relative 1e-6.
#include <FreeImage.h>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Mode9.h"
#include "app/RibbonConstants.h"
#include "geometry/JPath.h"
#include "kit/ofAppRunner.h"
#include "tests/support/Feedback.h"
#include "tests/support/GlWindow.h"
#include "tests/support/RibbonSamples.h"
#include "tests/support/TempWorkDir.h"
#include "tests/support/WholeFile.h"
#include "workload/RibbonReference.h"

namespace {

using namespace ribbonsamples;
using testsupport::TempWorkDir;

constexpr float kFeedbackPixels = 1e-3f;
constexpr float kFeedbackColour = 1e-6f;

ribbonref::Photo literalPhoto(const Mode9& mode) { return {mode.photo.getPixels(), mode.photo.width}; }

// Replaces both deques so paths and colorOffsets stay index-aligned, one offset per stroke;
// offsets must have at least as many entries as strokes, and any extra ones are ignored. The
// points go in as given, and whatever smoothing the renderer does is left to draw.
void setStrokes(Mode9& mode, const std::vector<std::vector<JPoint>>& strokes, const std::vector<int>& offsets) {
    mode.paths.clear();
    mode.colorOffsets.clear();
    for (size_t i = 0; i < strokes.size(); ++i) {
        JPath path;
        for (const JPoint& q : strokes[i]) path.points.push_back(q);
        mode.paths.push_back(path);
        mode.colorOffsets.push_back(offsets[i]);
    }
}

// Window position of a vertex under the current projection.
using WindowOf = std::function<void(float x, float y, double& wx, double& wy)>;

// Feedback reports window y counted up from the bottom, while the kit's screen projection counts y
// down from the top, so y is flipped and x kept: in a window 480 high, (100, 200) lands at (100,
// 280).
void kitWindowOf(float x, float y, double& wx, double& wy) {
    wx = x;
    wy = ofGetHeight() - double(y);
}

::testing::AssertionResult feedbackMatches(const std::vector<testsupport::FeedbackPrimitive>& prims,
                                           const Calls& expected, const WindowOf& windowOf) {
    // Only the vertex calls of the expected stream are compared; each consecutive pair of them is
    // one line, in the order the feedback buffer returns its primitives.
    const std::vector<Call> v = verticesOf(expected);
    // Each feedback line carries two ends, so 24 expected ends must come back as exactly 12 lines
    // before any end is compared.
    if (prims.size() * 2 != v.size()) {
        return ::testing::AssertionFailure() << prims.size() << " lines, expected " << v.size() / 2;
    }
    double worstPosition = 0, worstColour = 0;
    for (size_t i = 0; i < prims.size(); ++i) {
        if (prims[i].kind != testsupport::FeedbackPrimitive::Line || prims[i].vertices.size() != 2) {
            return ::testing::AssertionFailure() << "primitive " << i << " is not a line";
        }
        for (int e = 0; e < 2; ++e) {
            const testsupport::FeedbackVertex& got = prims[i].vertices[e];
            const Call& want = v[2 * i + e];
            double wx, wy;
            windowOf(want.x, want.y, wx, wy);
            // Position error is the larger of the two axis differences, so one coordinate off by
            // more than kFeedbackPixels fails even if the other is exact.
            const double position = std::fmax(std::fabs(got.x - wx), std::fabs(got.y - wy));
            const double colour = std::fmax(std::fmax(std::fabs(got.r - want.r), std::fabs(got.g - want.g)),
                                            std::fmax(std::fabs(got.b - want.b), std::fabs(got.a - want.a)));
            worstPosition = std::fmax(worstPosition, position);
            worstColour = std::fmax(worstColour, colour);
            // The first end outside either tolerance stops the comparison and reports both the
            // received vertex and the expected window point.
            if (position > kFeedbackPixels || colour > kFeedbackColour) {
                return ::testing::AssertionFailure()
                       << "line " << i << " end " << e << ": got " << got << ", expected window (" << wx << ", " << wy
                       << ") " << ribbonref::describe(want);
            }
        }
    }
    // Success still carries the worst deviations seen, so the tests can print them even when every
    // end is within bounds.
    return ::testing::AssertionSuccess() << "worst position " << worstPosition << " px, colour " << worstColour;
}

// Opens the window before the members after it are made.
struct GlWindowFirst {
    // Members are built in declaration order, so gl must stay declared above mode: the window and
    // its GL context then exist before Mode9's constructor runs.
    GlWindowFirst() { testsupport::ensureGlWindow(); }
};

class Mode9Draw : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen projection must be in place before drawing, since kitWindowOf assumes it when
        // mapping reference vertices to window positions.
        testsupport::useScreenProjection();
        // The literal reference indexes the photo as 4-byte RGBA rows, at least one row per
        // strand, with the width taken from the photo; these checks stop the tests before a
        // differently shaped photo is read that way.
        ASSERT_EQ(mode.photo.width, 640) << "data/photos/0.png, run from the repository root";
        ASSERT_EQ(mode.photo.bpp, 32);
        ASSERT_GE(mode.photo.height, ribbon::kStrandCount);
    }
    std::vector<testsupport::FeedbackPrimitive> drawn() {
        // The draw runs inside captureFeedback, so what comes back is what GL produced in feedback
        // mode for that one frame.
        return testsupport::captureFeedback([&] { mode.draw(); });
    }
    GlWindowFirst gl;
    Mode9 mode;
};

TEST_F(Mode9Draw, EmitsTheReferenceStreamOnRealGl) {
    // Inside the window and at most 31 smoothed points, so no strand is
    // clipped; the first stroke's columns wrap past 639.
    const std::vector<JPoint> a = {{200, 200}, {260, 230}, {320, 220}, {380, 260}, {420, 300}, {430, 360}};
    const std::vector<JPoint> b = {{600, 400}, {560, 420}};
    // Stroke a has 6 points, the empty and one-point strokes add nothing, and b has 2; the offset
    // 630 on stroke a pushes its colour columns past 639 so they wrap.
    setStrokes(mode, {a, {}, {{300, 300}}, b}, {630, 5, 6, 3});
    const Calls expected = ribbonref::frameCalls(mode.paths, mode.colorOffsets, literalPhoto(mode));
    // n points smooth to 4n - 3, giving 4n - 4 segments: 6 points give 21 smoothed points and 20
    // segments, 2 give 5 and 4, and each segment draws one line of two ends per strand.
    ASSERT_EQ(verticesOf(expected).size(), size_t(2 * ribbon::kStrandCount * (20 + 4)));

    const auto prims = drawn();
    const auto match = feedbackMatches(prims, expected, kitWindowOf);
    EXPECT_TRUE(match);
    std::printf("[ info ] kit projection: %s\n", match.message());
}

TEST_F(Mode9Draw, FourTrimmedStrokesOnRealGl) {
    // The widest ribbons (up to about 970 pixels across at the oldest point)
    // under an orthographic projection wide enough that nothing is clipped.
    const double left = -2000, right = 2800, top = -2000, bottom = 2600;
    // glOrtho gets bottom = 2600 and top = -2000, so y grows downward as in the kit's screen
    // coordinates, and the ±2000 margins keep the widest ribbon ends inside the view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double w = ofGetWidth(), h = ofGetHeight();
    // This maps a vertex through the same orthographic box: x = 400 gives (400 + 2000) / 4800 =
    // half the width, and y = 300 gives (300 - 2600) / (-4600) = half the height.
    const WindowOf wide = [&](float x, float y, double& wx, double& wy) {
        wx = (x - left) / (right - left) * w;
        wy = (y - bottom) / (top - bottom) * h;
    };
    // Four 50-point spirals, with offsets at column 0, at the last column 639, mid-photo, and many
    // widths past the photo (10000), so the column arithmetic is exercised on every stroke.
    setStrokes(mode,
               {asVector(spiral(50, 400, 300, 250)), asVector(spiral(50, 300, 250, 120)),
                asVector(spiral(50, 500, 350, 200)), asVector(spiral(50, 420, 280, 90))},
               {0, 639, 320, 10000});
    const Calls expected = ribbonref::frameCalls(mode.paths, mode.colorOffsets, literalPhoto(mode));
    // 50 points smooth to 197 points and 196 segments, so each stroke gives 2 ends per strand for
    // each of its 196 segments.
    ASSERT_EQ(verticesOf(expected).size(), size_t(4 * 2 * ribbon::kStrandCount * 196));
    const auto match = feedbackMatches(drawn(), expected, wide);
    EXPECT_TRUE(match);
    std::printf("[ info ] wide orthographic projection: %s\n", match.message());
}

TEST_F(Mode9Draw, StrokesOfNoOrOnePointDrawNothing) {
    const struct {
        const char* note;
        std::vector<std::vector<JPoint>> strokes;
    } rows[] = {
        {"no stroke", {}},
        {"an empty stroke (press without drag)", {{}}},
        {"a single point", {{{100, 100}}}},
        {"four such strokes", {{}, {{1, 1}}, {}, {{5, 5}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // The offsets are all 4 because no strand is drawn for any of these strokes, so their
        // value never reaches a colour lookup.
        setStrokes(mode, row.strokes, std::vector<int>(row.strokes.size(), 4));
        EXPECT_TRUE(drawn().empty());
    }
}

TEST_F(Mode9Draw, DrawingTwiceGivesTheSameFeedbackAndLeavesTheStrokesAlone) {
    setStrokes(mode, {{{100, 100}, {180, 150}, {260, 140}}, {}, {{500, 300}, {520, 360}, {480, 420}, {430, 430}}},
               {17, 3, 638});
    // Copies taken before drawing, so any change the draw makes to the strokes or offsets shows up
    // below.
    const std::deque<JPath> pathsBefore = mode.paths;
    const std::deque<int> offsetsBefore = mode.colorOffsets;

    const auto first = drawn();
    const auto second = drawn();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        for (size_t e = 0; e < first[i].vertices.size(); ++e) {
            // The vertices are compared byte for byte rather than with a tolerance, so even a
            // one-ulp difference between the two frames fails.
            ASSERT_EQ(std::memcmp(&first[i].vertices[e], &second[i].vertices[e], sizeof(testsupport::FeedbackVertex)),
                      0)
                << "line " << i;
        }
    }
    // The draw must leave its input as it found it: no smoothed points written back, and no stroke
    // or offset added, dropped or reordered.
    ASSERT_EQ(mode.paths.size(), pathsBefore.size());
    EXPECT_EQ(mode.colorOffsets, offsetsBefore);
    for (size_t i = 0; i < pathsBefore.size(); ++i) {
        ASSERT_EQ(mode.paths[i].points.size(), pathsBefore[i].points.size());
        for (size_t k = 0; k < pathsBefore[i].points.size(); ++k) {
            EXPECT_EQ(std::memcmp(&mode.paths[i].points[k], &pathsBefore[i].points[k], sizeof(JPoint)), 0);
        }
    }
}

// ------------------------------------------ photos that are not as expected

// Writes photo as a PNG through FreeImage: bottom row first, as the kit
// reads it back; 8-bit photos get a grey palette.
bool writePng(const TestPhoto& photo, const std::string& path) {
    FreeImage_Initialise(FALSE);
    // photo.bpp counts bytes per pixel and FreeImage wants bits, so 1, 3 and 4 become 8-, 24- and
    // 32-bit bitmaps.
    FIBITMAP* dib = FreeImage_Allocate(photo.width, photo.height, photo.bpp * 8);
    if (dib == nullptr) return false;
    // An 8-bit bitmap indexes a palette, and the identity grey ramp makes index i read back as
    // grey level i.
    if (photo.bpp == 1) {
        RGBQUAD* pal = FreeImage_GetPalette(dib);
        for (int i = 0; i < 256; ++i) pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = BYTE(i);
    }
    for (int row = 0; row < photo.height; ++row) {
        // FreeImage's scanline 0 is the bottom row of the image; photo row r goes to scanline r,
        // which keeps the row order the kit reads back.
        BYTE* line = FreeImage_GetScanLine(dib, row);
        for (int column = 0; column < photo.width; ++column) {
            const unsigned char* px = &photo.bytes[(size_t(row) * photo.width + column) * photo.bpp];
            BYTE* out = line + column * photo.bpp;
            if (photo.bpp == 1) {
                out[0] = px[0];
                continue;
            }
            // FI_RGBA_* give each channel's byte position in a FreeImage pixel on this platform,
            // so the source RGB(A) bytes end up in the right channels whatever FreeImage's byte
            // order.
            out[FI_RGBA_RED] = px[0];
            out[FI_RGBA_GREEN] = px[1];
            out[FI_RGBA_BLUE] = px[2];
            if (photo.bpp == 4) out[FI_RGBA_ALPHA] = px[3];
        }
    }
    // The bitmap is unloaded whether or not the save worked; only the result of the save is
    // returned.
    const bool saved = FreeImage_Save(FIF_PNG, dib, path.c_str(), 0);
    FreeImage_Unload(dib);
    return saved;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // std::getline leaves off a final newline, so a warning that ends in one still counts as a
    // single line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Four points inside the window, enough to draw three segments once a photo is present.
const std::vector<JPoint> kProbeStroke = {{200, 200}, {260, 240}, {330, 230}, {380, 280}};

TEST(Mode9BadPhoto, MissingOrUnreadablePhotoWarnsOnceAndDrawsNothing) {
    testsupport::ensureGlWindow();
    testsupport::useScreenProjection();
    struct Row {
        const char* note;
        const char* contents;  // of data/photos/0.png, or null for no file
    };
    const Row rows[] = {
        {"no photo file", nullptr},
        {"a file that is no picture", "this is not a PNG file\n"},
        {"an empty file", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        TempWorkDir dir;
        ASSERT_TRUE(dir.ok());
        // The empty string still creates the file, giving a present but zero-length photo; null
        // leaves no file at all.
        if (row.contents != nullptr) std::ofstream(dir.photoPath()) << row.contents;

        ::testing::internal::CaptureStderr();
        Mode9 mode;
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::vector<std::string> lines = linesOf(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        // rfind with position 0 matches only at the start, so the line must begin with the warning
        // prefix.
        EXPECT_EQ(lines[0].rfind("OF_WARNING: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("data/photos/0.png"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("could not"), std::string::npos) << lines[0];
        // A zero width is how the test sees that no photo was loaded.
        EXPECT_EQ(mode.photo.width, 0);

        // With no photo, a frame that has real strokes must draw nothing, print nothing more, and
        // keep both strokes.
        setStrokes(mode, {kProbeStroke, kProbeStroke}, {0, 0});
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(testsupport::captureFeedback([&] { mode.draw(); }).empty());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the warning is given once, not per frame";
        EXPECT_EQ(mode.paths.size(), 2u);
    }
}

TEST(Mode9BadPhoto, PhotosOfEveryDepthAndFewRowsDrawFromTheirRealBytes) {
    testsupport::ensureGlWindow();
    struct Row {
        const char* note;
        int width, height, bpp;
    };
    const Row rows[] = {
        {"32-bit, a row per strand: drawn as the tests' literal ribbon reads it", 20, ribbon::kStrandCount, 4},
        {"24-bit", 20, 120, 3},
        {"8-bit grey", 20, 100, 1},
        {"32-bit, 10 rows", 20, 10, 4},
        {"24-bit, 10 rows", 20, 10, 3},
        {"one pixel", 1, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // TestPhoto supplies the pixel bytes for the given size and depth; the same object later
        // provides the expected colours.
        const TestPhoto photo(row.width, row.height, row.bpp);
        TempWorkDir dir;
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(writePng(photo, dir.photoPath()));

        ::testing::internal::CaptureStderr();
        Mode9 mode;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a readable photo gives no warning";
        ASSERT_EQ(mode.photo.width, row.width);
        ASSERT_EQ(mode.photo.height, row.height);
        // The kit reports depth in bits while the row gives bytes per pixel, hence the factor of
        // 8.
        ASSERT_EQ(mode.photo.bpp, row.bpp * 8) << "the kit keeps the file's depth";

        setStrokes(mode, {kProbeStroke}, {7});
        // The reference reads only 4-byte pixels, so the photo is converted to that layout, and
        // the expected colours come from the bytes actually written to the PNG.
        const std::vector<unsigned char> rgba = photo.asLiteralRgba();
        const Calls expected = ribbonref::frameCalls(mode.paths, mode.colorOffsets, {rgba.data(), row.width});
        // Set right before capture so the frame is drawn under the projection kitWindowOf assumes.
        testsupport::useScreenProjection();
        EXPECT_TRUE(feedbackMatches(testsupport::captureFeedback([&] { mode.draw(); }), expected, kitWindowOf));
    }
}

// ------------------------------------------------ the calls, traced by apitrace

const char* const kProbeVariable = "RIBBONS_RIBBON_TRACE_PROBE";
// A 3-point stroke, an empty one, a single point and a 2-point stroke: only the first and last
// give lines.
const std::vector<std::vector<JPoint>> kTracedStrokes = {
    {{200, 200}, {260, 240}, {330, 230}}, {}, {{300, 300}}, {{500, 300}, {460, 350}}};
// The offset 638 makes the first stroke's columns wrap past the last photo column after two steps.
const std::vector<int> kTracedOffsets = {638, 1, 2, 40};

// Run only as the child of RibbonTrace.TheLinesOpenGlReceives,
// under apitrace: three frames between glPassThrough markers 1 to 4.
TEST(RibbonTrace, DISABLED_TracedFrames) {
    // The parent sets this variable when it runs the child under apitrace; a plain test run skips
    // the test.
    if (std::getenv(kProbeVariable) == nullptr) {
        GTEST_SKIP() << "run by RibbonTrace.TheLinesOpenGlReceives";
    }
    testsupport::ensureGlWindow();
    testsupport::useScreenProjection();
    Mode9 mode;
    // Each glPassThrough shows up as a call in the trace, marking where a frame starts: frame 1
    // has whatever a fresh Mode9 holds, frame 2 has only strokes too short to draw, and frame 3
    // has the traced strokes.
    glPassThrough(1);
    mode.draw();
    setStrokes(mode, {{}, {{10, 10}}}, {0, 0});
    glPassThrough(2);
    mode.draw();
    setStrokes(mode, kTracedStrokes, kTracedOffsets);
    glPassThrough(3);
    mode.draw();
    glPassThrough(4);
    // Marker 4 closes frame 3, and glFinish makes GL complete every call before the process ends.
    glFinish();
}

struct TracedCall {
    // The function name alone, for example glDrawArrays, with args keeping the parenthesised
    // arguments as apitrace prints them.
    std::string name;
    std::string args;
    // Made by apitrace, not by the program: before each draw it records the
    // client arrays the draw reads as pointer calls of its own, the bytes as
    // blobs.
    bool fake = false;
};

// The calls between glPassThrough(first) and glPassThrough(first + 1);
// false unless both markers are there.
bool tracedBetween(const std::vector<std::string>& dump, int first, std::vector<TracedCall>& calls) {
    calls.clear();
    // apitrace dump prints a call as its number, a space, then name(arguments), so the markers are
    // matched on the text after the first space.
    const std::string open = "glPassThrough(token = " + std::to_string(first) + ")";
    const std::string close = "glPassThrough(token = " + std::to_string(first + 1) + ")";
    const std::string fakeMark = " // fake";
    bool inside = false;
    for (std::string line : dump) {
        const size_t space = line.find(' ');
        const size_t paren = line.find('(');
        // Lines with no call on them, such as blank or continuation lines, have no space before an
        // opening parenthesis and are skipped.
        if (space == std::string::npos || paren == std::string::npos || paren < space) continue;
        const bool fake = line.size() >= fakeMark.size() &&
                          line.compare(line.size() - fakeMark.size(), fakeMark.size(), fakeMark) == 0;
        // The fake suffix is dropped before matching so a marker line still compares equal, and
        // the flag is kept on the call.
        if (fake) line.resize(line.size() - fakeMark.size());
        const std::string call = line.substr(space + 1);
        if (call == open) {
            inside = true;
            continue;
        }
        // Reaching the closing marker is the only way to return true; a trace cut short between
        // the markers returns false with the calls read so far.
        if (inside && call == close) return true;
        if (inside) calls.push_back({line.substr(space + 1, paren - space - 1), line.substr(paren), fake});
    }
    return false;
}

// A relative bound of 1e-6 plus an absolute 1e-6, so a wanted 0 can still match: wanting 300
// allows a difference of up to 3.01e-4.
bool closeTo(float got, float want) { return std::fabs(double(got) - want) <= 1e-6 * std::fabs(want) + 1e-6; }

// The bytes of the blob a traced pointer call names, as written by apitrace
// dump --blobs into dir; empty when there is none.
std::string blobOf(const TracedCall& c, const std::string& dir) {
    const std::string mark = "blob(\"";
    // apitrace names the file holding an array's bytes inside blob("..."); the name is read up to
    // the closing quote and looked up in dir.
    const size_t at = c.args.find(mark);
    if (at == std::string::npos) return "";
    const size_t from = at + mark.size();
    const size_t to = c.args.find('"', from);
    return to == std::string::npos ? "" : testsupport::readWholeFile(dir + "/" + c.args.substr(from, to - from));
}

float floatAt(const std::string& bytes, size_t offset) {
    float f;
    // memcpy reads the float at any byte offset into the blob without depending on the string's
    // alignment.
    std::memcpy(&f, bytes.data() + offset, sizeof f);
    return f;
}

// The line ends OpenGL received, in order, from the client arrays of every
// array draw (exact: apitrace keeps their bytes) or from immediate-mode calls
// (within closeTo: apitrace prints those floats); whatever the batches.
struct Received {
    std::vector<Call> ends;
    // Parallel to ends: true for ends read from array blobs, which compare bit for bit, and false
    // for ends parsed from printed floats.
    std::vector<bool> exact;
    std::string error;  // a call this reading cannot follow
};

// "{1, 2, 3}" or a single number, as apitrace prints an array argument.
std::vector<long> numbersOf(const std::string& text) {
    std::vector<long> out;
    std::string digits;
    // The trailing comma flushes the last number: "{0, 48}" gives 0 and 48, and "-3" gives -3.
    for (char ch : text + ",") {
        if ((ch >= '0' && ch <= '9') || ch == '-') {
            digits += ch;
        } else if (!digits.empty()) {
            out.push_back(std::stol(digits));
            digits.clear();
        }
    }
    return out;
}

// The value of argument name in apitrace's "(a = 1, b = {2, 3})".
std::string argument(const std::string& args, const std::string& name) {
    const size_t at = args.find(name + " = ");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 3;
    // A braced value runs through its closing brace, and any other value runs up to the next comma
    // or parenthesis: in "(mode = GL_LINES, first = {0, 4})", first reads "{0, 4}".
    const size_t to = args[from] == '{' ? args.find('}', from) + 1 : args.find_first_of(",)", from);
    return args.substr(from, to - from);
}

Received linesReceived(const std::vector<TracedCall>& calls, const std::string& blobDir) {
    // Before each draw apitrace records the colour and vertex arrays it reads
    // (4 and 2 floats a vertex), each with its stride.
    struct Array {
        std::string bytes;
        int size = 0, stride = 0;
    };
    const auto arrayOf = [&](const TracedCall& c) {
        Array a;
        char type[32] = {};
        // All three fields must parse and the type must be GL_FLOAT; otherwise bytes stay empty
        // and the draw that follows is reported as uncovered.
        if (std::sscanf(c.args.c_str(), "(size = %d, type = %31[^,], stride = %d,", &a.size, type, &a.stride) == 3 &&
            std::string(type) == "GL_FLOAT")
            a.bytes = blobOf(c, blobDir);
        return a;
    };
    Received got;
    Array colours, positions;
    const auto fromArrays = [&](long first, long count) {
        // The last vertex read, first + count - 1, must lie wholly inside both blobs: for first 0,
        // count 4 and a colour stride of 16, the colour blob needs 16 * 3 + 16 = 64 bytes.
        if (colours.size != 4 || positions.size != 2 ||
            colours.bytes.size() < size_t(colours.stride) * (first + count - 1) + 4 * sizeof(float) ||
            positions.bytes.size() < size_t(positions.stride) * (first + count - 1) + 2 * sizeof(float)) {
            got.error = "a draw without float colour and vertex arrays covering its vertices";
            return;
        }
        for (long k = first; k < first + count; ++k) {
            const size_t colour = size_t(colours.stride) * k, position = size_t(positions.stride) * k;
            Call v{Call::Vertex};
            v.r = floatAt(colours.bytes, colour);
            v.g = floatAt(colours.bytes, colour + 4);
            v.b = floatAt(colours.bytes, colour + 8);
            v.a = floatAt(colours.bytes, colour + 12);
            v.x = floatAt(positions.bytes, position);
            v.y = floatAt(positions.bytes, position + 4);
            got.ends.push_back(v);
            got.exact.push_back(true);
        }
    };
    bool inBegin = false;
    // GL's initial current colour is opaque white, so immediate-mode vertices before any glColor4f
    // take that colour.
    float colour[4] = {1, 1, 1, 1};
    for (const TracedCall& c : calls) {
        if (!got.error.empty()) break;
        // Fake pointer calls only record which arrays the next draw reads; they are not drawing
        // calls themselves.
        if (c.fake) {
            if (c.name == "glColorPointer") colours = arrayOf(c);
            if (c.name == "glVertexPointer") positions = arrayOf(c);
            continue;
        }
        const bool lines = argument(c.args, "mode") == "GL_LINES";
        if (c.name == "glDrawArrays" || c.name == "glMultiDrawArrays") {
            const std::vector<long> first = numbersOf(argument(c.args, "first"));
            const std::vector<long> count = numbersOf(argument(c.args, "count"));
            // glMultiDrawArrays prints first and count as arrays and glDrawArrays as single
            // numbers, so both go through numbersOf and are walked pair by pair.
            if (!lines || first.size() != count.size()) got.error = "not a draw of GL_LINES: " + c.name + c.args;
            for (size_t d = 0; d < first.size() && got.error.empty(); ++d) fromArrays(first[d], count[d]);
            // apitrace records the arrays again before each draw, so they are cleared here and a
            // later draw cannot reuse stale bytes.
            colours = positions = Array();
        } else if (c.name == "glBegin") {
            if (!lines) got.error = "not a begin of GL_LINES: " + c.args;
            inBegin = true;
        } else if (c.name == "glEnd") {
            inBegin = false;
        } else if (c.name == "glColor4f") {
            if (std::sscanf(c.args.c_str(), "(red = %f, green = %f, blue = %f, alpha = %f)", &colour[0], &colour[1],
                            &colour[2], &colour[3]) != 4)
                got.error = "unread colour " + c.args;
        } else if (c.name == "glVertex2f" && inBegin) {
            Call v{Call::Vertex};
            v.r = colour[0];
            v.g = colour[1];
            v.b = colour[2];
            v.a = colour[3];
            if (std::sscanf(c.args.c_str(), "(x = %f, y = %f)", &v.x, &v.y) != 2) got.error = "unread vertex " + c.args;
            got.ends.push_back(v);
            got.exact.push_back(false);
        } else if (c.name.rfind("glDraw", 0) == 0 || c.name.rfind("glMultiDraw", 0) == 0 ||
                   c.name.rfind("glVertex", 0) == 0 || c.name == "glArrayElement") {
            got.error = "a way of drawing this reading does not follow: " + c.name + c.args;
        }
    }
    return got;
}

TEST(RibbonTrace, TheLinesOpenGlReceives) {
    if (std::system("command -v apitrace >/dev/null 2>&1") != 0) FAIL() << "apitrace is not installed";
    TempWorkDir dir(false);  // a scratch place for the trace and its blobs
    ASSERT_TRUE(dir.ok());
    const std::string trace = dir.path() + "/frames.trace";
    char self[4096];
    // readlink does not add a terminating NUL, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    // The child inherits the working directory (the repository root, for
    // data/photos/0.png). An ASan build must accept apitrace's wrapper being
    // loaded ahead of its runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The child is this same binary, run under apitrace with only the disabled test selected and
    // the probe variable set; any ASAN_OPTIONS already set are kept and the two extra options are
    // appended after a colon.
    const std::string command = std::string(kProbeVariable) + "=1 ASAN_OPTIONS='" +
                                (asan != nullptr ? std::string(asan) + ":" : std::string()) +
                                "verify_asan_link_order=0:detect_leaks=0' apitrace trace --output='" + trace + "' '" +
                                self + "' --gtest_also_run_disabled_tests --gtest_filter=RibbonTrace.DISABLED_TracedFrames" +
                                " >'" + trace + ".log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << testsupport::readWholeFile(trace + ".log");
    // --blobs writes each array the draws read into a file of the working
    // directory.
    const std::string dumpCommand = "cd '" + dir.path() + "' && apitrace dump --color=never --blobs '" + trace +
                                    "' > '" + trace + ".txt' 2>/dev/null";
    // The dump runs inside the scratch directory, so the blob names it prints resolve against
    // dir.path() later.
    ASSERT_EQ(std::system(dumpCommand.c_str()), 0);
    std::vector<std::string> dump;
    {
        std::ifstream in(trace + ".txt");
        for (std::string line; std::getline(in, line);) dump.push_back(line);
    }
    std::vector<TracedCall> bare, fewPoints, calls;
    // All three frames must be present, or the log of the traced run is shown to explain why.
    ASSERT_TRUE(tracedBetween(dump, 1, bare) && tracedBetween(dump, 2, fewPoints) && tracedBetween(dump, 3, calls))
        << "the traced frames are missing:\n" << testsupport::readWholeFile(trace + ".log");

    // No stroke: no primitive, nor any GL call of the renderer's. Strokes of
    // 0 and 1 point add no GL call at all to that.
    const auto ribbonCall = [](const TracedCall& c) {
        for (const char* name : {"glBegin", "glEnd", "glVertex2f", "glColor4f", "glDrawArrays", "glMultiDrawArrays",
                                 "glColorPointer", "glVertexPointer", "glEnableClientState", "glDisableClientState",
                                 "glPushClientAttrib", "glPopClientAttrib"}) {
            if (c.name == name) return true;
        }
        return false;
    };
    for (const TracedCall& c : bare) EXPECT_FALSE(ribbonCall(c)) << c.name << c.args;
    // Frame 2 must match frame 1 call for call, so zero- and one-point strokes cost no GL work at
    // all.
    ASSERT_EQ(fewPoints.size(), bare.size()) << (fewPoints.empty() ? "" : fewPoints[0].name + fewPoints[0].args);
    for (size_t k = 0; k < bare.size(); ++k) {
        EXPECT_EQ(fewPoints[k].name + fewPoints[k].args, bare[k].name + bare[k].args);
    }

    // With strokes, the ribbons' calls come on top of the bare frame's and
    // nothing else does.
    std::vector<std::string> others, bareCalls;
    // Removing the ribbon calls from frame 3 must leave exactly frame 1's calls, in the same
    // order.
    for (const TracedCall& c : calls)
        if (!c.fake && !ribbonCall(c)) others.push_back(c.name + c.args);
    for (const TracedCall& c : bare) bareCalls.push_back(c.name + c.args);
    EXPECT_EQ(others, bareCalls) << "GL calls besides the ribbons' own";

    testsupport::ensureGlWindow();
    // The expected stream is rebuilt in this process from the same strokes and offsets, reading
    // the photo this process loads.
    Mode9 mode;
    ASSERT_EQ(mode.photo.width, 640) << "data/photos/0.png, run from the repository root";
    setStrokes(mode, kTracedStrokes, kTracedOffsets);
    const std::vector<Call> v = verticesOf(ribbonref::frameCalls(mode.paths, mode.colorOffsets, literalPhoto(mode)));
    // Stroke 0 (3 points, 9 smoothed, 8 segments) and stroke 3 (2 points, 5
    // smoothed, 4 segments) only.
    ASSERT_EQ(v.size(), 2 * ribbon::kStrandCount * (8 + 4));

    // Blob names are resolved against the scratch directory where the dump wrote them.
    const Received got = linesReceived(calls, dir.path());
    ASSERT_EQ(got.error, "");
    ASSERT_EQ(got.ends.size(), v.size()) << "line ends received";
    for (size_t k = 0; k < v.size(); ++k) {
        const Call& g = got.ends[k];
        // Ends read from array blobs must match exactly; ends parsed from printed floats only need
        // to pass closeTo on every channel and coordinate.
        if (got.exact[k]) {
            ASSERT_EQ(ribbonref::firstDifference({g}, {v[k]}), "") << "line end " << k;
        } else {
            ASSERT_TRUE(closeTo(g.r, v[k].r) && closeTo(g.g, v[k].g) && closeTo(g.b, v[k].b) &&
                        closeTo(g.a, v[k].a) && closeTo(g.x, v[k].x) && closeTo(g.y, v[k].y))
                << "line end " << k << ": got " << ribbonref::describe(g) << ", expected " << ribbonref::describe(v[k]);
        }
    }
}

}  // namespace
