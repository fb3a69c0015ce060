// Fill-in answers compared as code: the lexer's tokens of the typed text against those of each
// accepted answer. Letter case counts; white space, comments, the quotes around a string and the
// way a constant number is written do not.
#include "core/answertokens.h"
#include "core/course.h"

#include "core/tslexer.h"
#include "core/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace quorvel {

namespace {

std::u16string toUtf16(std::string_view bytes)
{
    return utf8::toUtf16(utf8::decodeAll(bytes));
}

// White space that can end an unclosed literal: Unicode White_Space and the byte order mark.
bool isTrailingSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000 || c == 0xFEFF;
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 of UTF-16 text; a lone surrogate (which the lexer's input never holds, but a string's
// escapes may spell) is written as its escape.
std::string toUtf8(std::u16string_view text, bool escapeLoneSurrogates)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
            utf8::append(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHigh(c) || isLow(c)) {
            if (escapeLoneSurrogates) {
                out += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += kHex[(c >> shift) & 0xF];
            } else {
                utf8::append(out, utf8::kReplacement);
            }
        } else {
            utf8::append(out, c);
        }
    }
    return out;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

void appendCodePoint(std::u16string& out, char32_t c)
{
    if (c >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

// The value of a complete string literal ('…' or "…") or of a template without substitutions
// (`…`); absent when the literal is not closed or holds a malformed escape.
std::optional<std::u16string> literalValue(std::u16string_view token)
{
    if (token.size() < 2)
        return std::nullopt;
    const char16_t quote = token.front();
    const bool isTemplate = quote == u'`';
    std::u16string value;
    for (std::size_t i = 1; i < token.size(); ++i) {
        const char16_t c = token[i];
        if (c == quote)
            return i + 1 == token.size() ? std::optional(value) : std::nullopt;
        if (c == u'\\') {
            if (++i == token.size())
                return std::nullopt;
            const char16_t e = token[i];
            switch (e) {
            case u'n': value += u'\n'; break;
            case u't': value += u'\t'; break;
            case u'r': value += u'\r'; break;
            case u'b': value += u'\b'; break;
            case u'f': value += u'\f'; break;
            case u'v': value += u'\v'; break;
            case u'0':
                if (i + 1 < token.size() && token[i + 1] >= u'0' && token[i + 1] <= u'9')
                    return std::nullopt;  // a legacy octal escape: compare as written
                value += u'\0';
                break;
            case u'x': {
                if (i + 2 >= token.size() || hexValue(token[i + 1]) < 0 || hexValue(token[i + 2]) < 0)
                    return std::nullopt;
                value += static_cast<char16_t>(hexValue(token[i + 1]) * 16 + hexValue(token[i + 2]));
                i += 2;
                break;
            }
            case u'u': {
                char32_t code = 0;
                if (i + 1 < token.size() && token[i + 1] == u'{') {
                    std::size_t j = i + 2;
                    for (; j < token.size() && token[j] != u'}'; ++j) {
                        if (hexValue(token[j]) < 0 || code > 0x10FFFF)
                            return std::nullopt;
                        code = code * 16 + static_cast<char32_t>(hexValue(token[j]));
                    }
                    if (j == token.size() || j == i + 2 || code > 0x10FFFF)
                        return std::nullopt;
                    appendCodePoint(value, code);
                    i = j;
                } else {
                    if (i + 4 >= token.size())
                        return std::nullopt;
                    for (std::size_t j = i + 1; j <= i + 4; ++j) {
                        if (hexValue(token[j]) < 0)
                            return std::nullopt;
                        code = code * 16 + static_cast<char32_t>(hexValue(token[j]));
                    }
                    value += static_cast<char16_t>(code);
                    i += 4;
                }
                break;
            }
            case u'\r':
                if (i + 1 < token.size() && token[i + 1] == u'\n')
                    ++i;
                break;  // a line continuation adds nothing
            case u'\n':
            case 0x2028:
            case 0x2029:
                break;
            default:
                if (e >= u'1' && e <= u'9')
                    return std::nullopt;
                value += e;
            }
            continue;
        }
        if (isTemplate && c == u'$' && i + 1 < token.size() && token[i + 1] == u'{')
            return std::nullopt;
        if (!isTemplate && isLineTerminator(c) && c != 0x2028 && c != 0x2029)
            return std::nullopt;
        if (isTemplate && c == u'\r') {
            // A template's line breaks are read as line feeds.
            value += u'\n';
            if (i + 1 < token.size() && token[i + 1] == u'\n')
                ++i;
            continue;
        }
        value += c;
    }
    return std::nullopt;
}

// One canonical spelling of a string value: single quotes unless the value holds a single quote
// and no double one; backslash, the quote and the control characters escaped.
std::string quotedLiteral(std::u16string_view value)
{
    const bool single = value.find(u'\'') == std::u16string_view::npos || value.find(u'"') != std::u16string_view::npos;
    const char16_t quote = single ? u'\'' : u'"';
    std::u16string body;
    for (const char16_t c : value) {
        switch (c) {
        case u'\\': body += u"\\\\"; break;
        case u'\n': body += u"\\n"; break;
        case u'\r': body += u"\\r"; break;
        case u'\t': body += u"\\t"; break;
        case u'\0': body += u"\\0"; break;
        default:
            if (c == quote) {
                body += u'\\';
                body += c;
            } else if (c < 0x20) {
                static constexpr char16_t kHex[] = u"0123456789ABCDEF";
                body += u"\\x";
                body += kHex[c >> 4];
                body += kHex[c & 0xF];
            } else {
                body += c;
            }
        }
    }
    return static_cast<char>(quote) + toUtf8(body, true) + static_cast<char>(quote);
}

// The value of a numeric literal; absent for a bigint, a legacy octal form or anything odd.
std::optional<double> numberValue(std::u16string_view token)
{
    std::string digits;
    for (const char16_t c : token) {
        if (c == u'_')
            continue;
        if (c > 0x7F)
            return std::nullopt;
        digits += static_cast<char>(c);
    }
    if (digits.empty() || digits.back() == 'n')
        return std::nullopt;
    if (digits.size() > 2 && digits[0] == '0' && std::string_view("xXoObB").find(digits[1]) != std::string_view::npos) {
        const int base = (digits[1] == 'x' || digits[1] == 'X') ? 16 : (digits[1] == 'o' || digits[1] == 'O') ? 8 : 2;
        double value = 0;
        for (std::size_t i = 2; i < digits.size(); ++i) {
            const int d = hexValue(static_cast<char16_t>(digits[i]));
            if (d < 0 || d >= base)
                return std::nullopt;
            value = value * base + d;
        }
        return value;
    }
    if (digits.size() > 1 && digits[0] == '0' && digits[1] >= '0' && digits[1] <= '9')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string numberText(double value)
{
    if (value == 0)
        return "0";  // -0 too
    char buffer[64];
    const bool integral = std::trunc(value) == value && std::fabs(value) < 1e21;
    const auto result = integral ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                 : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct Lexed {
    AnswerToken token;
    std::optional<double> number;  // the value of a numeric literal
};

bool isOperator(const Lexed& t)
{
    return t.token.kind == AnswerToken::Kind::Other && t.token.text.size() == 1
        && std::string_view("+-*").find(t.token.text[0]) != std::string_view::npos;
}

bool isOther(const Lexed& t, std::initializer_list<std::string_view> texts)
{
    return t.token.kind == AnswerToken::Kind::Other && std::ranges::find(texts, t.token.text) != texts.end();
}

// The value of `a op b op c …` (numbers at even places) with * before + -; absent when it is
// not finite.
std::optional<double> evaluate(const std::vector<Lexed>& run)
{
    double sum = 0;
    char sumOp = '+';
    double term = *run[0].number;
    for (std::size_t i = 1; i + 1 < run.size(); i += 2) {
        const char op = run[i].token.text[0];
        const double next = *run[i + 1].number;
        if (op == '*') {
            term *= next;
        } else {
            sum = sumOp == '+' ? sum + term : sum - term;
            sumOp = op;
            term = next;
        }
    }
    const double value = sumOp == '+' ? sum + term : sum - term;
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Runs of numeric literals joined by + - *, standing between delimiters that bind less tightly
// than any of them, become one number. A division is left alone: "2/4" is as often a shard or a
// path as a number.
void foldConstants(std::vector<Lexed>& tokens)
{
    std::vector<Lexed> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size();) {
        std::size_t end = i;
        if (tokens[i].number) {
            end = i + 1;
            while (end + 1 < tokens.size() && isOperator(tokens[end]) && tokens[end + 1].number)
                end += 2;
        }
        const bool openBefore = out.empty() || isOther(out.back(), {"(", "[", "{", ",", ";", "=", ":", "=>", "?"})
            || (out.back().token.kind == AnswerToken::Kind::Word
                && (out.back().token.text == "await" || out.back().token.text == "return"));
        const bool closedAfter = end == tokens.size() || isOther(tokens[end], {")", "]", "}", ",", ";", ":"});
        if (end > i + 1 && openBefore && closedAfter) {
            const std::vector<Lexed> run(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                                         tokens.begin() + static_cast<std::ptrdiff_t>(end));
            if (const auto value = evaluate(run)) {
                out.push_back({{AnswerToken::Kind::Number, numberText(*value)}, value});
                i = end;
                continue;
            }
        }
        out.push_back(std::move(tokens[i]));
        ++i;
    }
    tokens = std::move(out);
}

// True when the two texts written side by side still lex as those two tokens.
bool staysApart(const AnswerToken& a, const AnswerToken& b)
{
    const std::u16string first = toUtf16(a.text);
    const std::u16string both = first + toUtf16(b.text);
    ts::LexState state;
    state.regexAllowed = false;
    const auto tokens = ts::lex(both, state);
    return tokens.size() == 2 && tokens[0].start == 0 && tokens[0].length == first.size()
        && tokens[1].start + tokens[1].length == both.size();
}

} // namespace

std::vector<AnswerToken> answerTokens(std::string_view text, TokenForm form)
{
    const std::u16string source = toUtf16(text);
    std::vector<Lexed> tokens;
    for (const ts::Token& t : ts::lex(source)) {
        const std::u16string_view raw = std::u16string_view(source).substr(t.start, t.length);
        switch (t.kind) {
        case ts::TokenKind::LineComment:
        case ts::TokenKind::BlockComment:
            continue;
        case ts::TokenKind::Identifier:
        case ts::TokenKind::Keyword:
        case ts::TokenKind::PrivateName:
            tokens.push_back({{AnswerToken::Kind::Word, toUtf8(raw, false)}, std::nullopt});
            continue;
        case ts::TokenKind::Number:
            if (const auto value = numberValue(raw)) {
                tokens.push_back({{AnswerToken::Kind::Number, numberText(*value)}, value});
                continue;
            }
            tokens.push_back({{AnswerToken::Kind::Word, toUtf8(raw, false)}, std::nullopt});
            continue;
        case ts::TokenKind::String:
        case ts::TokenKind::Template:
            if (form == TokenForm::AsWritten) {
                std::string written = toUtf8(raw, false);
                std::ranges::replace(written, '"', '\'');
                tokens.push_back({{AnswerToken::Kind::String, std::move(written)}, std::nullopt});
                continue;
            }
            if (const auto value = literalValue(raw)) {
                tokens.push_back({{AnswerToken::Kind::String, quotedLiteral(*value)}, std::nullopt});
                continue;
            }
            break;
        default:
            break;
        }
        // A literal left open (a string, template or regular expression) runs to the end of its
        // line or of the text: the white space it ends in is not part of the answer.
        std::u16string_view kept = raw;
        while (!kept.empty() && isTrailingSpace(kept.back()))
            kept.remove_suffix(1);
        tokens.push_back({{AnswerToken::Kind::Other, toUtf8(kept, false)}, std::nullopt});
    }
    if (form == TokenForm::Compared)
        foldConstants(tokens);
    while (!tokens.empty() && isOther(tokens.back(), {";"}))
        tokens.pop_back();

    std::vector<AnswerToken> out;
    out.reserve(tokens.size());
    for (Lexed& t : tokens)
        out.push_back(std::move(t.token));
    return out;
}

std::string joinAnswerTokens(const std::vector<AnswerToken>& tokens)
{
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0 && !staysApart(tokens[i - 1], tokens[i]))
            out += ' ';
        out += tokens[i].text;
    }
    return out;
}

std::string norm(std::string_view text)
{
    return joinAnswerTokens(answerTokens(text));
}

bool Fill::check(std::string_view typed) const
{
    const std::string typedForm = norm(typed);
    return !typedForm.empty()
        && std::ranges::any_of(answers, [&](const std::string& answer) { return norm(answer) == typedForm; });
}

} // namespace quorvel
