#pragma once
// What a wrong fill-in answer is missing when it is close to an accepted one: the letter case,
// a quote, a parenthesis, a bracket or a brace, an `await`, an argument, or the spelling of a
// method the course uses. The hints only describe a wrong answer; whether an answer is right stays with
// Fill::check alone.
#include "core/course.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel {

class NearMiss {
public:
    // Learns the names of the methods and functions the course calls, from its lesson code,
    // fill-in code (with each accepted answer in the gap), tasks and mini projects.
    explicit NearMiss(const std::vector<Day>& course);

    // A sentence starting with "Almost: " when `typed` is wrong and close to one of the
    // accepted answers; absent when it is right, empty, or not close to any.
    std::optional<std::string> hint(const Fill& fill, std::string_view typed) const;

    // The spelling the course uses for a called name, from the name in any letter case.
    std::optional<std::string> methodName(std::string_view name) const;

private:
    std::unordered_map<std::string, std::string> methods_;  // lower case -> as written
};

} // namespace quorvel
