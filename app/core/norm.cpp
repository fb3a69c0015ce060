// The normal form of fill-in answers and the check built on it. Every step works on code
// points; the white-space sets are spelled out because they differ between steps.
#include "core/course.h"

#include "core/utf8.h"

#include <algorithm>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quorvel {

namespace {

// Unicode White_Space, plus the byte order mark: what step 1 trims.
bool isTrimmedSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// White space and line terminators of ECMAScript regular expressions (\s).
bool isRegexSpace(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The characters that white space next to them does not survive.
bool isTightPunctuation(char32_t c)
{
    return std::u32string_view(U"(){}[],.:=<>").find(c) != std::u32string_view::npos;
}

std::u32string_view trimmed(std::u32string_view text)
{
    const auto first = std::ranges::find_if_not(text, isTrimmedSpace);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isTrimmedSpace);
    return {first, last.base()};
}

// Default Unicode lower-casing with the root locale: full mappings, so one code point may
// become several.
std::u32string lowered(std::u32string_view text)
{
    auto units = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                               static_cast<std::int32_t>(text.size()));
    units.toLower(icu::Locale::getRoot());
    std::u32string out(static_cast<std::size_t>(units.countChar32()), U'\0');
    UErrorCode status = U_ZERO_ERROR;
    units.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<std::int32_t>(out.size()), status);
    return out;
}

// ";+$" replaced by nothing.
void dropFinalSemicolons(std::u32string& text)
{
    const auto end = text.find_last_not_of(U';');
    text.erase(end == std::u32string::npos ? 0 : end + 1);
}

// "\s*([(){}\[\],.:=<>])\s*" replaced by its group, left to right without overlap. A match
// starts wherever a run of white space (maybe empty) ends at a character of the set; the
// trailing \s* then takes all the white space after it.
std::u32string tightenedPunctuation(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t runEnd = i;
        while (runEnd < text.size() && isRegexSpace(text[runEnd]))
            ++runEnd;
        if (runEnd == text.size()) {
            out.append(text.substr(i));
            break;
        }
        if (isTightPunctuation(text[runEnd])) {
            out += text[runEnd];
            i = runEnd + 1;
            while (i < text.size() && isRegexSpace(text[i]))
                ++i;
        } else {
            // No match can start inside this run, nor at the character that ends it.
            out.append(text.substr(i, runEnd + 1 - i));
            i = runEnd + 1;
        }
    }
    return out;
}

// Double quotes made single, then "\s+" replaced by one space; the result as UTF-8.
std::string withQuotesAndSpacesFolded(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isRegexSpace(text[i])) {
            out += ' ';
            while (i + 1 < text.size() && isRegexSpace(text[i + 1]))
                ++i;
        } else {
            utf8::append(out, text[i] == U'"' ? U'\'' : text[i]);
        }
    }
    return out;
}

} // namespace

std::string norm(std::string_view text)
{
    const std::u32string decoded = utf8::decodeAll(text);
    std::u32string lower = lowered(trimmed(decoded));
    dropFinalSemicolons(lower);
    return withQuotesAndSpacesFolded(tightenedPunctuation(lower));
}

bool Fill::check(std::string_view typed) const
{
    const std::string typedForm = norm(typed);
    return !typedForm.empty()
        && std::ranges::any_of(answers, [&](const std::string& answer) { return norm(answer) == typedForm; });
}

} // namespace quorvel
