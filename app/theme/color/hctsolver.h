// Finds the sRGB colour of a given HCT hue, chroma and tone.
#pragma once

#include "theme/color/colorutils.h"

namespace quorvel::color {

// The colour with the given hue (degrees) and tone (L*) whose CAM16 chroma is as close as possible
// to the one asked for: exactly that chroma when sRGB can show it, otherwise the most chromatic
// colour of that hue and tone that sRGB can show.
Argb solveToArgb(double hueDegrees, double chroma, double lstar);

} // namespace quorvel::color
