// The scheme generator against golden schemes from the reference implementation of the Material
// colour utilities (tools/theme-golden), and the light/dark blend.
#include "theme/scheme.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// One reference case: the seed is parsed with its alpha forced to 0xFF, and the roles stay as the
// JSON object mapping each role name to "#RRGGBB".
struct GoldenScheme {
    std::uint32_t seed;
    bool dark;
    double contrastLevel;
    nlohmann::json roles; // role name -> "#RRGGBB"
};

// Accepts only "#RRGGBB" and ORs in full alpha, so "#3730A3" gives 0xFF3730A3. Any other length or
// leading character throws, which stops the suite from loading.
std::uint32_t parseHexColor(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#')
        throw std::runtime_error("not a #RRGGBB colour: " + text);
    return 0xFF000000u | std::uint32_t(std::stoul(text.substr(1), nullptr, 16));
}

// Opaque colours are printed as "#RRGGBB" to match the golden file. Any other alpha is printed in
// front, so 0x8080C002 gives "#8080C002"; 16 bytes hold the 9 characters and the terminator.
std::string hexColor(std::uint32_t argb)
{
    char text[16];
    if ((argb >> 24) == 0xFF)
        std::snprintf(text, sizeof text, "#%06X", unsigned(argb & 0xFFFFFFu));
    else
        std::snprintf(text, sizeof text, "#%08X", unsigned(argb));
    return text;
}

// Throws if the file cannot be opened or lacks a key, and is read anew by each caller.
std::vector<GoldenScheme> loadGoldenSchemes()
{
    std::ifstream file(QP_THEME_GOLDEN_FILE);
    if (!file)
        throw std::runtime_error("cannot open " QP_THEME_GOLDEN_FILE);
    const nlohmann::json document = nlohmann::json::parse(file);
    std::vector<GoldenScheme> schemes;
    for (const nlohmann::json &entry : document.at("schemes"))
        schemes.push_back({parseHexColor(entry.at("seed").get<std::string>()), entry.at("dark").get<bool>(),
                           entry.at("contrastLevel").get<double>(), entry.at("roles")});
    return schemes;
}

// Test names allow only letters, digits and underscores. A seed of 0xFF3730A3 in dark mode at
// level -0.5 therefore becomes "seed3730A3_dark_contrastminus50": the level times 100 is rounded,
// and the minus sign is spelled out.
std::string goldenName(const testing::TestParamInfo<GoldenScheme>& info)
{
    const GoldenScheme& golden = info.param;
    std::string level = std::to_string(std::lround(golden.contrastLevel * 100));
    if (level[0] == '-')
        level = "minus" + level.substr(1);
    return "seed" + hexColor(golden.seed).substr(1) + (golden.dark ? "_dark" : "_light") + "_contrast" + level;
}

class GoldenSchemeTest : public testing::TestWithParam<GoldenScheme> {};

// Every role the scheme lists must exist in the golden case and match it exactly. Because every
// name in `seen` is a golden role, equal sizes mean the two sets are the same, and a size below
// kRoleCount reveals a duplicate name.
TEST_P(GoldenSchemeTest, EveryRoleMatchesTheReference)
{
    const GoldenScheme& golden = GetParam();
    const ColorScheme scheme = tonalSpotScheme(golden.seed, golden.dark, golden.contrastLevel);

    std::set<std::string> seen;
    for (const auto &[name, argb] : scheme.roles()) {
        const std::string role(name);
        seen.insert(role);
        ASSERT_TRUE(golden.roles.contains(role)) << "no golden value for role " << role;
        EXPECT_EQ(hexColor(argb), golden.roles.at(role).get<std::string>()) << "role " << role;
    }
    EXPECT_EQ(seen.size(), ColorScheme::kRoleCount) << "role names are not unique";
    EXPECT_EQ(seen.size(), golden.roles.size()) << "the golden file has roles the scheme lacks";
}

INSTANTIATE_TEST_SUITE_P(Reference, GoldenSchemeTest, testing::ValuesIn(loadGoldenSchemes()), goldenName);

TEST(TonalSpotScheme, ReferenceCoversTheApplicationSeedInBothModes)
{
    // The fixture must keep the scheme the application actually uses.
    int found = 0;
    for (const GoldenScheme& golden : loadGoldenSchemes())
        found += golden.seed == 0xFF3730A3u && golden.contrastLevel == 0.0;
    EXPECT_EQ(found, 2);
}

