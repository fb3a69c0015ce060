/*
 * Builds a ColorScheme from a seed colour and blends two schemes, driving both through one table
 * that pairs each ColorScheme member with the dynamic colour that fills it. tonalSpotScheme turns
 * the seed into palettes through tonalSpot, then asks each entry's colour for its ARGB value and
 * writes it through the member pointer. blend and roles walk the same table, so a new role needs a
 * member, a table entry and a raised kRoleCount together.
 */
#include "theme/scheme.h"

#include "theme/color/materialcolors.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

namespace material = color::material;

struct RoleBinding {
    // A pointer to a member, so one loop can read or write any role of any ColorScheme.
    std::uint32_t ColorScheme::*member;
    // Points at a role object with static storage, so the table needs no lifetime handling.
    const color::DynamicColor* color;
};

// Each member of ColorScheme with the dynamic colour that fills it, in declaration order.
constexpr std::array<RoleBinding, ColorScheme::kRoleCount> kRoleBindings = {{
    {&ColorScheme::primary, &material::primary},
    {&ColorScheme::onPrimary, &material::onPrimary},
    {&ColorScheme::primaryContainer, &material::primaryContainer},
    {&ColorScheme::onPrimaryContainer, &material::onPrimaryContainer},
    {&ColorScheme::inversePrimary, &material::inversePrimary},
    {&ColorScheme::secondary, &material::secondary},
    {&ColorScheme::onSecondary, &material::onSecondary},
    {&ColorScheme::secondaryContainer, &material::secondaryContainer},
    {&ColorScheme::onSecondaryContainer, &material::onSecondaryContainer},
    {&ColorScheme::tertiary, &material::tertiary},
    {&ColorScheme::onTertiary, &material::onTertiary},
    {&ColorScheme::tertiaryContainer, &material::tertiaryContainer},
    {&ColorScheme::onTertiaryContainer, &material::onTertiaryContainer},
    {&ColorScheme::error, &material::error},
    {&ColorScheme::onError, &material::onError},
    {&ColorScheme::errorContainer, &material::errorContainer},
    {&ColorScheme::onErrorContainer, &material::onErrorContainer},
    {&ColorScheme::background, &material::background},
    {&ColorScheme::onBackground, &material::onBackground},
    {&ColorScheme::surface, &material::surface},
    {&ColorScheme::onSurface, &material::onSurface},
    {&ColorScheme::surfaceVariant, &material::surfaceVariant},
    {&ColorScheme::onSurfaceVariant, &material::onSurfaceVariant},
    {&ColorScheme::inverseSurface, &material::inverseSurface},
    {&ColorScheme::inverseOnSurface, &material::inverseOnSurface},
    {&ColorScheme::outline, &material::outline},
    {&ColorScheme::outlineVariant, &material::outlineVariant},
    {&ColorScheme::shadow, &material::shadow},
    {&ColorScheme::scrim, &material::scrim},
    {&ColorScheme::surfaceTint, &material::surfaceTint},
    {&ColorScheme::surfaceDim, &material::surfaceDim},
    {&ColorScheme::surfaceBright, &material::surfaceBright},
    {&ColorScheme::surfaceContainerLowest, &material::surfaceContainerLowest},
    {&ColorScheme::surfaceContainerLow, &material::surfaceContainerLow},
    {&ColorScheme::surfaceContainer, &material::surfaceContainer},
    {&ColorScheme::surfaceContainerHigh, &material::surfaceContainerHigh},
    {&ColorScheme::surfaceContainerHighest, &material::surfaceContainerHighest},
    {&ColorScheme::primaryFixed, &material::primaryFixed},
    {&ColorScheme::primaryFixedDim, &material::primaryFixedDim},
    {&ColorScheme::onPrimaryFixed, &material::onPrimaryFixed},
    {&ColorScheme::onPrimaryFixedVariant, &material::onPrimaryFixedVariant},
    {&ColorScheme::secondaryFixed, &material::secondaryFixed},
    {&ColorScheme::secondaryFixedDim, &material::secondaryFixedDim},
    {&ColorScheme::onSecondaryFixed, &material::onSecondaryFixed},
    {&ColorScheme::onSecondaryFixedVariant, &material::onSecondaryFixedVariant},
    {&ColorScheme::tertiaryFixed, &material::tertiaryFixed},
    {&ColorScheme::tertiaryFixedDim, &material::tertiaryFixedDim},
    {&ColorScheme::onTertiaryFixed, &material::onTertiaryFixed},
    {&ColorScheme::onTertiaryFixedVariant, &material::onTertiaryFixedVariant},
}};

