// Constants the kit's callers pass or compare against.
#pragma once

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1 };

enum ofRectMode { OF_RECTMODE_CORNER = 0, OF_RECTMODE_CENTER = 1 };

// Key codes as the application receives them: printable keys are their
// character, GLUT's special keys (arrows, F1...) are shifted above 255.
constexpr int OF_KEY_ESC = 27;
constexpr int OF_KEY_MODIFIER = 256;
