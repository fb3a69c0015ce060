// Dynamic colours: colour roles whose tone is resolved against the scheme they are used in, so
// that each role keeps the contrast it needs with the role it is drawn on.
#pragma once

#include "theme/color/hct.h"
#include "theme/color/tonalpalette.h"

#include <optional>
#include <string_view>

namespace quorvel::color {

// The contrast ratio a role needs against its background at the contrast levels -1 (reduced),
// 0 (standard), 0.5 (medium) and 1 (high); levels in between are interpolated.
struct ContrastCurve {
    double low;
    double normal;
    double medium;
    double high;

    double ratioAt(double contrastLevel) const;
};

enum class PaletteRole { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// The state a scheme's colours are resolved in: the palettes and the light/dark mode.
struct DynamicScheme {
    Hct source;
    bool isDark;
    double contrastLevel; // -1 (reduced) .. 0 (standard) .. 1 (high)
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    const TonalPalette& palette(PaletteRole role) const;
};

struct DynamicColor;
using DynamicColorOf = const DynamicColor* (*)(const DynamicScheme&);

// How roleA's tone relates to roleB's, seen from the surface: `Nearer` means closer to the
// surface's tone (lighter in light mode, darker in dark mode).
enum class TonePolarity { Darker, Lighter, Nearer, Farther };

// Two roles whose tones must stay at least `delta` apart (for example a container and the colour
// drawn next to it), independent of their contrast with the background.
struct ToneDeltaPair {
    const DynamicColor* roleA;
    const DynamicColor* roleB;
    double delta;
    TonePolarity polarity;
    // Whether both move when `farther` would land in the awkward tones 50..59.
    bool stayTogether;
};

struct DynamicColor {
    std::string_view name;
    PaletteRole palette;
    double lightTone; // the tone asked for in light mode, before contrast adjustment
    double darkTone;  // the same in dark mode
    // A background role: content is drawn on it, so it keeps out of the tones 50..59, from which
    // neither black nor white content reaches enough contrast.
    bool isBackground = false;
    DynamicColorOf background = nullptr;
    // A second background the role must also contrast with (the fixed roles sit on two).
    DynamicColorOf secondBackground = nullptr;
    std::optional<ContrastCurve> contrastCurve = std::nullopt; // given exactly when background is
    std::optional<ToneDeltaPair> toneDeltaPair = std::nullopt;

    double initialTone(const DynamicScheme& scheme) const { return scheme.isDark ? darkTone : lightTone; }

    // The tone after the contrast rules of this role have been applied.
    double tone(const DynamicScheme& scheme) const;
    Argb argb(const DynamicScheme& scheme) const;
};

// A tone for content on `backgroundTone` that reaches `ratio` as closely as possible, preferring
// light content on tones below 60.
double foregroundTone(double backgroundTone, double ratio);

// People read light content better on tones up to about 60 (60 itself excluded).
bool tonePrefersLightForeground(double tone);

} // namespace quorvel::color
