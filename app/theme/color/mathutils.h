// Small numeric helpers shared by the colour maths.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel::color {

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;

inline double signum(double x)
{
    return x < 0.0 ? -1.0 : (x == 0.0 ? 0.0 : 1.0);
}

inline double lerp(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

// Rounds to the nearest integer, half-way cases towards positive infinity.
inline double roundHalfUp(double x)
{
    const double below = std::floor(x);
    return x - below >= 0.5 ? below + 1.0 : below;
}

// An angle in degrees brought into [0, 360).
inline double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

inline Vec3 multiply(const Vec3& row, const Matrix3& matrix)
{
    return {
        row[0] * matrix[0][0] + row[1] * matrix[0][1] + row[2] * matrix[0][2],
        row[0] * matrix[1][0] + row[1] * matrix[1][1] + row[2] * matrix[1][2],
        row[0] * matrix[2][0] + row[1] * matrix[2][1] + row[2] * matrix[2][2],
    };
}

} // namespace quorvel::color
