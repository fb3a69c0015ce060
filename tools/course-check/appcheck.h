#pragma once
// Holds a course's code and task texts against the practice apps' model.
#include "apps.h"

#include "core/course.h"

#include <string>
#include <vector>

namespace coursecheck {

struct Finding {
    std::string path;     // key path of the text, such as days[3].practice.tasks[0].solution
    std::string message;  // starts with "day N, <part>:"
    bool error = true;
};

// Every reference of every code text (lesson samples, solutions, fill-in code with its first
// answer) and of the inline code of task and project texts that the model does not have and
// that is no listed exception; an "Add to cart" click not followed by a wait; and a sample that
// creates records and removes none (before day 7 a comment may say it expects a fresh server).
// `checked`, when given, receives the number of references looked up.
std::vector<Finding> checkAgainstApps(const std::vector<quorvel::Day>& days, const AppModel& model,
                                      std::size_t* checked = nullptr);

} // namespace coursecheck
