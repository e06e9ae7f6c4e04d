/*
 * Gives each log level a fixed prefix and writes each message to standard error as one prefixed
 * line.
 */
#include "kit/ofLog.h"

#include <cstdio>

const char* ofLogPrefix(ofLogLevel level) {
    switch (level) {
        case OF_LOG_VERBOSE: return "OF_VERBOSE: ";
        case OF_LOG_NOTICE: return "OF_NOTICE: ";
        case OF_LOG_WARNING: return "OF_WARNING: ";
        case OF_LOG_ERROR: return "OF_ERROR: ";
        case OF_LOG_FATAL_ERROR: return "OF_FATAL_ERROR: ";
    }
    // A value outside the enum gets an empty prefix.
    return "";
}

void ofLog(ofLogLevel level, const std::string& message) {
    std::fprintf(stderr, "%s%s\n", ofLogPrefix(level), message.c_str());
}
