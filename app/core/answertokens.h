#pragma once
// The tokens of a fill-in answer in the form the check compares (internal to quorvel_core).
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct AnswerToken {
    enum class Kind { Word, Number, String, Other };
    Kind kind;
    std::string text;  // UTF-8, in its canonical form
};

enum class TokenForm {
    // As compared: a complete string literal (quoted either way, or a template without
    // substitutions) becomes its value in one spelling, a constant expression of numeric
    // literals between delimiters becomes its value.
    Compared,
    // As written, for telling what is off: literals keep their quotes (double ones made single),
    // constant expressions stay.
    AsWritten,
};

// The code's tokens from the TypeScript lexer, comments and trailing semicolons left out,
// numeric literals as their value, everything else as written, letter case included.
std::vector<AnswerToken> answerTokens(std::string_view text, TokenForm form = TokenForm::Compared);

// The tokens joined, with one space only between two that would otherwise run together.
std::string joinAnswerTokens(const std::vector<AnswerToken>& tokens);

} // namespace quorvel
