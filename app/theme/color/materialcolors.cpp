// The Material 3 colour roles of the tonal-spot variant: which palette each role takes its colour
// from, the tone it asks for in light and dark mode, what it is drawn on and how much contrast it
// needs there.
#include "theme/color/materialcolors.h"

namespace quorvel::color::material {

namespace {

// Contrast ratios (reduced, standard, medium, high contrast level) by kind of role.
constexpr ContrastCurve kText{4.5, 7.0, 11.0, 21.0};        // text and icons on their container
// Accent content must reach 4.5 at the standard level, which is the ratio body text needs only at
// the reduced level.
constexpr ContrastCurve kAccent{3.0, 4.5, 7.0, 11.0};       // accents and secondary text on surfaces
// Reduced and standard both ask for 3.0, so lowering the contrast level never takes content on the
// window background below that.
constexpr ContrastCurve kOnBackground{3.0, 3.0, 4.5, 7.0};  // content on the window background
// Outlines can drop to 1.5 at reduced contrast, half of their standard 3.0.
constexpr ContrastCurve kOutline{1.5, 3.0, 4.5, 7.0};       // boundaries of controls
// 1.0 is the lowest value a contrast ratio can take, so at the reduced and standard levels any
// pair of tones already meets this curve; only the medium and high levels lift it.
constexpr ContrastCurve kContainer{1.0, 1.0, 3.0, 7.0};     // containers and decorative lines

// Tones a role and its container keep apart.
constexpr double kContainerToneDelta = 15.0;
// The fixed roles' default tones, 90 and 80, already sit exactly this far apart. Container and
// accent defaults sit 50 apart (90 against 40 in light mode, 30 against 80 in dark), well over
// kContainerToneDelta.
constexpr double kFixedToneDelta = 10.0;

// The surface that gives the least contrast: the one every accent must still stand out on.
const DynamicColor* highestSurface(const DynamicScheme& scheme)
{
    // In light mode this is surfaceDim at tone 87, the darkest of the surface and
    // surface-container tones, whose others run from 90 to 100. In dark mode it is surfaceBright
    // at 24, the lightest of them, whose others run from 4 to 22.
    return scheme.isDark ? &surfaceBright : &surfaceDim;
}

// A background that is the same role in every scheme.
template <const DynamicColor& Role>
const DynamicColor* on(const DynamicScheme&)
{
    // Has the same signature as highestSurface, so either can fill a role's background slot. The
    // scheme argument is ignored, and the template argument must be an object with static storage,
    // as every role here is.
    return &Role;
}

// Each accent and its container call this with the same two roles in the same order, container
// first, so both hold equal pairs; keep that order when adding a family.
constexpr ToneDeltaPair containerPair(const DynamicColor& container, const DynamicColor& accent)
{
    return {&container, &accent, kContainerToneDelta, TonePolarity::Nearer, false};
}

// Fixed pairs put the lighter fixed role first, with Lighter polarity, which agrees with their
// tones of 90 and 80.
constexpr ToneDeltaPair fixedPair(const DynamicColor& fixed, const DynamicColor& fixedDim)
{
    return {&fixed, &fixedDim, kFixedToneDelta, TonePolarity::Lighter, true};
}

} // namespace

// Surfaces, all from the neutral palette.
constexpr DynamicColor background{.name = "background", .palette = PaletteRole::Neutral,
    .lightTone = 98, .darkTone = 6, .isBackground = true};
// Pinned to the background role itself rather than to highestSurface, and held only to
// kOnBackground.
constexpr DynamicColor onBackground{.name = "onBackground", .palette = PaletteRole::Neutral,
    .lightTone = 10, .darkTone = 90, .background = on<background>, .contrastCurve = kOnBackground};
// Same tones as background, 98 and 6, but no role in this file uses it as a background; the
// on-surface roles are measured against highestSurface instead.
constexpr DynamicColor surface{.name = "surface", .palette = PaletteRole::Neutral,
    .lightTone = 98, .darkTone = 6, .isBackground = true};
constexpr DynamicColor surfaceDim{.name = "surfaceDim", .palette = PaletteRole::Neutral,
    .lightTone = 87, .darkTone = 6, .isBackground = true};
constexpr DynamicColor surfaceBright{.name = "surfaceBright", .palette = PaletteRole::Neutral,
    .lightTone = 98, .darkTone = 24, .isBackground = true};
constexpr DynamicColor surfaceContainerLowest{.name = "surfaceContainerLowest", .palette = PaletteRole::Neutral,
    .lightTone = 100, .darkTone = 4, .isBackground = true};
constexpr DynamicColor surfaceContainerLow{.name = "surfaceContainerLow", .palette = PaletteRole::Neutral,
    .lightTone = 96, .darkTone = 10, .isBackground = true};
constexpr DynamicColor surfaceContainer{.name = "surfaceContainer", .palette = PaletteRole::Neutral,
    .lightTone = 94, .darkTone = 12, .isBackground = true};
constexpr DynamicColor surfaceContainerHigh{.name = "surfaceContainerHigh", .palette = PaletteRole::Neutral,
    .lightTone = 92, .darkTone = 17, .isBackground = true};
constexpr DynamicColor surfaceContainerHighest{.name = "surfaceContainerHighest", .palette = PaletteRole::Neutral,
    .lightTone = 90, .darkTone = 22, .isBackground = true};
// Dark text in light mode is checked against the darkest surface, and light text in dark mode
// against the lightest: the pairing that leaves the least contrast.
constexpr DynamicColor onSurface{.name = "onSurface", .palette = PaletteRole::Neutral,
    .lightTone = 10, .darkTone = 90, .background = highestSurface, .contrastCurve = kText};
constexpr DynamicColor surfaceVariant{.name = "surfaceVariant", .palette = PaletteRole::NeutralVariant,
    .lightTone = 90, .darkTone = 30, .isBackground = true};
constexpr DynamicColor onSurfaceVariant{.name = "onSurfaceVariant", .palette = PaletteRole::NeutralVariant,
    .lightTone = 30, .darkTone = 80, .background = highestSurface, .contrastCurve = kAccent};
// Has no background or contrast curve of its own; inverseOnSurface and inversePrimary use it as
// theirs.
constexpr DynamicColor inverseSurface{.name = "inverseSurface", .palette = PaletteRole::Neutral,
    .lightTone = 20, .darkTone = 90};
constexpr DynamicColor inverseOnSurface{.name = "inverseOnSurface", .palette = PaletteRole::Neutral,
    .lightTone = 95, .darkTone = 20, .background = on<inverseSurface>, .contrastCurve = kText};
constexpr DynamicColor outline{.name = "outline", .palette = PaletteRole::NeutralVariant,
    .lightTone = 50, .darkTone = 60, .background = highestSurface, .contrastCurve = kOutline};
constexpr DynamicColor outlineVariant{.name = "outlineVariant", .palette = PaletteRole::NeutralVariant,
    .lightTone = 80, .darkTone = 30, .background = highestSurface, .contrastCurve = kContainer};
// Tone 0 in both modes, with no background or contrast curve; scrim below is defined the same way.
constexpr DynamicColor shadow{.name = "shadow", .palette = PaletteRole::Neutral,
    .lightTone = 0, .darkTone = 0};
constexpr DynamicColor scrim{.name = "scrim", .palette = PaletteRole::Neutral,
    .lightTone = 0, .darkTone = 0};
// Takes primary's tones, 40 and 80, but none of primary's background, contrast curve or tone pair.
constexpr DynamicColor surfaceTint{.name = "surfaceTint", .palette = PaletteRole::Primary,
    .lightTone = 40, .darkTone = 80, .isBackground = true};

// Primary.
constexpr DynamicColor primary{.name = "primary", .palette = PaletteRole::Primary,
    .lightTone = 40, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kAccent, .toneDeltaPair = containerPair(primaryContainer, primary)};
// onPrimary sits at 100 on primary's 40 in light mode and at 20 on its 80 in dark, judged by kText
// against primary itself.
constexpr DynamicColor onPrimary{.name = "onPrimary", .palette = PaletteRole::Primary,
    .lightTone = 100, .darkTone = 20, .background = on<primary>, .contrastCurve = kText};
// Drawn on highestSurface with only kContainer to meet, so at standard contrast its tones of 90
// and 30 need not stand out from the surface.
constexpr DynamicColor primaryContainer{.name = "primaryContainer", .palette = PaletteRole::Primary,
    .lightTone = 90, .darkTone = 30, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = containerPair(primaryContainer, primary)};
// Tone 10 on the container's 90 in light mode, and 90 on its 30 in dark.
constexpr DynamicColor onPrimaryContainer{.name = "onPrimaryContainer", .palette = PaletteRole::Primary,
    .lightTone = 10, .darkTone = 90, .background = on<primaryContainer>, .contrastCurve = kText};
// Tones 80 and 40 reverse primary's 40 and 80, to suit inverseSurface at 20 and 90.
constexpr DynamicColor inversePrimary{.name = "inversePrimary", .palette = PaletteRole::Primary,
    .lightTone = 80, .darkTone = 40, .background = on<inverseSurface>, .contrastCurve = kAccent};

// Secondary.
constexpr DynamicColor secondary{.name = "secondary", .palette = PaletteRole::Secondary,
    .lightTone = 40, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kAccent, .toneDeltaPair = containerPair(secondaryContainer, secondary)};
// Secondary, tertiary and error repeat primary's tones, backgrounds and curves exactly; only the
// palette differs, and none of them has an inverse role.
constexpr DynamicColor onSecondary{.name = "onSecondary", .palette = PaletteRole::Secondary,
    .lightTone = 100, .darkTone = 20, .background = on<secondary>, .contrastCurve = kText};
constexpr DynamicColor secondaryContainer{.name = "secondaryContainer", .palette = PaletteRole::Secondary,
    .lightTone = 90, .darkTone = 30, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = containerPair(secondaryContainer, secondary)};
constexpr DynamicColor onSecondaryContainer{.name = "onSecondaryContainer", .palette = PaletteRole::Secondary,
    .lightTone = 10, .darkTone = 90, .background = on<secondaryContainer>, .contrastCurve = kText};

// Tertiary.
constexpr DynamicColor tertiary{.name = "tertiary", .palette = PaletteRole::Tertiary,
    .lightTone = 40, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kAccent, .toneDeltaPair = containerPair(tertiaryContainer, tertiary)};
constexpr DynamicColor onTertiary{.name = "onTertiary", .palette = PaletteRole::Tertiary,
    .lightTone = 100, .darkTone = 20, .background = on<tertiary>, .contrastCurve = kText};
constexpr DynamicColor tertiaryContainer{.name = "tertiaryContainer", .palette = PaletteRole::Tertiary,
    .lightTone = 90, .darkTone = 30, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = containerPair(tertiaryContainer, tertiary)};
constexpr DynamicColor onTertiaryContainer{.name = "onTertiaryContainer", .palette = PaletteRole::Tertiary,
    .lightTone = 10, .darkTone = 90, .background = on<tertiaryContainer>, .contrastCurve = kText};

// Error.
constexpr DynamicColor error{.name = "error", .palette = PaletteRole::Error,
    .lightTone = 40, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kAccent, .toneDeltaPair = containerPair(errorContainer, error)};
constexpr DynamicColor onError{.name = "onError", .palette = PaletteRole::Error,
    .lightTone = 100, .darkTone = 20, .background = on<error>, .contrastCurve = kText};
constexpr DynamicColor errorContainer{.name = "errorContainer", .palette = PaletteRole::Error,
    .lightTone = 90, .darkTone = 30, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = containerPair(errorContainer, error)};
constexpr DynamicColor onErrorContainer{.name = "onErrorContainer", .palette = PaletteRole::Error,
    .lightTone = 10, .darkTone = 90, .background = on<errorContainer>, .contrastCurve = kText};

// Fixed roles: the same tones in light and dark mode.
constexpr DynamicColor primaryFixed{.name = "primaryFixed", .palette = PaletteRole::Primary,
    .lightTone = 90, .darkTone = 90, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = fixedPair(primaryFixed, primaryFixedDim)};
// Sits 10 tones below primaryFixed in both modes, exactly kFixedToneDelta.
constexpr DynamicColor primaryFixedDim{.name = "primaryFixedDim", .palette = PaletteRole::Primary,
    .lightTone = 80, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = fixedPair(primaryFixed, primaryFixedDim)};
// Its first background is the dim role and its second the plain fixed role: dark text at tone 10
// meets less contrast on 80 than on 90.
constexpr DynamicColor onPrimaryFixed{.name = "onPrimaryFixed", .palette = PaletteRole::Primary,
    .lightTone = 10, .darkTone = 10, .background = on<primaryFixedDim>,
    .secondBackground = on<primaryFixed>, .contrastCurve = kText};
// The variant is tone 30, lighter than onPrimaryFixed, and needs only kAccent.
constexpr DynamicColor onPrimaryFixedVariant{.name = "onPrimaryFixedVariant", .palette = PaletteRole::Primary,
    .lightTone = 30, .darkTone = 30, .background = on<primaryFixedDim>,
    .secondBackground = on<primaryFixed>, .contrastCurve = kAccent};

// The secondary and tertiary fixed roles copy the primary fixed set, each with its own palette.
constexpr DynamicColor secondaryFixed{.name = "secondaryFixed", .palette = PaletteRole::Secondary,
    .lightTone = 90, .darkTone = 90, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = fixedPair(secondaryFixed, secondaryFixedDim)};
constexpr DynamicColor secondaryFixedDim{.name = "secondaryFixedDim", .palette = PaletteRole::Secondary,
    .lightTone = 80, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = fixedPair(secondaryFixed, secondaryFixedDim)};
constexpr DynamicColor onSecondaryFixed{.name = "onSecondaryFixed", .palette = PaletteRole::Secondary,
    .lightTone = 10, .darkTone = 10, .background = on<secondaryFixedDim>,
    .secondBackground = on<secondaryFixed>, .contrastCurve = kText};
constexpr DynamicColor onSecondaryFixedVariant{.name = "onSecondaryFixedVariant", .palette = PaletteRole::Secondary,
    .lightTone = 30, .darkTone = 30, .background = on<secondaryFixedDim>,
    .secondBackground = on<secondaryFixed>, .contrastCurve = kAccent};

constexpr DynamicColor tertiaryFixed{.name = "tertiaryFixed", .palette = PaletteRole::Tertiary,
    .lightTone = 90, .darkTone = 90, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = fixedPair(tertiaryFixed, tertiaryFixedDim)};
constexpr DynamicColor tertiaryFixedDim{.name = "tertiaryFixedDim", .palette = PaletteRole::Tertiary,
    .lightTone = 80, .darkTone = 80, .isBackground = true, .background = highestSurface,
    .contrastCurve = kContainer, .toneDeltaPair = fixedPair(tertiaryFixed, tertiaryFixedDim)};
constexpr DynamicColor onTertiaryFixed{.name = "onTertiaryFixed", .palette = PaletteRole::Tertiary,
    .lightTone = 10, .darkTone = 10, .background = on<tertiaryFixedDim>,
    .secondBackground = on<tertiaryFixed>, .contrastCurve = kText};
constexpr DynamicColor onTertiaryFixedVariant{.name = "onTertiaryFixedVariant", .palette = PaletteRole::Tertiary,
    .lightTone = 30, .darkTone = 30, .background = on<tertiaryFixedDim>,
    .secondBackground = on<tertiaryFixed>, .contrastCurve = kAccent};

} // namespace quorvel::color::material
