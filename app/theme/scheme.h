// Material 3 colour schemes generated from a seed colour.
//
// Qt-free: colours are 0xAARRGGBB values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace quorvel {

// Every colour role of a Material 3 scheme, as 0xAARRGGBB.
struct ColorScheme {
    std::uint32_t primary = 0;
    std::uint32_t onPrimary = 0;
    std::uint32_t primaryContainer = 0;
    std::uint32_t onPrimaryContainer = 0;
    std::uint32_t inversePrimary = 0;

    std::uint32_t secondary = 0;
    std::uint32_t onSecondary = 0;
    std::uint32_t secondaryContainer = 0;
    std::uint32_t onSecondaryContainer = 0;

    std::uint32_t tertiary = 0;
    std::uint32_t onTertiary = 0;
    std::uint32_t tertiaryContainer = 0;
    std::uint32_t onTertiaryContainer = 0;

    std::uint32_t error = 0;
    std::uint32_t onError = 0;
    std::uint32_t errorContainer = 0;
    std::uint32_t onErrorContainer = 0;

    std::uint32_t background = 0;
    std::uint32_t onBackground = 0;
    std::uint32_t surface = 0;
    std::uint32_t onSurface = 0;
    std::uint32_t surfaceVariant = 0;
    std::uint32_t onSurfaceVariant = 0;
    std::uint32_t inverseSurface = 0;
    std::uint32_t inverseOnSurface = 0;
    std::uint32_t outline = 0;
    std::uint32_t outlineVariant = 0;
    std::uint32_t shadow = 0;
    std::uint32_t scrim = 0;
    std::uint32_t surfaceTint = 0;

    std::uint32_t surfaceDim = 0;
    std::uint32_t surfaceBright = 0;
    std::uint32_t surfaceContainerLowest = 0;
    std::uint32_t surfaceContainerLow = 0;
    std::uint32_t surfaceContainer = 0;
    std::uint32_t surfaceContainerHigh = 0;
    std::uint32_t surfaceContainerHighest = 0;

    std::uint32_t primaryFixed = 0;
    std::uint32_t primaryFixedDim = 0;
    std::uint32_t onPrimaryFixed = 0;
    std::uint32_t onPrimaryFixedVariant = 0;
    std::uint32_t secondaryFixed = 0;
    std::uint32_t secondaryFixedDim = 0;
    std::uint32_t onSecondaryFixed = 0;
    std::uint32_t onSecondaryFixedVariant = 0;
    std::uint32_t tertiaryFixed = 0;
    std::uint32_t tertiaryFixedDim = 0;
    std::uint32_t onTertiaryFixed = 0;
    std::uint32_t onTertiaryFixedVariant = 0;

    static constexpr std::size_t kRoleCount = 49;
    using Role = std::pair<std::string_view, std::uint32_t>;

    // Every role with its name (the member's name), in declaration order.
    std::array<Role, kRoleCount> roles() const;

    bool operator==(const ColorScheme&) const = default;
};

// The Material 3 tonal-spot scheme for a seed colour (its alpha is ignored). contrastLevel runs
// from -1 (reduced) through 0 (standard) to 1 (high); values outside are taken as the nearest end.
ColorScheme tonalSpotScheme(std::uint32_t seedArgb, bool dark, double contrastLevel = 0.0);

// Each role interpolated linearly per channel (alpha, red, green, blue) from `a` (t = 0) to `b`
// (t = 1); t is clamped to [0, 1].
ColorScheme blend(const ColorScheme& a, const ColorScheme& b, double t);

} // namespace quorvel
