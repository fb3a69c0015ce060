#pragma once
// Versions next to this build's own (currentVersion, from the file VERSION), for tests that must
// hold whatever the version is raised to.
#include "update/manifest.h"

#include <string>

namespace testversion {

inline quorvel::VersionTuple parts()
{
    return *quorvel::parseVersion(quorvel::currentVersion);
}

// "major.minor.patch+build", without "+build" when `withBuild` is false.
inline std::string text(const quorvel::VersionTuple& v, bool withBuild = true)
{
    std::string out = std::to_string(v[0]) + '.' + std::to_string(v[1]) + '.' + std::to_string(v[2]);
    return withBuild ? out + '+' + std::to_string(v[3]) : out;
}

// This build's version as written.
inline std::string current()
{
    return std::string(quorvel::currentVersion);
}

// The same version without its build number, as the update dialog shows it.
inline std::string shown()
{
    return std::string(quorvel::withoutBuild(quorvel::currentVersion));
}

// The next build of this version: newer.
inline std::string nextBuild()
{
    auto v = parts();
    ++v[3];
    return text(v);
}

// The next patch release, without a build number: newer.
inline std::string nextPatch()
{
    auto v = parts();
    ++v[2];
    return text(v, false);
}

// Two patch releases on, with a build number: newer than nextPatch() too.
inline std::string laterPatch(int build)
{
    auto v = parts();
    v[2] += 2;
    v[3] = build;
    return text(v);
}

// Older than this build: one less in its last part that is not 0, every part after it as large
// as a version has it.
inline std::string previous()
{
    auto v = parts();
    for (int i = 3; i >= 0; --i) {
        if (v[std::size_t(i)] > 0) {
            --v[std::size_t(i)];
            for (int j = i + 1; j < 4; ++j)
                v[std::size_t(j)] = 99;
            return text(v);
        }
    }
    return text(v);  // 0.0.0 has nothing older; no build has it
}

} // namespace testversion
