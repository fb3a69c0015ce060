/*
 * Tests the TypeScript lexer. `lex` turns UTF-16 text into tokens, each with a kind and a start
 * and length in UTF-16 units. The tests render tokens as "letter:text" strings so whole token
 * lists can be compared at once. A `LexState` passed to repeated `lex` calls carries an open
 * comment or template from one line to the next; `byLines` and `wholeSplitAtLines` check that this
 * gives the same tokens as one pass. `classify` gives one style per token. The last test checks
 * the course's code against a recorded token fixture, first matching each text's path and FNV hash
 * so a stale fixture fails early.
 */
#include "core/json.h"
#include "core/tslexer.h"
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quorvel::ts {
namespace {

// Decodes the UTF-8 into code points and then encodes them as UTF-16, the unit in which token
// starts and lengths are counted.
std::u16string u16(std::string_view text)
{
    return utf8::toUtf16(utf8::decodeAll(text));
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t u : text)
        out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

// Gives one letter for each kind. Punctuation gets 0 so callers can skip it or print '.' instead.
// The '?' after the switch is reached only for a value outside the listed kinds.
char letter(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Identifier: return 'i';
    case TokenKind::Keyword: return 'k';
    case TokenKind::PrivateName: return 'p';
    case TokenKind::String: return 's';
    case TokenKind::Template: return 't';
    case TokenKind::TemplateHead: return 'h';
    case TokenKind::TemplateMiddle: return 'm';
    case TokenKind::TemplateTail: return 'e';
    case TokenKind::Number: return 'n';
    case TokenKind::Regex: return 'r';
    case TokenKind::LineComment: return 'c';
    case TokenKind::BlockComment: return 'b';
    case TokenKind::Unknown: return 'u';
    case TokenKind::Punctuation: return 0;
    }
    return '?';
}

// "k:const x:5" lines: kind letter, then the token's text.
std::vector<std::string> described(std::u16string_view text, const std::vector<Token>& tokens, bool withPunctuation)
{
    std::vector<std::string> out;
    for (const Token& t : tokens) {
        const char l = letter(t.kind);
        // A letter of 0 means punctuation, which is left out unless asked for. This is why the
        // `LexCase` lists have no brackets or semicolons.
        if (l == 0 && !withPunctuation)
            continue;
        // Punctuation that is kept is shown as '.', for example ".:(".
        out.push_back(std::string(1, l ? l : '.') + ':' + utf8(text.substr(t.start, t.length)));
    }
    return out;
}

std::vector<std::string> lexed(std::u16string_view text, bool withPunctuation = false)
{
    return described(text, lex(text), withPunctuation);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct LexCase {
    const char* name;
    std::u16string text;
    std::vector<std::string> tokens;  // without punctuation
};

TEST(TsLexerTest, Tokens)
{
    const std::vector<LexCase> cases = {
        {"reserved and contextual words", u"const type = await of;", {"k:const", "i:type", "i:await", "i:of"}},
        {"division after a name", u"a / b / c", {"i:a", "i:b", "i:c"}},
        {"regex after (", u"x.match(/a\\/b[/]/gi)", {"i:x", "i:match", "r:/a\\/b[/]/gi"}},
        {"regex after return", u"return /x/.test(s)", {"k:return", "r:/x/", "i:test", "i:s"}},
        {"division after )", u"(a) / 2 / (b)", {"i:a", "n:2", "i:b"}},
        {"strings with escapes", u"'it\\'s' \"a\\\"b\"", {"s:'it\\'s'", "s:\"a\\\"b\""}},
        {"unterminated string stops at the line end", u"'abc\nd", {"s:'abc", "i:d"}},
        {"template with nested braces", u"`a${ {b: 1}.b }c${d}e`",
         {"h:`a${", "i:b", "n:1", "i:b", "m:}c${", "i:d", "e:}e`"}},
        {"template in a template", u"`${`in${x}`}`", {"h:`${", "h:`in${", "i:x", "e:}`", "e:}`"}},
        {"numbers", u"1_000 0x1F 1.5e-3 .5 10n 0b101", {"n:1_000", "n:0x1F", "n:1.5e-3", "n:.5", "n:10n", "n:0b101"}},
        {"comments", u"a // b\n/* c\n d */ e", {"i:a", "c:// b", "b:/* c\n d */", "i:e"}},
        {"private names and unicode names", u"this.#n; const \u00e9t\u00e9 = 1",
         {"k:this", "p:#n", "k:const", "i:?t?", "n:1"}},
        {"a comment keeps the context for /", u"x /* c */ / 2", {"i:x", "b:/* c */", "n:2"}},
        {"regex after a keyword like typeof is kept, after this not", u"this / 2", {"k:this", "n:2"}},
        {"unknown character", u"a \u00a7 b", {"i:a", "u:?", "i:b"}},
    };
    // Each case is lexed from a fresh default state with the whole-text overload, so no state
    // leaks between cases.
    for (const LexCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lexed(c.text), c.tokens);
    }
}

// Lexing line by line with the state carried over gives the same tokens as lexing the whole
// text, split at the line ends. (Which piece of a template a line holds, head, middle or tail,
// shows only where the piece ends, so template pieces compare as one kind.)
std::string lineItem(TokenKind kind, std::u16string_view text)
{
    // Head, middle and tail are all reduced to 't'. Other kinds keep their own letter, and
    // punctuation becomes '.' as in `described`.
    char l = letter(kind);
    if (l == 'h' || l == 'm' || l == 'e')
        l = 't';
    return std::string(1, l ? l : '.') + ':' + utf8(text);
}

std::vector<std::string> byLines(std::u16string_view text)
{
    std::vector<std::string> out;
    LexState state;
    std::size_t start = 0;
    // The test is <= rather than <, so the empty piece after a trailing '\n' is still lexed. For
    // "a\n", the loop lexes "a", then the empty line at start 2, and stops when start reaches 3.
    // An empty text is lexed once.
    while (start <= text.size()) {
        // `find` returns npos when no '\n' is left, and `min` clamps that to the text size, so the
        // last line runs to the end.
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        const auto line = text.substr(start, end - start);
        // The same `state` object is passed to every call. This is how an unfinished comment,
        // string or template on one line continues on the next.
        for (const Token& t : lex(line, state))
            out.push_back(lineItem(t.kind, line.substr(t.start, t.length)));
        start = end + 1;
    }
    return out;
}

std::vector<std::string> wholeSplitAtLines(std::u16string_view text)
{
    std::vector<std::string> out;
    for (const Token& t : lex(text)) {
        std::size_t start = t.start;
        const std::size_t end = t.start + t.length;
        while (true) {
            const std::size_t nl = text.find(u'\n', start);
            // A newline at or beyond the token's end belongs to later text, so the piece ends at
            // the token end instead.
            const std::size_t pieceEnd = nl == std::u16string_view::npos || nl >= end ? end : nl;
            out.push_back(lineItem(t.kind, text.substr(start, pieceEnd - start)));
            // Stops after the piece that reaches the token end. A token with no newline gives
            // exactly one piece.
            if (pieceEnd == end)
                break;
            start = pieceEnd + 1;
        }
    }
    return out;
}

TEST(TsLexerTest, LineByLineMatchesWholeText)
{
    const std::vector<std::u16string> texts = {
        u"/* one\n two\n three */ x",
        u"const s = `a\nb ${ c({\n d: 1 }) } e\nf`;\nconst y = a / b;",
        u"const s = 'a\\\nb';\nz",
        u"f(`${`\n${x}\n`}`)\n/re/.test(q)",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(utf8(text));
        EXPECT_EQ(byLines(text), wholeSplitAtLines(text));
    }
}

TEST(TsLexerTest, StateSummaryTellsStatesApart)
{
    LexState inComment;
    lex(u"/* open", inComment);
    LexState inTemplate;
    // This leaves one template substitution open, with a brace opened inside it. The check below
    // expects the substitutions list to hold a single entry equal to 1.
    lex(u"`a ${ {", inTemplate);
    LexState plain;
    lex(u"x", plain);
    LexState plainToo;
    lex(u"y", plainToo);
    EXPECT_EQ(inComment.open, LexState::Open::BlockComment);
    EXPECT_EQ(inTemplate.substitutions, std::vector<std::uint32_t>{1});
    // Summaries must differ from the plain state's whenever something is left open. Two plain
    // states must give equal summaries, even after lexing different text.
    EXPECT_NE(inComment.summary(), plain.summary());
    EXPECT_NE(inTemplate.summary(), plain.summary());
    EXPECT_EQ(plain.summary(), plainToo.summary());
    // The summary must stay non-negative even for a state with an open template.
    EXPECT_GE(inTemplate.summary(), 0);
}

struct StyleCase {
    std::u16string text;
    // Lists only the tokens named in the case, each paired with its expected style. Tokens not
    // listed are not checked.
    std::vector<std::pair<std::string, Style>> styled;  // token text -> style, for the tokens named
};

TEST(TsLexerTest, Styles)
{
    const std::vector<StyleCase> cases = {
        {u"import { test, type Page } from 'quorvel';",
         {{"import", Style::Keyword}, {"test", Style::Plain}, {"type", Style::Keyword}, {"Page", Style::Type},
          {"from", Style::Keyword}, {"'quorvel'", Style::String}}},
        {u"await page.getByRole('button').click();",
         {{"await", Style::Keyword}, {"page", Style::Plain}, {"getByRole", Style::Function}, {"click", Style::Function}}},
        {u"const n: number = items.length as number;",
         {{"const", Style::Keyword}, {"number", Style::Type}, {"length", Style::Plain}, {"as", Style::Keyword}}},
        {u"const d = new Date(); tag`x`; // done",
         {{"new", Style::Keyword}, {"Date", Style::Type}, {"tag", Style::Function}, {"`x`", Style::Template},
          {"// done", Style::Comment}}},
        {u"for (const x of xs) { x.type = 5; x.from = /a/g; }",
         {{"of", Style::Keyword}, {"type", Style::Plain}, {"5", Style::Number}, {"from", Style::Plain},
          {"/a/g", Style::Regex}}},
        {u"const { type, async } = options; BASE_URL; undefined",
         {{"type", Style::Plain}, {"async", Style::Plain}, {"BASE_URL", Style::Plain}, {"undefined", Style::Keyword}}},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        const auto tokens = lex(c.text);
        const auto styles = classify(c.text, tokens);
        // There must be one style per token, so `styles[i]` is the style of `tokens[i]`.
        ASSERT_EQ(styles.size(), tokens.size());
        for (const auto& [name, style] : c.styled) {
            bool found = false;
            // Matches the first token whose text equals the name and then stops. A name that
            // occurs twice is checked only at its first occurrence.
            for (std::size_t i = 0; i < tokens.size() && !found; ++i) {
                if (utf8(std::u16string_view(c.text).substr(tokens[i].start, tokens[i].length)) == name) {
                    EXPECT_EQ(static_cast<int>(styles[i]), static_cast<int>(style)) << name;
                    found = true;
                }
            }
            EXPECT_TRUE(found) << name;
        }
    }
}

// 32-bit FNV-1a: start from the offset basis, then for each byte XOR it in and multiply by the FNV
// prime. The hash is taken over the raw UTF-8 bytes. The cast to unsigned char keeps bytes at or
// above 0x80 from sign-extending.
std::uint32_t fnv(std::string_view bytes)
{
    std::uint32_t h = 0x811c9dc5u;
    for (const char b : bytes) {
        h ^= static_cast<unsigned char>(b);
        h *= 0x01000193u;
    }
    return h;
}

// Every code text of the course, lexed here and by the TypeScript compiler's scanner
// (tests/core/data/ts-tokens.json, written by tools/ts-tokens.mjs): the same tokens, kinds and spans.
TEST(TsLexerTest, AgreesWithTheCompilersScannerOnTheCourse)
{
    const Json course = parseJsonText(readFile(QP_COURSE_FILE));
    const Json fixture = parseJsonText(readFile(std::string(QP_CORE_TEST_DATA) + "/ts-tokens.json"));
    // Collects (path, code) pairs in a fixed order: lesson code, then the exercise solution, then
    // practice fill code, then practice task solutions. They are compared with the fixture by
    // index, so this order must match the order the fixture was written in.
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t d = 0; d < course.size(); ++d) {
        const Json& day = course[d];
        const std::string at = "days[" + std::to_string(d) + "]";
        for (std::size_t i = 0; i < day["lesson"].size(); ++i) {
            if (day["lesson"][i].contains("code"))
                texts.emplace_back(at + ".lesson[" + std::to_string(i) + "].code", day["lesson"][i]["code"]);
        }
        if (day["exercise"].contains("solution"))
            texts.emplace_back(at + ".exercise.solution", day["exercise"]["solution"]);
        if (day.contains("practice")) {
            const Json& practice = day["practice"];
            // Checks `contains` in the loop condition so a practice without "fill" or "tasks" adds
            // nothing.
            for (std::size_t i = 0; practice.contains("fill") && i < practice["fill"].size(); ++i)
                texts.emplace_back(at + ".practice.fill[" + std::to_string(i) + "].code", practice["fill"][i]["code"]);
            for (std::size_t i = 0; practice.contains("tasks") && i < practice["tasks"].size(); ++i)
                texts.emplace_back(at + ".practice.tasks[" + std::to_string(i) + "].solution",
                                   practice["tasks"][i]["solution"]);
        }
    }
    const Json& expected = fixture["texts"];
    ASSERT_EQ(texts.size(), expected.size()) << "the course changed: run node tools/ts-tokens.mjs";
    // Guards against an empty or misread course passing with nothing compared.
    ASSERT_GT(texts.size(), 100u);
    std::size_t compared = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto& [at, code] = texts[t];
        SCOPED_TRACE(at);
        ASSERT_EQ(expected[t]["at"].get<std::string>(), at) << "the course changed: run node tools/ts-tokens.mjs";
        // Nine chars hold eight hex digits plus the terminator. %08x zero-pads, so a hash of 0xabc
        // becomes "00000abc", matching the fixture's fixed width.
        char hash[9];
        std::snprintf(hash, sizeof hash, "%08x", fnv(code));
        ASSERT_EQ(expected[t]["fnv"].get<std::string>(), hash) << "the course changed: run node tools/ts-tokens.mjs";

        const std::u16string text = u16(code);
        std::vector<std::string> want;
        // The fixture's tokens are whitespace-separated items. Each is a kind letter, then a start
        // offset counted from the end of the previous token, a comma, and a length. For example,
        // "i3,5" after a token ending at 10 means start 13, length 5.
        std::istringstream in(expected[t]["tokens"].get<std::string>());
        std::string item;
        std::size_t end = 0;
        while (in >> item) {
            const std::size_t comma = item.find(',');
            // The digits between the letter and the comma form the gap. It is added to `end`, so
            // each start depends on every item before it.
            const std::size_t start = end + std::stoul(item.substr(1, comma - 1));
            const std::size_t length = std::stoul(item.substr(comma + 1));
            want.push_back(item.substr(0, 1) + '@' + std::to_string(start) + ':'
                           + utf8(std::u16string_view(text).substr(start, length)));
            // Advances `end` so the next item's offset is counted from here.
            end = start + length;
        }
        std::vector<std::string> got;
        for (const Token& token : lex(text)) {
            // Punctuation has letter 0 and is skipped. So only non-punctuation tokens are compared
            // against the fixture, by kind, start and text.
            if (const char l = letter(token.kind))
                got.push_back(std::string(1, l) + '@' + std::to_string(token.start) + ':'
                              + utf8(std::u16string_view(text).substr(token.start, token.length)));
        }
        EXPECT_EQ(got, want);
        // Also runs the line-by-line check on every real course text, beyond the hand-written
        // samples.
        EXPECT_EQ(byLines(text), wholeSplitAtLines(text));
        compared += want.size();
    }
    // Guards that a large body of tokens was actually compared, not just that nothing differed.
    EXPECT_GT(compared, 10000u);
}

} // namespace
} // namespace quorvel::ts
