// The Material 3 colour roles as dynamic colours.
#pragma once

#include "theme/color/dynamiccolor.h"

namespace quorvel::color::material {

// Declared extern so each definition can name roles defined after it, as primary names
// primaryContainer, and so other files can reach them by reference.
extern const DynamicColor primary;
extern const DynamicColor onPrimary;
extern const DynamicColor primaryContainer;
extern const DynamicColor onPrimaryContainer;
extern const DynamicColor inversePrimary;

extern const DynamicColor secondary;
extern const DynamicColor onSecondary;
extern const DynamicColor secondaryContainer;
extern const DynamicColor onSecondaryContainer;

extern const DynamicColor tertiary;
extern const DynamicColor onTertiary;
extern const DynamicColor tertiaryContainer;
extern const DynamicColor onTertiaryContainer;

// The error roles draw on one red palette, hue 25 and chroma 84, whatever the seed.
extern const DynamicColor error;
extern const DynamicColor onError;
extern const DynamicColor errorContainer;
extern const DynamicColor onErrorContainer;

// All of these come from the neutral and neutral-variant palettes, except surfaceTint, which uses
// primary.
extern const DynamicColor background;
extern const DynamicColor onBackground;
extern const DynamicColor surface;
extern const DynamicColor onSurface;
extern const DynamicColor surfaceVariant;
extern const DynamicColor onSurfaceVariant;
extern const DynamicColor inverseSurface;
extern const DynamicColor inverseOnSurface;
extern const DynamicColor outline;
extern const DynamicColor outlineVariant;
extern const DynamicColor shadow;
extern const DynamicColor scrim;
extern const DynamicColor surfaceTint;

// surfaceDim and surfaceBright are the light-mode and dark-mode backgrounds that the accents and
// on-surface roles are measured against.
extern const DynamicColor surfaceDim;
extern const DynamicColor surfaceBright;
extern const DynamicColor surfaceContainerLowest;
extern const DynamicColor surfaceContainerLow;
extern const DynamicColor surfaceContainer;
extern const DynamicColor surfaceContainerHigh;
extern const DynamicColor surfaceContainerHighest;

// Fixed roles keep one tone in both modes: 90 and 80 for the fixed roles themselves, 10 and 30 for
// what is drawn on them.
extern const DynamicColor primaryFixed;
extern const DynamicColor primaryFixedDim;
extern const DynamicColor onPrimaryFixed;
extern const DynamicColor onPrimaryFixedVariant;
extern const DynamicColor secondaryFixed;
extern const DynamicColor secondaryFixedDim;
extern const DynamicColor onSecondaryFixed;
extern const DynamicColor onSecondaryFixedVariant;
extern const DynamicColor tertiaryFixed;
extern const DynamicColor tertiaryFixedDim;
extern const DynamicColor onTertiaryFixed;
extern const DynamicColor onTertiaryFixedVariant;

} // namespace quorvel::color::material
