#pragma once
// Comparing the learner's code with a reference: a shortest edit script over lines (Myers'
// O(ND) algorithm), paired into side-by-side rows, with the changed words of each changed line
// marked. By default lines that differ only in white space count as equal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class Edit : std::uint8_t { Keep, Remove, Insert };

// A shortest edit script turning `a` into `b`: Keep takes the next element of both, Remove the
// next of `a`, Insert the next of `b`. Within a run of changes the removals come first.
std::vector<Edit> shortestEdit(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b);

struct DiffOptions {
    bool ignoreWhitespace = true;
};

// A marked stretch of a line: bytes [begin, end).
struct Mark {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};

enum class RowKind {
    Same,     // the line on both sides (equal, or equal but for white space)
    Changed,  // a line on each side, with marks
    Removed,  // a line on the left only
    Added,    // a line on the right only
    Spacing,  // a blank line on one side only, not a difference while white space is ignored
};

struct DiffRow {
    RowKind kind = RowKind::Same;
    std::optional<std::size_t> left;   // 0-based line numbers
    std::optional<std::size_t> right;
    std::vector<Mark> leftMarks;
    std::vector<Mark> rightMarks;
};

struct TextDiff {
    std::vector<std::string> leftLines;
    std::vector<std::string> rightLines;
    std::vector<DiffRow> rows;
    std::size_t differences = 0;  // rows that are Changed, Removed or Added
};

// Lines are split at "\n" (a "\r" before it is dropped).
std::vector<std::string> splitLines(std::string_view text);

TextDiff compareTexts(std::string_view left, std::string_view right, DiffOptions options = {});

// The words of `right` that differ from `left` as marks on each side (white space never marked).
void markWords(std::string_view left, std::string_view right, bool ignoreWhitespace, std::vector<Mark>& leftMarks,
               std::vector<Mark>& rightMarks);

} // namespace quorvel
