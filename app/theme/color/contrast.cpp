#include "theme/color/contrast.h"

#include "theme/color/colorutils.h"

namespace quorvel::color {

namespace {

// Answers within this much of the wanted ratio count as reaching it.
constexpr double kRatioTolerance = 0.04;
// Tones are returned this far beyond the exact answer, so that rounding to 8-bit sRGB does not
// bring the contrast back under the ratio.
constexpr double kToneMargin = 0.4;

// The WCAG ratio of two relative luminances (Y, 0..100): (L1 + 0.05) / (L2 + 0.05).
double contrastRatioOfYs(double y1, double y2)
{
    const double lighter = y1 > y2 ? y1 : y2;
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

} // namespace

double contrastRatioOfTones(double toneA, double toneB)
{
    toneA = std::clamp(toneA, 0.0, 100.0);
    toneB = std::clamp(toneB, 0.0, 100.0);
    return contrastRatioOfYs(yFromLstar(toneA), yFromLstar(toneB));
}

double lighterTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = contrastRatioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > kRatioTolerance)
        return -1.0;
    const double answer = lstarFromY(lightY) + kToneMargin;
    return answer < 0.0 || answer > 100.0 ? -1.0 : answer;
}

double darkerTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double realContrast = contrastRatioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > kRatioTolerance)
        return -1.0;
    const double answer = lstarFromY(darkY) - kToneMargin;
    return answer < 0.0 || answer > 100.0 ? -1.0 : answer;
}

double lighterToneUnsafe(double tone, double ratio)
{
    const double safe = lighterTone(tone, ratio);
    return safe < 0.0 ? 100.0 : safe;
}

double darkerToneUnsafe(double tone, double ratio)
{
    const double safe = darkerTone(tone, ratio);
    return safe < 0.0 ? 0.0 : safe;
}

} // namespace quorvel::color
