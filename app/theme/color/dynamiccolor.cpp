#include "theme/color/dynamiccolor.h"

#include "theme/color/contrast.h"

#include <cassert>

namespace quorvel::color {

namespace {

// Tones from 50 up to (not including) 60 give too little contrast with both black and white.
constexpr double kAwkwardZoneStart = 50.0;
constexpr double kAwkwardZoneEnd = 60.0;
// Where a background in the awkward zone goes: just below it keeps light content readable.
constexpr double kBelowAwkwardZone = 49.0;

bool inAwkwardZone(double tone)
{
    return kAwkwardZoneStart <= tone && tone < kAwkwardZoneEnd;
}

double backgroundToneOf(const DynamicColor& color, const DynamicScheme& scheme)
{
    return color.background(scheme)->tone(scheme);
}

double requiredRatio(const DynamicColor& color, const DynamicScheme& scheme)
{
    assert(color.contrastCurve);
    return color.contrastCurve->ratioAt(scheme.contrastLevel);
}

// The initial tone if it already reaches `ratio` against the background, else one that does.
double toneReaching(double initialTone, double backgroundTone, double ratio)
{
    return contrastRatioOfTones(backgroundTone, initialTone) >= ratio ? initialTone
                                                                      : foregroundTone(backgroundTone, ratio);
}

// The tone of one role of a pair whose tones must stay `delta` apart.
double toneInPair(const DynamicColor& self, const ToneDeltaPair& pair, const DynamicScheme& scheme)
{
    const bool decreasingContrast = scheme.contrastLevel < 0.0;
    const double backgroundTone = backgroundToneOf(self, scheme);

    const bool aIsNearer = pair.polarity == TonePolarity::Nearer
        || (pair.polarity == TonePolarity::Lighter && !scheme.isDark)
        || (pair.polarity == TonePolarity::Darker && scheme.isDark);
    const DynamicColor& nearer = aIsNearer ? *pair.roleA : *pair.roleB;
    const DynamicColor& farther = aIsNearer ? *pair.roleB : *pair.roleA;
    const bool amNearer = &self == &nearer;
    // Away from the surface: towards white in dark mode, towards black in light mode.
    const double expansionDir = scheme.isDark ? 1.0 : -1.0;

    // First each role on its own, to its minimum contrast; a tone that is good enough stays.
    const double nearerRatio = requiredRatio(nearer, scheme);
    const double fartherRatio = requiredRatio(farther, scheme);
    double nearerTone = toneReaching(nearer.initialTone(scheme), backgroundTone, nearerRatio);
    double fartherTone = toneReaching(farther.initialTone(scheme), backgroundTone, fartherRatio);
    if (decreasingContrast) {
        // With reduced contrast both go to the bare minimum that still reaches their ratio.
        nearerTone = foregroundTone(backgroundTone, nearerRatio);
        fartherTone = foregroundTone(backgroundTone, fartherRatio);
    }

    // Then the delta: move `farther` away, and if it hits the end of the tone range, `nearer` back.
    if ((fartherTone - nearerTone) * expansionDir < pair.delta) {
        fartherTone = std::clamp(nearerTone + pair.delta * expansionDir, 0.0, 100.0);
        if ((fartherTone - nearerTone) * expansionDir < pair.delta)
            nearerTone = std::clamp(fartherTone - pair.delta * expansionDir, 0.0, 100.0);
    }

    // Last, keep out of the awkward zone.
    const auto moveBothOutOfAwkwardZone = [&] {
        if (expansionDir > 0.0) {
            nearerTone = kAwkwardZoneEnd;
            fartherTone = std::max(fartherTone, nearerTone + pair.delta * expansionDir);
        } else {
            nearerTone = kBelowAwkwardZone;
            fartherTone = std::min(fartherTone, nearerTone + pair.delta * expansionDir);
        }
    };
    if (inAwkwardZone(nearerTone)) {
        moveBothOutOfAwkwardZone();
    } else if (inAwkwardZone(fartherTone)) {
        if (pair.stayTogether)
            moveBothOutOfAwkwardZone();
        else
            fartherTone = expansionDir > 0.0 ? kAwkwardZoneEnd : kBelowAwkwardZone;
    }

    return amNearer ? nearerTone : fartherTone;
}

// A tone for content that sits on two backgrounds at once and must reach `ratio` with both.
double toneOnTwoBackgrounds(double tone, double backgroundTone1, double backgroundTone2, double ratio)
{
    const double upper = std::max(backgroundTone1, backgroundTone2);
    const double lower = std::min(backgroundTone1, backgroundTone2);
    if (contrastRatioOfTones(upper, tone) >= ratio && contrastRatioOfTones(lower, tone) >= ratio)
        return tone;

    // The darkest light tone and the lightest dark tone that reach the ratio, -1 where none does.
    const double lightOption = lighterTone(upper, ratio);
    const double darkOption = darkerTone(lower, ratio);
    const bool hasLightOption = lightOption != -1.0;
    const bool hasDarkOption = darkOption != -1.0;

    if (tonePrefersLightForeground(backgroundTone1) || tonePrefersLightForeground(backgroundTone2))
        return lightOption < 0.0 ? 100.0 : lightOption;
    if (hasLightOption != hasDarkOption) // exactly one direction works
        return hasLightOption ? lightOption : darkOption;
    return darkOption < 0.0 ? 0.0 : darkOption;
}

// The tone of a role that is not part of a pair.
double toneOnBackground(const DynamicColor& self, const DynamicScheme& scheme)
{
    double answer = self.initialTone(scheme);
    if (self.background == nullptr)
        return answer; // nothing to contrast with: the tone stands

    const double backgroundTone = backgroundToneOf(self, scheme);
    const double ratio = requiredRatio(self, scheme);
    answer = toneReaching(answer, backgroundTone, ratio);
    if (scheme.contrastLevel < 0.0)
        answer = foregroundTone(backgroundTone, ratio);

    if (self.isBackground && inAwkwardZone(answer))
        answer = contrastRatioOfTones(kBelowAwkwardZone, backgroundTone) >= ratio ? kBelowAwkwardZone
                                                                                  : kAwkwardZoneEnd;

    if (self.secondBackground != nullptr) {
        const double secondBackgroundTone = self.secondBackground(scheme)->tone(scheme);
        return toneOnTwoBackgrounds(answer, backgroundTone, secondBackgroundTone, ratio);
    }
    return answer;
}

} // namespace

double ContrastCurve::ratioAt(double contrastLevel) const
{
    if (contrastLevel <= -1.0)
        return low;
    if (contrastLevel < 0.0)
        return lerp(low, normal, (contrastLevel - (-1.0)) / 1.0);
    if (contrastLevel < 0.5)
        return lerp(normal, medium, (contrastLevel - 0.0) / 0.5);
    if (contrastLevel < 1.0)
        return lerp(medium, high, (contrastLevel - 0.5) / 0.5);
    return high;
}

const TonalPalette& DynamicScheme::palette(PaletteRole role) const
{
    switch (role) {
    case PaletteRole::Primary:
        return primary;
    case PaletteRole::Secondary:
        return secondary;
    case PaletteRole::Tertiary:
        return tertiary;
    case PaletteRole::Neutral:
        return neutral;
    case PaletteRole::NeutralVariant:
        return neutralVariant;
    case PaletteRole::Error:
        break;
    }
    return error;
}

double DynamicColor::tone(const DynamicScheme& scheme) const
{
    return toneDeltaPair ? toneInPair(*this, *toneDeltaPair, scheme) : toneOnBackground(*this, scheme);
}

Argb DynamicColor::argb(const DynamicScheme& scheme) const
{
    return scheme.palette(palette).tone(tone(scheme));
}

double foregroundTone(double backgroundTone, double ratio)
{
    const double lighter = lighterToneUnsafe(backgroundTone, ratio);
    const double darker = darkerToneUnsafe(backgroundTone, ratio);
    const double lighterRatio = contrastRatioOfTones(lighter, backgroundTone);
    const double darkerRatio = contrastRatioOfTones(darker, backgroundTone);
    if (tonePrefersLightForeground(backgroundTone)) {
        // When neither direction reaches a high ratio and both fall short by about the same,
        // stay with the preferred light content rather than flip to dark.
        const bool negligibleDifference =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighter : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

bool tonePrefersLightForeground(double tone)
{
    return roundHalfUp(tone) < 60.0;
}

} // namespace quorvel::color
