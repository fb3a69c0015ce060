/*
 * parse scans backticks in pairs from the left, balanced counts them, and spoken joins parse's
 * spans without the backticks.
 */
#include "core/inlinecode.h"

#include <algorithm>

namespace quorvel::inlinecode {

std::vector<Span> parse(std::string_view text)
{
    std::vector<Span> spans;
    auto add = [&spans](std::string_view piece, bool code) {
        if (piece.empty())
            return;
        // Only plain spans merge. "`a``b`" gives two code spans, "a" and "b".
        if (!code && !spans.empty() && !spans.back().code)
            spans.back().text += piece;
        else
            spans.push_back({std::string(piece), code});
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('`', pos);
        const std::size_t close = open == std::string_view::npos ? open : text.find('`', open + 1);
        // An unpaired backtick stays in place: "x `y" is the single plain span "x `y".
        if (close == std::string_view::npos) {
            add(text.substr(pos), false);
            break;
        }
        add(text.substr(pos, open - pos), false);
        add(text.substr(open + 1, close - open - 1), true);
        pos = close + 1;
    }
    return spans;
}

bool balanced(std::string_view text)
{
    return std::count(text.begin(), text.end(), '`') % 2 == 0;
}

std::string spoken(std::string_view text)
{
    std::string out;
    for (const Span& span : parse(text))
        out += span.text;
    return out;
}

} // namespace quorvel::inlinecode
