// The kit's console log: one line per message, prefixed with its level.
#pragma once

#include <string>

enum ofLogLevel {
    OF_LOG_VERBOSE,
    OF_LOG_NOTICE,
    OF_LOG_WARNING,
    OF_LOG_ERROR,
    OF_LOG_FATAL_ERROR,
};

// "OF_WARNING: " and so on.
const char* ofLogPrefix(ofLogLevel level);

// Writes prefix, message and a newline to standard error.
void ofLog(ofLogLevel level, const std::string& message);
