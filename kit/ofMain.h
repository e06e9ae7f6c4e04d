// Everything a sketch needs from the kit.
#pragma once

#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofConstants.h"
#include "kit/ofGraphics.h"
#include "kit/ofImage.h"
#include "kit/ofLog.h"
#include "kit/ofMath.h"
#include "kit/ofUtils.h"
