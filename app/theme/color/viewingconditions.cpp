/*
 * Turns a white point, adapting luminance, background L* and surround into the constants CAM16
 * needs, and keeps one standard set built on first use. make chains its steps: the surround gives
 * f, c and nc; the degree of adaptation d weights the white's cone responses into rgbD; F_L
 * compresses those into the white's achromatic response aw.
 */
#include "theme/color/viewingconditions.h"

#include "theme/color/cam16.h"
#include "theme/color/colorutils.h"

#include <numbers>

namespace quorvel::color {

namespace {

// The post-adaptation compression of a cone response already scaled by F_L.
double compressedResponse(double scaledComponent)
{
    // The 0.42 power and the 27.13 knee make the response rise steeply near zero and level off
    // towards 400.
    const double factor = std::pow(scaledComponent / 100.0, 0.42);
    return 400.0 * factor / (factor + 27.13);
}

} // namespace

ViewingConditions ViewingConditions::make(const Vec3& whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround,
                                          bool discountingIlluminant)
{
    const Vec3 rgbW = multiply(whitePoint, kXyzToCam16Rgb);

    const double f = 0.8 + surround / 10.0;
    // Surrounds of 0, 1 and 2 give f of 0.8, 0.9 and 1.0, and c of 0.525, 0.59 and 0.69; between
    // those points c is linear in f.
    const double c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = discountingIlluminant
        ? 1.0
        : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    const double nc = f;
    const Vec3 rgbD = {
        d * (100.0 / rgbW[0]) + 1.0 - d,
        d * (100.0 / rgbW[1]) + 1.0 - d,
        d * (100.0 / rgbW[2]) + 1.0 - d,
    };

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);

    const double n = yFromLstar(backgroundLstar) / whitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    const double ncb = nbb;

    const Vec3 rgbA = {
        compressedResponse(fl * rgbD[0] * rgbW[0]),
        compressedResponse(fl * rgbD[1] * rgbW[1]),
        compressedResponse(fl * rgbD[2] * rgbW[2]),
    };
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;

    return {n, aw, nbb, ncb, c, nc, rgbD, fl, std::pow(fl, 0.25), z};
}

const ViewingConditions& ViewingConditions::standard()
{
    static const ViewingConditions conditions =
        make(kWhitePointD65, (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return conditions;
}

} // namespace quorvel::color
