// sRGB, linear RGB, CIE XYZ and CIE L* conversions on 0xAARRGGBB colours.
//
// Linear RGB components and Y are on a 0..100 scale; L* is 0..100.
#pragma once

#include "theme/color/mathutils.h"

#include <cstdint>

namespace quorvel::color {

using Argb = std::uint32_t;

constexpr Argb argbFromRgb(int red, int green, int blue)
{
    return 0xFF000000u | (Argb(red & 0xFF) << 16) | (Argb(green & 0xFF) << 8) | Argb(blue & 0xFF);
}

constexpr int alphaFromArgb(Argb argb) { return int(argb >> 24) & 0xFF; }
constexpr int redFromArgb(Argb argb) { return int(argb >> 16) & 0xFF; }
constexpr int greenFromArgb(Argb argb) { return int(argb >> 8) & 0xFF; }
constexpr int blueFromArgb(Argb argb) { return int(argb) & 0xFF; }

// The relative luminance weights of the sRGB primaries (the Y row of the sRGB to XYZ matrix).
inline constexpr Vec3 kYFromLinearRgb = {0.2126, 0.7152, 0.0722};

// An 8-bit sRGB component (0..255) to its linear value (0..100).
double linearized(int rgbComponent);

// A linear component (0..100) to the 8-bit sRGB component, rounded and clamped to 0..255.
int delinearized(double linearComponent);

// A linear component (0..100) to the unrounded sRGB component on a 0..255 scale.
double trueDelinearized(double linearComponent);

Argb argbFromLinearRgb(const Vec3& linearRgb);

// CIE XYZ (D65, Y in 0..100) of an sRGB colour.
Vec3 xyzFromArgb(Argb argb);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);

// The grey of the given L*.
Argb argbFromLstar(double lstar);

} // namespace quorvel::color
