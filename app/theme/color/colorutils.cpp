/*
 * Converts between 8-bit sRGB, linear RGB on a 0..100 scale, CIE XYZ and L*. linearized and
 * delinearized apply the sRGB transfer curve in each direction, xyzFromArgb chains linearization
 * with the matrix, and the L* functions go through Y using the labF pair.
 */
#include "theme/color/colorutils.h"

namespace quorvel::color {

namespace {

// sRGB (linear, 0..100) to CIE XYZ under D65.
constexpr Matrix3 kSrgbToXyz = {{
    {0.41233895, 0.35762064, 0.18051042},
    kYFromLinearRgb,
    {0.01932141, 0.11916382, 0.95034478},
}};

// The CIE constants of the L* curve: epsilon = (6/29)^3 and kappa = (29/3)^3.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

// Where the sRGB transfer function changes from its linear segment to the power curve.
constexpr double kSrgbLinearThreshold = 0.040449936;
constexpr double kSrgbEncodedThreshold = 0.0031308;

double labF(double t)
{
    // Both branches meet at epsilon: kappa times epsilon is 8, and (8 + 16) / 116 = 6/29, which is
    // the cube root of epsilon, so the curve is continuous.
    return t > kLabEpsilon ? std::pow(t, 1.0 / 3.0) : (kLabKappa * t + 16.0) / 116.0;
}

double labInverseF(double ft)
{
    const double ft3 = ft * ft * ft;
    // Cubing first picks the branch by whether ft lies above 6/29, mirroring labF.
    return ft3 > kLabEpsilon ? ft3 : (116.0 * ft - 16.0) / kLabKappa;
}

} // namespace

double linearized(int rgbComponent)
{
    const double normalized = rgbComponent / 255.0;
    // For example, component 10 gives 10 / 255 ≈ 0.0392, which is under the threshold, so the
    // result is 0.0392 / 12.92 × 100 ≈ 0.304.
    if (normalized <= kSrgbLinearThreshold)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double trueDelinearized(double linearComponent)
{
    const double normalized = linearComponent / 100.0;
    const double encoded = normalized <= kSrgbEncodedThreshold
        ? normalized * 12.92
        : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double linearComponent)
{
    // Rounding comes before the clamp, so a value slightly over 255 (linear just above 100)
    // becomes 255.
    const double rounded = roundHalfUp(trueDelinearized(linearComponent));
    if (!(rounded > 0.0)) // also catches NaN
        return 0;
    return rounded > 255.0 ? 255 : int(rounded);
}

Argb argbFromLinearRgb(const Vec3& linearRgb)
{
    return argbFromRgb(delinearized(linearRgb[0]), delinearized(linearRgb[1]), delinearized(linearRgb[2]));
}

Vec3 xyzFromArgb(Argb argb)
{
    const Vec3 linearRgb = {linearized(redFromArgb(argb)), linearized(greenFromArgb(argb)),
                            linearized(blueFromArgb(argb))};
    // The second row is kYFromLinearRgb, so component 1 of the result is the relative luminance Y.
    return multiply(linearRgb, kSrgbToXyz);
}

double yFromLstar(double lstar)
{
    return 100.0 * labInverseF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(Argb argb)
{
    const double y = xyzFromArgb(argb)[1];
    return 116.0 * labF(y / 100.0) - 16.0;
}

Argb argbFromLstar(double lstar)
{
    // Equal components make a grey; L* 100 gives Y 100, which becomes 255, so the result is white.
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

} // namespace quorvel::color
