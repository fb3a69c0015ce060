// CAM16: the colour appearance model under which HCT measures hue and chroma.
#pragma once

#include "theme/color/colorutils.h"
#include "theme/color/viewingconditions.h"

namespace quorvel::color {

// CIE XYZ to the CAM16 cone space (the CAT16 matrix M16).
inline constexpr Matrix3 kXyzToCam16Rgb = {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

struct Cam16 {
    double hue;    // h, degrees in [0, 360)
    double chroma; // C
    double j;      // lightness J

    static Cam16 fromArgb(Argb argb, const ViewingConditions& conditions = ViewingConditions::standard());
};

} // namespace quorvel::color
