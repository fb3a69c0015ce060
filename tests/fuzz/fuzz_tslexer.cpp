// The TypeScript lexer over arbitrary UTF-16 text: never fails, its tokens are in order, do not
// overlap, are not empty and stay inside the text; what lies between them is white space;
// lexing line by line covers the same characters as lexing the whole text; every token gets a style.
#include "core/tslexer.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool isSpaceOrBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x0B || c == 0x0C || c == 0xA0 || c == 0x85 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF
        || c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// Marks the code units covered by tokens.
std::u16string coverage(std::u16string_view text, const std::vector<quorvel::ts::Token>& tokens, std::size_t offset,
                        std::u16string& mask)
{
    std::size_t end = 0;
    for (const auto& t : tokens) {
        FUZZ_CHECK(t.length > 0);
        FUZZ_CHECK(t.start >= end);
        FUZZ_CHECK(t.start + t.length <= text.size());
        for (std::size_t i = end; i < t.start; ++i)
            FUZZ_CHECK(isSpaceOrBreak(text[i]));
        for (std::size_t i = t.start; i < t.start + t.length; ++i)
            mask[offset + i] = u'x';
        end = t.start + t.length;
    }
    for (std::size_t i = end; i < text.size(); ++i)
        FUZZ_CHECK(isSpaceOrBreak(text[i]));
    return mask;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel::ts;
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        // Keep most input ASCII-like so that the grammar, not the unknown characters, is explored.
        if (text[i] >= 0x80 && (text[i] & 0x0F00) != 0x0F00)
            text[i] &= 0x7F;
    }
    const auto tokens = lex(text);
    FUZZ_CHECK(classify(text, tokens).size() == tokens.size());
    std::u16string whole(text.size(), u' ');
    coverage(text, tokens, 0, whole);

    // Line by line (lines end at \n only, as an editor's blocks do).
    std::u16string lines(text.size(), u' ');
    LexState state;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t nl = text.find(u'\n', start);
        const std::size_t end = nl == std::u16string::npos ? text.size() : nl;
        const std::u16string_view line(text.data() + start, end - start);
        coverage(line, lex(line, state), start, lines);
        FUZZ_CHECK(state.summary() >= 0);
        start = end + 1;
    }
    // A token that crosses a line break covers it in the whole text but not line by line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n')
            FUZZ_CHECK(whole[i] == lines[i]);
    }
    return 0;
}
