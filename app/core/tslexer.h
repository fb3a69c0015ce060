#pragma once
// A small TypeScript lexer for syntax colour: the tokens of a text (or of one line, with the
// state carried over from the line before), and the colour class of each token.
//
// Text is UTF-16, as editors hold it; offsets and lengths count UTF-16 code units. Tokens follow
// the language's lexical grammar: identifiers and reserved words, string, template and numeric
// literals, regular expressions, comments and punctuation. Whether a "/" starts a regular
// expression is decided from the token before it, and template substitutions are followed to
// their closing brace, so that a multi-line template or comment colours correctly line by line.
// Contextual words (await, async, type, from, ...) are identifiers here; `classify` decides.
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::ts {

enum class TokenKind : std::uint8_t {
    Identifier,   // also contextual words: await, async, as, from, type, get, ...
    Keyword,      // reserved words, including the strict-mode ones (let, yield, interface, ...)
    PrivateName,  // #name
    String,       // '...' or "..."
    Template,     // `...` without substitutions
    TemplateHead,    // `...${
    TemplateMiddle,  // }...${
    TemplateTail,    // }...`
    Number,       // decimal, hex, octal, binary, with separators, exponent or bigint suffix
    Regex,        // /.../flags
    LineComment,  // // ...
    BlockComment, // /* ... */
    Punctuation,
    Unknown,      // a character that starts no token
};

struct Token {
    TokenKind kind;
    std::uint32_t start;
    std::uint32_t length;

    bool operator==(const Token&) const = default;
};

// What is open at the end of a text, for lexing the next line where this one stopped.
struct LexState {
    enum class Open : std::uint8_t { Nothing, BlockComment, Template, String };
    Open open = Open::Nothing;
    char16_t quote = 0;         // the quote of a string continued by a backslash at the line end
    bool templateContinued = false;  // the open template piece began at a "}" (middle or tail)
    bool regexAllowed = true;   // a "/" here starts a regular expression
    // One entry per template substitution `${ ... }` that is open, innermost last: the number of
    // braces opened inside it and not yet closed.
    std::vector<std::uint32_t> substitutions;

    bool operator==(const LexState&) const = default;
    // A summary that differs whenever two states differ in practice (for editors that keep an
    // integer per line).
    std::int32_t summary() const;
};

// The tokens of `text`, starting in `state`, which is left as it stands at the end of the text.
// White space and line breaks are not tokens. Never fails: malformed input gives unterminated
// tokens or Unknown.
std::vector<Token> lex(std::u16string_view text, LexState& state);
std::vector<Token> lex(std::u16string_view text);

// How a token is coloured.
enum class Style : std::uint8_t {
    Plain,
    Keyword,
    String,
    Template,
    Number,
    Comment,
    Regex,
    Type,
    Function,
};

// The style of each token of `tokens` (lexed from `text`), by the token and its neighbours:
// reserved words and contextual keywords where they act as such are keywords; capitalised
// names and the built-in type names are types; a name followed by "(" or a template is a call.
std::vector<Style> classify(std::u16string_view text, const std::vector<Token>& tokens);

} // namespace quorvel::ts
