// A tonal palette: one hue and chroma at every tone.
#pragma once

#include "theme/color/hctsolver.h"

namespace quorvel::color {

struct TonalPalette {
    double hue;
    double chroma;

    Argb tone(double tone) const { return solveToArgb(hue, chroma, tone); }
};

} // namespace quorvel::color