// Every member has a binding: a member added to ColorScheme without one changes its size.
static_assert(sizeof(ColorScheme) == ColorScheme::kRoleCount * sizeof(std::uint32_t));

// Chroma of the tonal-spot palettes: a calm primary, near-grey neutrals, the tertiary hue turned
// by 60 degrees from the seed.
constexpr double kPrimaryChroma = 36.0;
// With a seed hue of 250, the primary, secondary, neutral and neutral-variant palettes all keep
// hue 250 and differ only in chroma: 36, 16, 6 and 8.
constexpr double kSecondaryChroma = 16.0;
constexpr double kTertiaryChroma = 24.0;
constexpr double kTertiaryHueRotation = 60.0;
constexpr double kNeutralChroma = 6.0;
constexpr double kNeutralVariantChroma = 8.0;
// The error palette is the same red for every seed.
constexpr double kErrorHue = 25.0;
constexpr double kErrorChroma = 84.0;

// The palettes take only the seed's hue; its chroma and tone reach the scheme only through source.
color::DynamicScheme tonalSpot(std::uint32_t seedArgb, bool dark, double contrastLevel)
{
    // The colour maths reads only the RGB channels; the scheme's colours are opaque.
    const color::Hct source = color::Hct::fromArgb(seedArgb | 0xFF000000u);
    // A seed hue of 330 puts the tertiary hue at 390, which sanitizeDegrees brings back to 30.
    const double hue = source.hue();
    return {
        .source = source,
        .isDark = dark,
        .contrastLevel = contrastLevel,
        .primary = {hue, kPrimaryChroma},
        .secondary = {hue, kSecondaryChroma},
        .tertiary = {color::sanitizeDegrees(hue + kTertiaryHueRotation), kTertiaryChroma},
        .neutral = {hue, kNeutralChroma},
        .neutralVariant = {hue, kNeutralVariantChroma},
        .error = {kErrorHue, kErrorChroma},
    };
}

// Pulls one 8-bit channel out of each colour at shift, interpolates it and shifts it back into
// place. For from 0x00, to 0xFF and t 0.5 the value is 127.5, which lround takes away from zero to
// 128 (0x80). With t in [0, 1] the result stays between the two channels and never spills into a
// neighbouring one.
std::uint32_t blendChannel(std::uint32_t a, std::uint32_t b, int shift, double t)
{
    const double from = double((a >> shift) & 0xFFu);
    const double to = double((b >> shift) & 0xFFu);
    return std::uint32_t(std::lround(from + (to - from) * t)) << shift;
}

std::uint32_t blendArgb(std::uint32_t a, std::uint32_t b, double t)
{
    // The four channels occupy disjoint bits, so OR joins them without carries.
    return blendChannel(a, b, 24, t) | blendChannel(a, b, 16, t) | blendChannel(a, b, 8, t)
        | blendChannel(a, b, 0, t);
}

} // namespace

std::array<ColorScheme::Role, ColorScheme::kRoleCount> ColorScheme::roles() const
{
    std::array<Role, kRoleCount> result;
    // Each name comes from the bound colour's name field; it equals the member's name only because
    // every entry pairs a member with the role of the same name.
    std::ranges::transform(kRoleBindings, result.begin(), [this](const RoleBinding& binding) {
        return Role{binding.color->name, this->*binding.member};
    });
    return result;
}

ColorScheme tonalSpotScheme(std::uint32_t seedArgb, bool dark, double contrastLevel)
{
    // NaN would compare false everywhere in the contrast rules; take it as the standard level.
    if (std::isnan(contrastLevel))
        contrastLevel = 0.0;
    // With the clamp, a contrast level of 3 behaves exactly like 1.
    const color::DynamicScheme scheme = tonalSpot(seedArgb, dark, std::clamp(contrastLevel, -1.0, 1.0));
    // Every role starts at zero; the table names each of the 49 members once, so the loop
    // overwrites all of them.
    ColorScheme result;
    for (const RoleBinding& binding : kRoleBindings)
        result.*binding.member = binding.color->argb(scheme);
    return result;
}

ColorScheme blend(const ColorScheme& a, const ColorScheme& b, double t)
{
    // NaN becomes 0, which gives an exact copy of a; a t of 2 is taken as 1, which gives b.
    t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    ColorScheme result;
    for (const RoleBinding& binding : kRoleBindings)
        result.*binding.member = blendArgb(a.*binding.member, b.*binding.member, t);
    return result;
}

} // namespace quorvel
