/*
 * Maps a data file's name to its path under the relative data folder.
 */
#include "kit/ofUtils.h"

std::string ofToDataPath(const std::string& path, bool makeAbsolute) {
    (void)makeAbsolute;
    return "data/" + path;
}
