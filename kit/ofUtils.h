// Where the kit looks for data files.
#pragma once

#include <string>

// The data folder's path for a file: "data/" + path, relative to the working
// directory (makeAbsolute is accepted and ignored: paths stay relative).
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);
