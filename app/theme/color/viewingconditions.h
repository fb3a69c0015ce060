// CAM16 viewing conditions: the environment a colour is seen in.
#pragma once

#include "theme/color/mathutils.h"

namespace quorvel::color {

struct ViewingConditions {
    double n;      // background luminance relative to the white point (Yb / Yw)
    double aw;     // achromatic response of the white point
    double nbb;    // background induction factor
    double ncb;    // chromatic induction factor
    double c;      // exponential non-linearity of the surround
    double nc;     // chromatic induction factor of the surround
    Vec3 rgbD;     // degree-of-adaptation weights per cone response
    double fl;     // luminance-level adaptation factor
    double flRoot; // fl to the power 0.25
    double z;      // base exponential non-linearity

    // whitePoint in XYZ (Y = 100); adaptingLuminance La in cd/m²; backgroundLstar the L* of the
    // background; surround 0 (dark) .. 2 (average).
    static ViewingConditions make(const Vec3& whitePoint, double adaptingLuminance,
                                  double backgroundLstar, double surround,
                                  bool discountingIlluminant);

    // D65, La = 200/π · Y(L* 50) / 100, a mid-grey background (L* 50), average surround.
    static const ViewingConditions& standard();
};

inline constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};

} // namespace quorvel::color
