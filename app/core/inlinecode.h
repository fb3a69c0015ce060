#pragma once
// Inline code in the course's running text: `backticks` around code in paragraphs, steps,
// hints and checks.
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::inlinecode {

struct Span {
    std::string text;
    bool code = false;
};

// The text split into plain and code spans, backticks removed. Backticks pair up from the
// start; a last backtick without a partner stays in the text as it is. Adjacent plain spans
// are merged; empty spans are left out ("``" is an empty code span and disappears).
std::vector<Span> parse(std::string_view text);

// True when every backtick has a partner.
bool balanced(std::string_view text);

// The text as it should be read out: the spans' texts joined, without backticks.
std::string spoken(std::string_view text);

} // namespace quorvel::inlinecode
