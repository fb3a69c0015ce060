// The solver works in linear RGB. For a fixed tone, the colours of that tone form a plane section
// of the RGB cube; a fixed hue is a curve on that section. It first tries Newton's method on J (the
// CAM16 lightness) to hit hue, chroma and Y together; when that leaves the gamut, it bisects the
// edge of the section (the gamut boundary) to the colour of the wanted hue, refining between the
// "critical planes" where an 8-bit component changes value.
#include "theme/color/hctsolver.h"

#include "theme/color/viewingconditions.h"

#include <numbers>

namespace quorvel::color {

namespace {

using std::numbers::pi;

// Linear RGB (0..100) to the CAM16 cone space with the standard viewing conditions' degree of
// adaptation and luminance factor folded in (M16 · diag(D_RGB · F_L / 100)).
constexpr Matrix3 kScaledDiscountFromLinearRgb = {{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};

// The inverse of kScaledDiscountFromLinearRgb.
constexpr Matrix3 kLinearRgbFromScaledDiscount = {{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};

constexpr Vec3 kNoVertex = {-1.0, -1.0, -1.0};

// The number of Newton iterations on J before giving up on an exact answer.
constexpr int kMaxNewtonRounds = 5;
// How close (in Y) a Newton step must land to be taken as the answer.
constexpr double kLuminanceTolerance = 0.002;
// How far (in linear RGB) a component may exceed 100 and still be taken as in gamut.
constexpr double kGamutTolerance = 100.01;

// The linear values where an 8-bit sRGB component rounds up to the next integer: plane i lies
// half-way between codes i and i + 1.
const std::array<double, 255>& criticalPlanes()
{
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> result{};
        for (std::size_t i = 0; i < result.size(); ++i) {
            const double normalized = (double(i) + 0.5) / 255.0;
            result[i] = normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                                  : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
        return result;
    }();
    return planes;
}

double sanitizeRadians(double angle)
{
    return std::fmod(angle + pi * 8.0, pi * 2.0);
}

double chromaticAdaptation(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted)
{
    const double adaptedAbs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// The CAM16 hue angle, in radians, of a linear RGB colour.
double hueOf(const Vec3& linearRgb)
{
    const Vec3 scaledDiscount = multiply(linearRgb, kScaledDiscountFromLinearRgb);
    const double rA = chromaticAdaptation(scaledDiscount[0]);
    const double gA = chromaticAdaptation(scaledDiscount[1]);
    const double bA = chromaticAdaptation(scaledDiscount[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerpPoint(const Vec3& source, double t, const Vec3& target)
{
    return {
        source[0] + (target[0] - source[0]) * t,
        source[1] + (target[1] - source[1]) * t,
        source[2] + (target[2] - source[2]) * t,
    };
}

// The point on the segment source–target whose component `axis` equals `coordinate`.
Vec3 setCoordinate(const Vec3& source, double coordinate, const Vec3& target, int axis)
{
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return lerpPoint(source, t, target);
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The n-th of the 12 possible intersections of the plane of luminance y with the edges of the
// RGB cube, or kNoVertex when that edge does not reach the plane.
Vec3 nthVertex(double y, int n)
{
    const double kR = kYFromLinearRgb[0];
    const double kG = kYFromLinearRgb[1];
    const double kB = kYFromLinearRgb[2];
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double g = coordA;
        const double b = coordB;
        const double r = (y - g * kG - b * kB) / kR;
        return isBounded(r) ? Vec3{r, g, b} : kNoVertex;
    }
    if (n < 8) {
        const double b = coordA;
        const double r = coordB;
        const double g = (y - r * kR - b * kB) / kG;
        return isBounded(g) ? Vec3{r, g, b} : kNoVertex;
    }
    const double r = coordA;
    const double g = coordB;
    const double b = (y - r * kR - g * kG) / kB;
    return isBounded(b) ? Vec3{r, g, b} : kNoVertex;
}

struct Segment {
    Vec3 left;
    Vec3 right;
};

// The edge of the constant-luminance polygon on which the target hue lies.
Segment bisectToSegment(double y, double targetHue)
{
    Vec3 left = kNoVertex;
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0.0)
            continue;
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

Vec3 midpoint(const Vec3& a, const Vec3& b)
{
    return {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0};
}

int criticalPlaneBelow(double x)
{
    return int(std::floor(x - 0.5));
}

int criticalPlaneAbove(double x)
{
    return int(std::ceil(x - 0.5));
}

// The gamut-boundary colour of luminance y and the target hue (radians), to 8-bit precision.
Vec3 bisectToLimit(double y, double targetHue)
{
    const Segment segment = bisectToSegment(y, targetHue);
    Vec3 left = segment.left;
    double leftHue = hueOf(left);
    Vec3 right = segment.right;
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        int lPlane = -1;
        int rPlane = 255;
        if (left[axis] < right[axis]) {
            lPlane = criticalPlaneBelow(trueDelinearized(left[axis]));
            rPlane = criticalPlaneAbove(trueDelinearized(right[axis]));
        } else {
            lPlane = criticalPlaneAbove(trueDelinearized(left[axis]));
            rPlane = criticalPlaneBelow(trueDelinearized(right[axis]));
        }
        for (int i = 0; i < 8; ++i) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const double midPlaneCoordinate = criticalPlanes()[std::size_t(mPlane)];
            const Vec3 mid = setCoordinate(left, midPlaneCoordinate, right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return midpoint(left, right);
}

// Newton's method on J for the exact colour of the given hue, chroma and luminance y; 0 when the
// answer is outside sRGB (or not found).
Argb findResultByJ(double hueRadians, double chroma, double y)
{
    double j = std::sqrt(y) * 11.0;
    const ViewingConditions& vc = ViewingConditions::standard();
    const double tInnerCoefficient = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eccentricity = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eccentricity * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < kMaxNewtonRounds; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoefficient, 1.0 / 0.9);
        const double achromatic = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = achromatic / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled = {inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                             inverseChromaticAdaptation(bA)};
        const Vec3 linearRgb = multiply(scaled, kLinearRgbFromScaledDiscount);
        if (linearRgb[0] < 0.0 || linearRgb[1] < 0.0 || linearRgb[2] < 0.0)
            return 0;
        const double fnj = kYFromLinearRgb[0] * linearRgb[0] + kYFromLinearRgb[1] * linearRgb[1]
            + kYFromLinearRgb[2] * linearRgb[2];
        if (fnj <= 0.0)
            return 0;
        if (round == kMaxNewtonRounds - 1 || std::abs(fnj - y) < kLuminanceTolerance) {
            if (linearRgb[0] > kGamutTolerance || linearRgb[1] > kGamutTolerance
                || linearRgb[2] > kGamutTolerance)
                return 0;
            return argbFromLinearRgb(linearRgb);
        }
        // Y is roughly proportional to J squared, so this steps J towards the wanted Y.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

} // namespace

Argb solveToArgb(double hueDegrees, double chroma, double lstar)
{
    if (!std::isfinite(hueDegrees) || !std::isfinite(chroma) || !std::isfinite(lstar))
        return argbFromLstar(std::isfinite(lstar) ? lstar : 0.0);
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return argbFromLstar(lstar);
    hueDegrees = sanitizeDegrees(hueDegrees);
    const double hueRadians = hueDegrees / 180.0 * pi;
    const double y = yFromLstar(lstar);
    if (const Argb exact = findResultByJ(hueRadians, chroma, y); exact != 0)
        return exact;
    return argbFromLinearRgb(bisectToLimit(y, hueRadians));
}

} // namespace quorvel::color
