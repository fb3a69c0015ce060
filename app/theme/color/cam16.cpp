/*
 * Turns an sRGB colour into CAM16 hue, chroma and lightness J under the given viewing conditions:
 * it goes to XYZ, then to cone space through M16, scales each response by its degree of adaptation
 * and compresses it, and derives the results from the opponent dimensions.
 */
#include "theme/color/cam16.h"

#include <numbers>

namespace quorvel::color {

namespace {

using std::numbers::pi;

// Chromatic adaptation and post-adaptation compression of one cone response, keeping its sign.
double adaptedComponent(double fl, double component)
{
    const double factor = std::pow(fl * std::abs(component) / 100.0, 0.42);
    // Because factor / (factor + 27.13) stays below 1, the compressed response approaches 400 in
    // magnitude but never reaches it.
    return signum(component) * 400.0 * factor / (factor + 27.13);
}

} // namespace

Cam16 Cam16::fromArgb(Argb argb, const ViewingConditions& vc)
{
    const Vec3 xyz = xyzFromArgb(argb);
    const Vec3 rgbC = multiply(xyz, kXyzToCam16Rgb);
    const double rA = adaptedComponent(vc.fl, vc.rgbD[0] * rgbC[0]);
    const double gA = adaptedComponent(vc.fl, vc.rgbD[1] * rgbC[1]);
    const double bA = adaptedComponent(vc.fl, vc.rgbD[2] * rgbC[2]);

    // Opponent dimensions: red-green a, yellow-blue b.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    // atan2 yields -180..180 degrees, so a negative angle such as -30 becomes 330, keeping hue in
    // [0, 360).
    const double atanDegrees = std::atan2(b, a) * 180.0 / pi;
    const double hue = atanDegrees < 0.0 ? atanDegrees + 360.0
        : atanDegrees >= 360.0           ? atanDegrees - 360.0
                                         : atanDegrees;

    const double achromatic = p2 * vc.nbb;
    // J is 100 when the achromatic response equals that of white (aw).
    const double j = 100.0 * std::pow(achromatic / vc.aw, vc.c * vc.z);

    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eccentricity = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eccentricity * vc.nc * vc.ncb;
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    // Scaling by sqrt(J / 100) makes chroma zero for black (J = 0).
    const double chroma = alpha * std::sqrt(j / 100.0);

    return {hue, chroma, j};
}

} // namespace quorvel::color