TEST(TonalSpotScheme, IgnoresTheSeedsAlpha)
{
    // Alpha bytes of 0x00 and 0x80 must yield the same scheme as an opaque seed.
    EXPECT_EQ(tonalSpotScheme(0x003730A3u, false), tonalSpotScheme(0xFF3730A3u, false));
    EXPECT_EQ(tonalSpotScheme(0x803730A3u, true), tonalSpotScheme(0xFF3730A3u, true));
}

TEST(TonalSpotScheme, AnyContrastLevelGivesOpaqueColours)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::uint32_t seeds[] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF3730A3u};
    const double levels[] = {-infinity, -5.0, -1.0, -0.37, 0.25, 0.8, 1.0, 5.0, infinity, nan};
    for (const std::uint32_t seed : seeds) {
        for (const double level : levels) {
            for (const bool dark : {false, true}) {
                // This covers 6 seeds × 10 levels × 2 modes, so 120 schemes, including infinite
                // and NaN levels, must all have every role at alpha 0xFF.
                for (const auto &[name, argb] : tonalSpotScheme(seed, dark, level).roles())
                    EXPECT_EQ(argb >> 24, 0xFFu) << hexColor(seed) << " level " << level << " role " << name;
            }
        }
    }
    // Beyond the ends the scheme is that of the nearest end; NaN is the standard level.
    EXPECT_EQ(tonalSpotScheme(0xFF3730A3u, false, 5.0), tonalSpotScheme(0xFF3730A3u, false, 1.0));
    EXPECT_EQ(tonalSpotScheme(0xFF3730A3u, true, -infinity), tonalSpotScheme(0xFF3730A3u, true, -1.0));
    EXPECT_EQ(tonalSpotScheme(0xFF3730A3u, true, nan), tonalSpotScheme(0xFF3730A3u, true, 0.0));
}

TEST(Blend, EndPointsAreTheSchemesThemselves)
{
    const ColorScheme light = tonalSpotScheme(0xFF3730A3u, false);
    const ColorScheme dark = tonalSpotScheme(0xFF3730A3u, true);
    // t outside [0, 1] (and NaN) is clamped, so an overshooting animation never leaves the pair.
    const struct {
        double t;
        // Each case holds a reference to `light` or `dark`, which outlive the array.
        const ColorScheme& expected;
    } cases[] = {
        {0.0, light},
        {1.0, dark},
        {-0.5, light},
        {1.5, dark},
        {std::numeric_limits<double>::quiet_NaN(), light},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blend(light, dark, c.t), c.expected) << "t = " << c.t;
}

TEST(Blend, InterpolatesEveryChannelOfEveryRole)
{
    // Default-constructed schemes; only three roles are set below, and the final loop relies on
    // every other role being 0 in both.
    ColorScheme a;
    ColorScheme b;
    // Distinct values per role so that a role blended from the wrong member shows.
    a.primary = 0xFF000000u;
    b.primary = 0xFFFFFFFFu;
    a.onSurface = 0xFF102030u;
    b.onSurface = 0xFF302010u;
    a.onTertiaryFixedVariant = 0x00FF8001u;
    b.onTertiaryFixedVariant = 0xFF00FF02u;

    // Channels blend separately: onSurface's 0x10 and 0x30 meet at 0x20, and in the last role
    // green goes from 0x80 to 0xFF, giving 191.5, which rounds to 0xC0.
    const ColorScheme half = blend(a, b, 0.5);
    EXPECT_EQ(hexColor(half.primary), "#808080");         // 127.5 rounds up
    EXPECT_EQ(hexColor(half.onSurface), "#202020");
    EXPECT_EQ(hexColor(half.onTertiaryFixedVariant), "#8080C002"); // alpha blends too: 0x00..0xFF -> 0x80
    const ColorScheme quarter = blend(a, b, 0.25);
    EXPECT_EQ(hexColor(quarter.primary), "#404040");         // 63.75
    // 0x10 + 0.25 × 0x20 = 0x18, 0x20 stays as it is, and 0x30 − 0x08 = 0x28.
    EXPECT_EQ(hexColor(quarter.onSurface), "#182028");

    // Roles equal in both stay exactly as they are.
    for (const auto &[name, argb] : blend(a, b, 0.3).roles()) {
        const bool varied = name == "primary" || name == "onSurface" || name == "onTertiaryFixedVariant";
        if (!varied) {
            EXPECT_EQ(argb, 0u) << name;
        }
    }
}

} // namespace
} // namespace quorvel
