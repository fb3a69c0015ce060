/*
 * Tokenizes JavaScript and TypeScript held as UTF-16 and styles the tokens, one piece of text at a
 * time, with LexState carrying what is still open from the previous piece. Scanner first resumes
 * an open block comment, string or template. It then skips white space and scans token after
 * token. After each token, emit records whether a following slash would start a regex. The state
 * also keeps a stack of brace depths, one per open template substitution. summary condenses the
 * state into one number that callers can compare. classify then picks a style for each token,
 * judging identifiers by the non-comment tokens around them.
 */
#include "core/tslexer.h"

#include <array>
#include <string_view>

#include <unicode/uchar.h>

namespace quorvel::ts {

namespace {

// Words listed here always become Keyword tokens. Contextual words such as async, of or type are
// left to classify.
constexpr std::u16string_view kReservedWords[] = {
    u"break", u"case", u"catch", u"class", u"const", u"continue", u"debugger", u"default", u"delete",
    u"do", u"else", u"enum", u"export", u"extends", u"false", u"finally", u"for", u"function", u"if",
    u"import", u"in", u"instanceof", u"new", u"null", u"return", u"super", u"switch", u"this",
    u"throw", u"true", u"try", u"typeof", u"var", u"void", u"while", u"with",
    // reserved in strict mode, which modules always are
    u"implements", u"interface", u"let", u"package", u"private", u"protected", u"public",
    u"static", u"yield",
};

bool isReserved(std::u16string_view word)
{
    for (const auto w : kReservedWords) {
        if (w == word)
            return true;
    }
    return false;
}

bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

bool isSpace(char32_t c)
{
    return c == u' ' || c == u'\t' || c == 0x0B || c == 0x0C || c == 0xA0 || c == 0x85 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isDigit(char32_t c) { return c >= u'0' && c <= u'9'; }

bool isIdentifierStart(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'$' || c == u'_';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
}

bool isIdentifierPart(char32_t c)
{
    if (c < 0x80)
        return isIdentifierStart(c) || isDigit(c);
    return c == 0x200C || c == 0x200D || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
}

class Scanner {
public:
    Scanner(std::u16string_view text, LexState& state) : text_(text), state_(state) {}

    std::vector<Token> run()
    {
        resumeOpenToken();
        while (true) {
            skipSpace();
            if (pos_ >= text_.size())
                break;
            scanToken();
        }
        return std::move(tokens_);
    }

private:
    // Returns the code point at unit p, joining a surrogate pair into one code point. A lone
    // surrogate comes back unchanged, and positions past the end give 0, which matches no
    // character the scanner looks for.
    char32_t at(std::size_t p) const
    {
        if (p >= text_.size())
            return 0;
        const char16_t u = text_[p];
        if (u >= 0xD800 && u <= 0xDBFF && p + 1 < text_.size()) {
            const char16_t v = text_[p + 1];
            if (v >= 0xDC00 && v <= 0xDFFF)
                return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00);
        }
        return u;
    }
    static std::size_t width(char32_t c) { return c >= 0x10000 ? 2 : 1; }
    bool atEnd(std::size_t p) const { return p >= text_.size(); }

    void emit(TokenKind kind, std::size_t start)
    {
        // An empty token is not stored. This happens when an empty line continues an open comment,
        // string or template.
        if (pos_ == start)
            return;  // an empty line inside a comment, string or template
        tokens_.push_back({kind, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(pos_ - start)});
        switch (kind) {
        case TokenKind::LineComment:
        case TokenKind::BlockComment:
            break;  // comments leave the context as it was
        case TokenKind::Keyword: {
            const auto word = text_.substr(start, pos_ - start);
            // After most keywords, such as return, typeof or in, an expression starts, so a slash
            // begins a regex. After the value keywords listed here it means division.
            state_.regexAllowed = !(word == u"this" || word == u"super" || word == u"true" || word == u"false"
                                    || word == u"null");
            break;
        }
        case TokenKind::Identifier: {
            const auto word = text_.substr(start, pos_ - start);
            state_.regexAllowed = word == u"await" || word == u"yield" || word == u"typeof";
            break;
        }
        case TokenKind::Punctuation: {
            const auto p = text_.substr(start, pos_ - start);
            // After a closing bracket or a postfix ++ or --, a value has ended, so "a) / 2"
            // divides. After any other punctuation, such as "= /x/", a regex follows.
            state_.regexAllowed = !(p == u")" || p == u"]" || p == u"}" || p == u"++" || p == u"--");
            break;
        }
        case TokenKind::TemplateHead:
        case TokenKind::TemplateMiddle:
        case TokenKind::Unknown:
            // A template head or middle opens a substitution, which starts an expression.
            state_.regexAllowed = true;
            break;
        default:
            // The remaining kinds (numbers, strings, regexes, whole templates, template tails and
            // private names) are values, so a slash after them divides.
            state_.regexAllowed = false;
            break;
        }
    }

    void resumeOpenToken()
    {
        const auto open = state_.open;
        const bool continued = state_.templateContinued;
        const char16_t quote = state_.quote;
        // The state is cleared before resuming. A scanner that closes the token leaves it cleared,
        // while one that reaches the end again sets it again.
        state_.open = LexState::Open::Nothing;
        state_.templateContinued = false;
        state_.quote = 0;
        switch (open) {
        case LexState::Open::Nothing:
            break;
        case LexState::Open::BlockComment:
            scanBlockCommentBody(0);
            break;
        case LexState::Open::Template:
            scanTemplateBody(0, continued);
            break;
        case LexState::Open::String:
            scanStringBody(0, quote);
            break;
        }
    }

    void skipSpace()
    {
        while (!atEnd(pos_)) {
            const char32_t c = at(pos_);
            if (!isSpace(c) && !isLineBreak(c))
                break;
            pos_ += width(c);
        }
    }

    void scanToken()
    {
        const std::size_t start = pos_;
        const char32_t c = at(pos_);
        const char32_t next = at(pos_ + 1);

        if (c == u'/' && next == u'/') {
            while (!atEnd(pos_) && !isLineBreak(at(pos_)))
                pos_ += width(at(pos_));
            emit(TokenKind::LineComment, start);
            return;
        }
        if (c == u'/' && next == u'*') {
            pos_ += 2;
            scanBlockCommentBody(start);
            return;
        }
        if (c == u'/' && state_.regexAllowed) {
            scanRegex(start);
            return;
        }
        if (c == u'\'' || c == u'"') {
            ++pos_;
            scanStringBody(start, static_cast<char16_t>(c));
            return;
        }
        if (c == u'`') {
            ++pos_;
            scanTemplateBody(start, false);
            return;
        }
        if (isDigit(c) || (c == u'.' && isDigit(next))) {
            scanNumber(start);
            return;
        }
        // A leading backslash allows an escaped identifier start. If nothing can be taken, the
        // character falls through to punctuation or Unknown.
        if (isIdentifierStart(c) || c == u'\\') {
            if (scanIdentifierParts()) {
                const auto word = text_.substr(start, pos_ - start);
                emit(isReserved(word) ? TokenKind::Keyword : TokenKind::Identifier, start);
                return;
            }
        }
        if (c == u'#' && (isIdentifierStart(next) || next == u'\\')) {
            ++pos_;
            if (scanIdentifierParts()) {
                emit(TokenKind::PrivateName, start);
                return;
            }
            // A "#" that is not followed by a usable name is rescanned as another token from its
            // start.
            pos_ = start;
        }
        // The back of substitutions is the brace depth inside the innermost "${". A "}" at depth 0
        // closes the substitution and resumes the template as a middle or tail; otherwise it
        // closes a nested brace. For "${ {a: 1} }", the inner "{" raises the depth to 1, its "}"
        // lowers it to 0, and the last "}" resumes the template.
        if (c == u'}' && !state_.substitutions.empty()) {
            if (state_.substitutions.back() == 0) {
                state_.substitutions.pop_back();
                ++pos_;
                scanTemplateBody(start, true);
                return;
            }
            --state_.substitutions.back();
        }
        if (c == u'{' && !state_.substitutions.empty())
            ++state_.substitutions.back();
        if (scanPunctuation()) {
            emit(TokenKind::Punctuation, start);
            return;
        }
        pos_ += width(c);
        emit(TokenKind::Unknown, start);
    }

    // Identifier characters and \uXXXX / \u{...} escapes from pos_; false when nothing was taken.
    bool scanIdentifierParts()
    {
        const std::size_t start = pos_;
        while (!atEnd(pos_)) {
            const char32_t c = at(pos_);
            if (pos_ == start ? isIdentifierStart(c) : isIdentifierPart(c)) {
                pos_ += width(c);
            } else if (c == u'\\' && at(pos_ + 1) == u'u') {
                std::size_t p = pos_ + 2;
                if (at(p) == u'{') {
                    ++p;
                    // A braced escape is searched for its closing brace only within a few units.
                    // When none is found, the identifier ends before the backslash.
                    while (!atEnd(p) && at(p) != u'}' && p - pos_ < 12)
                        ++p;
                    if (at(p) != u'}')
                        break;
                    ++p;
                } else {
                    std::size_t hex = 0;
                    while (hex < 4 && u_isxdigit(static_cast<UChar32>(at(p)))) {
                        ++p;
                        ++hex;
                    }
                    // A short escape needs exactly four hex digits; otherwise the identifier ends
                    // before the backslash.
                    if (hex != 4)
                        break;
                }
                pos_ = p;
            } else {
                break;
            }
        }
        return pos_ > start;
    }

    void scanBlockCommentBody(std::size_t start)
    {
        while (!atEnd(pos_)) {
            if (at(pos_) == u'*' && at(pos_ + 1) == u'/') {
                pos_ += 2;
                emit(TokenKind::BlockComment, start);
                return;
            }
            ++pos_;
        }
        // An unterminated comment becomes a token up to the end and stays open, so the next piece
        // resumes inside it.
        emit(TokenKind::BlockComment, start);
        state_.open = LexState::Open::BlockComment;
    }

    // After the opening quote (or at the start of a continued line).
    void scanStringBody(std::size_t start, char16_t quote)
    {
        while (!atEnd(pos_)) {
            const char32_t c = at(pos_);
            if (c == quote) {
                ++pos_;
                break;
            }
            if (c == u'\\') {
                ++pos_;
                // A backslash at the end of the text, or before a final "\r", continues the
                // string. It sets the open state with the quote so the next piece resumes inside
                // it.
                if (atEnd(pos_) || (at(pos_) == u'\r' && atEnd(pos_ + 1))) {
                    // A backslash at the end of a line continues the string on the next one.
                    pos_ = text_.size();
                    state_.open = LexState::Open::String;
                    state_.quote = quote;
                    break;
                }
                if (at(pos_) == u'\r' && at(pos_ + 1) == u'\n')
                    pos_ += 2;
                else
                    pos_ += width(at(pos_));
                continue;
            }
            // An unescaped line break ends the string without opening any state.
            if (c == u'\n' || c == u'\r')
                break;
            pos_ += width(c);
        }
        emit(TokenKind::String, start);
    }

    // After "`" or the "}" that closes a substitution (`continued`), or at the start of a line
    // inside a template.
    void scanTemplateBody(std::size_t start, bool continued)
    {
        while (!atEnd(pos_)) {
            const char32_t c = at(pos_);
            if (c == u'`') {
                ++pos_;
                // A template closed without a substitution is a Template. One closed after a
                // substitution is a TemplateTail.
                emit(continued ? TokenKind::TemplateTail : TokenKind::Template, start);
                return;
            }
            if (c == u'$' && at(pos_ + 1) == u'{') {
                pos_ += 2;
                emit(continued ? TokenKind::TemplateMiddle : TokenKind::TemplateHead, start);
                // The depth is pushed after emit, which has already allowed a regex at the start
                // of the substitution.
                state_.substitutions.push_back(0);
                return;
            }
            if (c == u'\\' && !atEnd(pos_ + 1)) {
                pos_ += 1 + width(at(pos_ + 1));
                continue;
            }
            pos_ += width(c);
        }
        // A template still open at the end of the text stays open. continued is kept so that the
        // closing backtick later gives a tail instead of a whole template.
        emit(continued ? TokenKind::TemplateMiddle : TokenKind::TemplateHead, start);
        state_.open = LexState::Open::Template;
        state_.templateContinued = continued;
    }

    void scanRegex(std::size_t start)
    {
        ++pos_;
        bool inClass = false;
        bool inEscape = false;
        while (true) {
            if (atEnd(pos_) || isLineBreak(at(pos_)))
                break;
            const char32_t c = at(pos_);
            if (inEscape) {
                inEscape = false;
            } else if (c == u'/' && !inClass) {
                ++pos_;
                break;
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u'\\') {
                inEscape = true;
            } else if (c == u']') {
                inClass = false;
            }
            pos_ += width(c);
        }
        // Trailing identifier characters are taken as the regex flags.
        while (!atEnd(pos_) && isIdentifierPart(at(pos_)))
            pos_ += width(at(pos_));
        emit(TokenKind::Regex, start);
    }

    void digits(bool (*accept)(char32_t))
    {
        // An underscore is accepted only between digits, so "1_000" is one number, while in "1__0"
        // the number stops before the first underscore.
        while (!atEnd(pos_) && (accept(at(pos_)) || (at(pos_) == u'_' && accept(at(pos_ + 1)))))
            ++pos_;
    }

    void scanNumber(std::size_t start)
    {
        const char32_t c = at(pos_);
        const char32_t x = at(pos_ + 1);
        if (c == u'0' && (x == u'x' || x == u'X' || x == u'b' || x == u'B' || x == u'o' || x == u'O')) {
            pos_ += 2;
            if (x == u'x' || x == u'X')
                digits([](char32_t d) { return u_isxdigit(static_cast<UChar32>(d)) != 0 && d < 0x80; });
            else if (x == u'b' || x == u'B')
                digits([](char32_t d) { return d == u'0' || d == u'1'; });
            else
                digits([](char32_t d) { return d >= u'0' && d <= u'7'; });
            // A trailing n makes a BigInt literal.
            if (at(pos_) == u'n')
                ++pos_;
            emit(TokenKind::Number, start);
            return;
        }
        digits(isDigit);
        bool integer = true;
        if (at(pos_) == u'.') {
            integer = false;
            ++pos_;
            digits(isDigit);
        }
        if (at(pos_) == u'e' || at(pos_) == u'E') {
            std::size_t p = pos_ + 1;
            if (at(p) == u'+' || at(p) == u'-')
                ++p;
            // The exponent is taken only if a digit follows e and its optional sign; in "1e" the e
            // is left for the next token.
            if (isDigit(at(p))) {
                integer = false;
                pos_ = p;
                digits(isDigit);
            }
        }
        // BigInt n is accepted only after an integer; "1.5n" gives the number "1.5" and then the
        // identifier "n".
        if (integer && at(pos_) == u'n')
            ++pos_;
        emit(TokenKind::Number, start);
    }

    bool scanPunctuation()
    {
        // The longer operators come first, so ">>>=" wins over ">>>" and ">>". The array has more
        // slots than entries; the unused slots are empty views, and the loop stops at the first of
        // them.
        static constexpr std::array<std::u16string_view, 40> kLong = {
            u">>>=", u"...", u"===", u"!==", u"**=", u"<<=", u">>=", u">>>", u"&&=", u"||=", u"?" u"?=",
            u"=>", u"==", u"!=", u"<=", u">=", u"&&", u"||", u"?" u"?", u"?.", u"++", u"--", u"+=", u"-=",
            u"*=", u"/=", u"%=", u"&=", u"|=", u"^=", u"<<", u">>", u"**",
        };
        const auto rest = text_.substr(pos_);
        for (const auto p : kLong) {
            if (p.empty())
                break;
            if (rest.starts_with(p)) {
                // "?." before a digit is a conditional followed by a number, as in "a?.5:b", so
                // only "?" is taken here.
                if (p == u"?." && isDigit(at(pos_ + 2)))
                    continue;
                pos_ += p.size();
                return true;
            }
        }
        // Characters outside the set, such as "#" or a lone backslash, are not punctuation and
        // become Unknown.
        if (!rest.empty() && std::u16string_view(u"{}()[];,<>+-*/%&|^!~?:=@.").find(rest.front()) != std::u16string_view::npos) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::u16string_view text_;
    LexState& state_;
    std::size_t pos_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

std::int32_t LexState::summary() const
{
    // Each field is folded into a 32-bit hash by xor and multiply. Equal states always give equal
    // summaries, and different states usually give different ones.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint32_t v) {
        h ^= v;
        h *= 16777619u;
    };
    mix(static_cast<std::uint32_t>(open));
    mix(quote);
    mix(templateContinued ? 1 : 0);
    mix(regexAllowed ? 1 : 0);
    mix(static_cast<std::uint32_t>(substitutions.size()));
    for (const auto s : substitutions)
        mix(s);
    // Non-negative, and never -1 (an editor's "no state yet").
    return static_cast<std::int32_t>(h & 0x7FFFFFFF);
}

std::vector<Token> lex(std::u16string_view text, LexState& state)
{
    return Scanner(text, state).run();
}

std::vector<Token> lex(std::u16string_view text)
{
    // A fresh state is used, so the text is read as if nothing were open before it.
    LexState state;
    return lex(text, state);
}

namespace {

bool isComment(TokenKind k) { return k == TokenKind::LineComment || k == TokenKind::BlockComment; }

bool oneOf(std::u16string_view word, std::initializer_list<std::u16string_view> words)
{
    for (const auto w : words) {
        if (w == word)
            return true;
    }
    return false;
}

} // namespace

std::vector<Style> classify(std::u16string_view text, const std::vector<Token>& tokens)
{
    // Tokens that are not identifiers map straight to a style. Punctuation, private names and
    // unknown tokens stay Plain.
    std::vector<Style> styles(tokens.size(), Style::Plain);
    auto textOf = [&](std::size_t i) { return text.substr(tokens[i].start, tokens[i].length); };
    // The nearest token before / after i that is not a comment, or npos.
    auto neighbour = [&](std::size_t i, int step) -> std::size_t {
        for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step;
             j >= 0 && j < static_cast<std::ptrdiff_t>(tokens.size()); j += step) {
            if (!isComment(tokens[static_cast<std::size_t>(j)].kind))
                return static_cast<std::size_t>(j);
        }
        return std::u16string_view::npos;
    };
    auto isPunct = [&](std::size_t i, std::u16string_view p) {
        return i != std::u16string_view::npos && tokens[i].kind == TokenKind::Punctuation && textOf(i) == p;
    };
    auto kindIs = [&](std::size_t i, TokenKind k) { return i != std::u16string_view::npos && tokens[i].kind == k; };

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        switch (tokens[i].kind) {
        case TokenKind::Keyword:
            styles[i] = Style::Keyword;
            continue;
        case TokenKind::String:
            styles[i] = Style::String;
            continue;
        case TokenKind::Template:
        case TokenKind::TemplateHead:
        case TokenKind::TemplateMiddle:
        case TokenKind::TemplateTail:
            styles[i] = Style::Template;
            continue;
        case TokenKind::Number:
            styles[i] = Style::Number;
            continue;
        case TokenKind::Regex:
            styles[i] = Style::Regex;
            continue;
        case TokenKind::LineComment:
        case TokenKind::BlockComment:
            styles[i] = Style::Comment;
            continue;
        case TokenKind::Identifier:
            break;
        default:
            continue;
        }
        const auto word = textOf(i);
        const std::size_t prev = neighbour(i, -1);
        const std::size_t next = neighbour(i, +1);
        const bool member = isPunct(prev, u".") || isPunct(prev, u"?.");
        // A call is either "(" after the name or a template that touches the name with no gap, as
        // in a tagged template: name`text`.
        const bool called = isPunct(next, u"(")
            || (next != std::u16string_view::npos && next == i + 1 && tokens[next].start == tokens[i].start + tokens[i].length
                && (tokens[next].kind == TokenKind::Template || tokens[next].kind == TokenKind::TemplateHead));
        // A name used as a name: a property, a key or a parameter.
        const bool asName = member || isPunct(next, u":") || isPunct(next, u"=") || isPunct(next, u",")
            || isPunct(next, u")") || isPunct(next, u".") || isPunct(next, u"?.") || isPunct(next, u";")
            || isPunct(next, u"?") || isPunct(next, u"}") || isPunct(next, u"]");

        // After "." or "?.", a word is always a property. It never becomes a contextual keyword, a
        // built-in type or a capitalized type, but it can still be styled as a function when
        // called.
        if (!member) {
            // "await x" is styled as a keyword, but in "{ await: 1 }" or "(async)" the word is
            // used as a name and stays an identifier.
            if (oneOf(word, {u"await", u"async"}) && !asName) {
                styles[i] = Style::Keyword;
                continue;
            }
            if (oneOf(word, {u"as", u"of", u"satisfies", u"keyof", u"infer", u"is", u"asserts", u"readonly",
                             u"declare", u"abstract", u"override", u"unique", u"accessor", u"namespace"})
                && !asName && !called) {
                styles[i] = Style::Keyword;
                continue;
            }
            if (word == u"from" && kindIs(next, TokenKind::String)) {
                styles[i] = Style::Keyword;
                continue;
            }
            if (word == u"type" && (kindIs(next, TokenKind::Identifier) || (prev != std::u16string_view::npos
                                        && tokens[prev].kind == TokenKind::Keyword
                                        && oneOf(textOf(prev), {u"import", u"export"})))) {
                styles[i] = Style::Keyword;
                continue;
            }
            // "get name()" and "set name(v)" are accessor declarations.
            if (oneOf(word, {u"get", u"set"}) && kindIs(next, TokenKind::Identifier)) {
                styles[i] = Style::Keyword;
                continue;
            }
            if (word == u"undefined") {
                styles[i] = Style::Keyword;
                continue;
            }
            if (oneOf(word, {u"string", u"number", u"boolean", u"any", u"unknown", u"never", u"object", u"bigint",
                             u"symbol"})
                && !called && !isPunct(next, u":")) {
                styles[i] = Style::Type;
                continue;
            }
        }
        const char16_t first = word.front();
        bool hasLower = false;
        for (const char16_t u : word)
            hasLower = hasLower || (u >= u'a' && u <= u'z');
        // A capitalized word with at least one ASCII lowercase letter is styled as a type, so
        // "Promise" and "Foo" in "new Foo()" are types while "MAX" and "X" are not. This test
        // comes before the call check.
        if (!member && first >= u'A' && first <= u'Z' && hasLower) {
            styles[i] = Style::Type;
            continue;
        }
        if (called)
            styles[i] = Style::Function;
    }
    return styles;
}

} // namespace quorvel::ts
