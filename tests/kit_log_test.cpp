// The kit's log: one line per message on standard error, with its level's
// prefix.
#include <gtest/gtest.h>

#include <string>

#include "kit/ofLog.h"

namespace {

// Pairs each log level with the exact text ofLogPrefix must return for it; every prefix ends in a
// colon and a space, so the message follows it directly.
struct LevelCase {
    ofLogLevel level;
    const char* prefix;
};

const LevelCase kLevels[] = {
    {OF_LOG_VERBOSE, "OF_VERBOSE: "},
    {OF_LOG_NOTICE, "OF_NOTICE: "},
    {OF_LOG_WARNING, "OF_WARNING: "},
    {OF_LOG_ERROR, "OF_ERROR: "},
    {OF_LOG_FATAL_ERROR, "OF_FATAL_ERROR: "},
};

TEST(OfLog, PrefixPerLevel) {
    for (const LevelCase& c : kLevels) EXPECT_STREQ(ofLogPrefix(c.level), c.prefix) << "level " << c.level;
}

TEST(OfLog, WritesOneLineToStandardErrorOnly) {
    for (const LevelCase& c : kLevels) {
        // Both streams are captured around each single call, so a line sent to the wrong stream
        // fails on both sides at once.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ofLog(c.level, "could not load photos/0.png");
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, std::string(c.prefix) + "could not load photos/0.png\n");
        EXPECT_EQ(out, "") << "the log never goes to standard output";
    }
}

TEST(OfLog, EmptyMessageStillMakesALine) {
    testing::internal::CaptureStderr();
    ofLog(OF_LOG_NOTICE, "");
    // An empty message still gives its prefix and the newline, so every call makes exactly one
    // line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OF_NOTICE: \n");
}

}  // namespace
