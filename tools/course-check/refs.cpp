/*
 * Scans the text of a TypeScript browser test for what it refers to in the practice apps and for
 * the data it makes itself. tokens() turns the code into UTF-8 tokens with line numbers, and
 * Scanner keeps them. run() makes three passes: one over calls (locators, navigations, assertions,
 * API requests, route stubs, fills and the code's own helpers), one for account variables, and one
 * for strings the code assigns or lists. Bracket helpers such as closing, enclosing,
 * statementStart and statementEnd let each pass work out call arguments, object members and
 * statements without a parse tree. Results build up in one CodeRefs, whose ownData, created and
 * removed lists never hold duplicates.
 */
#include "refs.h"

#include "core/tslexer.h"
#include "core/utf8.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <set>

namespace coursecheck {
namespace {

using quorvel::ts::TokenKind;

// One lexer token, with its text re-encoded to UTF-8 and the 1-based line on which it starts.
struct Tok {
    TokenKind kind;
    std::string text;  // UTF-8
    std::size_t line;
};

// Re-encodes UTF-16 as UTF-8 and joins a high surrogate with the unit after it: 0xD83D 0xDE00
// gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate in the last position is passed
// to append unchanged.
std::string toUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        quorvel::utf8::append(out, c);
    }
    return out;
}

std::vector<Tok> tokens(std::string_view code)
{
    // The lexer's start and length are indexes into this UTF-16 text, so the text is sliced here
    // and each slice is converted back to UTF-8.
    const std::u16string text = quorvel::utf8::toUtf16(quorvel::utf8::decodeAll(code));
    std::vector<Tok> out;
    std::size_t line = 1;
    // counted is the index up to which newlines have already been added into line. The loop never
    // moves it back, so each character is checked once, and a token that spans lines gets the line
    // where it starts.
    std::size_t counted = 0;
    for (const auto& t : quorvel::ts::lex(text)) {
        for (; counted < t.start; ++counted)
            line += text[counted] == u'\n' ? 1 : 0;
        out.push_back({t.kind, toUtf8(std::u16string_view(text).substr(t.start, t.length)), line});
    }
    return out;
}

// The value of a quoted string or template piece, without its delimiters and escapes.
std::string unquote(std::string_view raw, std::size_t open, std::size_t close)
{
    // A text shorter than both delimiters gives an empty value. An escape becomes the character
    // after the backslash, except n and t: 'it\'s' gives it's and 'a\\b' gives a\b. A lone
    // backslash at the end is kept.
    if (raw.size() < open + close)
        return {};
    const std::string_view body = raw.substr(open, raw.size() - open - close);
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size()) {
            const char next = body[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += body[i];
        }
    }
    return out;
}

// Calls of the runner whose string arguments name things rather than make data.
const std::set<std::string, std::less<>> kRunnerCalls{
    "goto", "waitForURL", "route", "unroute", "fulfill", "test", "describe", "step", "expect", "locator",
    "filter", "press", "click", "dblclick", "check", "uncheck", "hover", "focus", "waitFor", "skip", "fixme",
    "only", "toBe", "toEqual", "toMatchObject", "toMatchScreenshot", "waitForResponse", "waitForRequest",
    "get", "post", "put", "delete", "patch", "fetch", "require", "import", "getAttribute", "evaluate",
    "setItem", "getItem", "includes", "startsWith", "endsWith", "split", "join", "replace", "match", "log",
    "env", "readFileSync", "writeFileSync", "join", "resolve", "extend", "use", "info", "attach", "annotate"};

// A literal as read by literalAt: its value without delimiters, whether it was a regular
// expression (with its flags), and end, which lets callers step past all the tokens of a template
// with substitutions.
struct Literal {
    std::string value;
    bool regex = false;
    bool substituted = false;  // a template with ${...}: each substitution stands as "{}"
    std::string flags;
    std::size_t end = 0;       // index after the literal's last token
};

// Holds the tokens of one code text. run() walks them, and the private helpers answer questions
// about brackets, object members and statements by token index.
class Scanner {
public:
    // run() takes the code a second time so it can search the raw text.
    explicit Scanner(std::string_view code) : toks_(tokens(code)) {}

    CodeRefs run(std::string_view code);

private:
    // True when token i exists, has exactly this text and is punctuation, a name or a keyword, so
    // a string literal that reads "(" or "true" never matches.
    bool is(std::size_t i, std::string_view text) const
    {
        return i < toks_.size() && toks_[i].text == text
               && (toks_[i].kind == TokenKind::Punctuation || toks_[i].kind == TokenKind::Identifier
                   || toks_[i].kind == TokenKind::Keyword);
    }
    // Identifiers and keywords both count as names, so member calls such as .delete( are still
    // found.
    bool isName(std::size_t i) const
    {
        return i < toks_.size() && (toks_[i].kind == TokenKind::Identifier || toks_[i].kind == TokenKind::Keyword);
    }

    // The index of the bracket that closes the one at `open`, or the end.
    std::size_t closing(std::size_t open) const
    {
        // All three bracket kinds are counted together, without pairing their shapes, and the
        // search ends when the depth returns to zero. If the start is not an opener, the first
        // closer pushes the depth below zero and is passed over.
        int depth = 0;
        for (std::size_t i = open; i < toks_.size(); ++i) {
            if (toks_[i].kind != TokenKind::Punctuation)
                continue;
            const std::string& p = toks_[i].text;
            if (p == "(" || p == "[" || p == "{")
                ++depth;
            else if ((p == ")" || p == "]" || p == "}") && --depth == 0)
                return i;
        }
        return toks_.size();
    }

    // Plain strings and templates lose one character at each end. A regular expression is split at
    // its last slash into source and flags. A template with substitutions is rebuilt with "{}" in
    // place of each ${...}. Any other token gives nullopt.
    std::optional<Literal> literalAt(std::size_t i) const
    {
        if (i >= toks_.size())
            return std::nullopt;
        const Tok& t = toks_[i];
        Literal lit;
        lit.end = i + 1;
        switch (t.kind) {
        case TokenKind::String:
            lit.value = unquote(t.text, 1, 1);
            return lit;
        case TokenKind::Template:
            lit.value = unquote(t.text, 1, 1);
            return lit;
        case TokenKind::Regex: {
            // Example: in /ab+c/gi the last slash is at 5, so value is ab+c and flags is gi.
            const std::size_t slash = t.text.rfind('/');
            lit.regex = true;
            lit.value = t.text.substr(1, slash == 0 ? 0 : slash - 1);
            lit.flags = t.text.substr(slash + 1);
            return lit;
        }
        case TokenKind::TemplateHead: {
            lit.substituted = true;
            lit.value = unquote(t.text, 1, 2) + "{}";
            // nested counts template heads inside substitutions, so only this template's own
            // middles and tail are appended. If no matching tail is found, the whole read fails.
            int nested = 0;
            for (std::size_t k = i + 1; k < toks_.size(); ++k) {
                const TokenKind kind = toks_[k].kind;
                if (kind == TokenKind::TemplateHead) {
                    ++nested;
                } else if (kind == TokenKind::TemplateMiddle && nested == 0) {
                    lit.value += unquote(toks_[k].text, 1, 2) + "{}";
                } else if (kind == TokenKind::TemplateTail) {
                    if (nested == 0) {
                        lit.value += unquote(toks_[k].text, 1, 1);
                        lit.end = k + 1;
                        return lit;
                    }
                    --nested;
                }
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    // The members of the object literal opening at `open`: name and the index of its value
    // (the name's own index for a shorthand member).
    std::vector<std::pair<std::string, std::size_t>> members(std::size_t open) const
    {
        std::vector<std::pair<std::string, std::size_t>> out;
        if (!is(open, "{"))
            return out;
        const std::size_t close = closing(open);
        // expectKey is true at the start and after each top-level comma, and the token then in
        // view is read as a name or string key. A spread or a computed key gives no member. Nested
        // brackets are skipped whole, so their commas don't start keys. Example: { name: 'Save',
        // exact } gives name with the index of 'Save', and exact with its own index.
        bool expectKey = true;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (expectKey) {
                std::string key;
                if (isName(i))
                    key = toks_[i].text;
                else if (toks_[i].kind == TokenKind::String)
                    key = unquote(toks_[i].text, 1, 1);
                if (!key.empty() && is(i + 1, ":"))
                    out.emplace_back(key, i + 2);
                else if (!key.empty() && (is(i + 1, ",") || is(i + 1, "}")))
                    out.emplace_back(key, i);
                expectKey = false;
            }
            if (is(i, "(") || is(i, "[") || is(i, "{")) {
                i = closing(i);
                continue;
            }
            if (is(i, ","))
                expectKey = true;
        }
        return out;
    }

    // The value index of the first member with this name. It is nullopt when there is no such
    // member or when open is not an object.
    std::optional<std::size_t> member(std::size_t open, std::string_view name) const
    {
        for (const auto& [key, at] : members(open)) {
            if (key == name)
                return at;
        }
        return std::nullopt;
    }

    // Only a literal exact: true counts. A shorthand exact points at the name itself and so reads
    // as false.
    bool exactOption(std::size_t open) const
    {
        const auto at = member(open, "exact");
        return at && is(*at, "true");
    }

    // Every string inside [from, to): data the code makes itself.
    void collectStrings(std::size_t from, std::size_t to, CodeRefs& out) const
    {
        for (std::size_t i = from; i < to && i < toks_.size(); ++i) {
            if (const auto lit = literalAt(i); lit && !lit->regex && !lit->value.empty()) {
                std::string v = lit->value;
                // A substitution cuts the value at its first "{}", and trailing spaces are dropped
                // as well: `Walk ${n}` becomes Walk {}, then Walk. A string written with "{}" in
                // it is cut the same way.
                if (const auto cut = v.find("{}"); cut != std::string::npos)
                    v.resize(cut);
                while (!v.empty() && v.back() == ' ')
                    v.pop_back();
                if (!v.empty() && std::find(out.ownData.begin(), out.ownData.end(), v) == out.ownData.end())
                    out.ownData.push_back(v);
                // Steps past every token of a multi-token template, so a template nested in its
                // substitutions is not read a second time.
                i = lit->end - 1;
            }
        }
    }

    // The members of a body object (or of the objects of an array), as fields of `route`.
    void fields(std::size_t at, RefKind kind, const std::string& route, const std::string& method, CodeRefs& out) const
    {
        // For an array, only the first element is read, and only when it is an object. A value
        // that is neither an object nor such an array gives no fields, because members() needs a
        // "{".
        if (is(at, "[")) {
            if (is(at + 1, "{"))
                fields(at + 1, kind, route, method, out);
            return;
        }
        // Each member name becomes a field reference. The route goes into role, and exact, regex
        // and glob stay false.
        for (const auto& [key, valueAt] : members(at))
            out.refs.push_back({kind, key, route, method, false, false, false, {}});
    }

    void add(CodeRefs& out, RefKind kind, const Literal& lit, bool exact = false, std::string role = {},
             std::string method = {}) const
    {
        Reference ref{kind, lit.value, std::move(role), std::move(method), exact, lit.regex, false, lit.flags};
        ref.glob = !lit.regex && ref.value.find('*') != std::string::npos;
        out.refs.push_back(std::move(ref));
    }

    // The index after the statement that holds token `i` (its ";" at the same bracket depth,
    // or the "}" that closes its block).
    std::size_t statementEnd(std::size_t i) const
    {
        // Brackets opened after i raise the depth. A closer with nothing open after i ends the
        // enclosing block, and its own index is returned. A ";" at depth zero returns the index
        // just past it, which is the next statement's first token. With no terminator the result
        // is the token count.
        int depth = 0;
        for (; i < toks_.size(); ++i) {
            const std::string& p = toks_[i].text;
            if (toks_[i].kind != TokenKind::Punctuation)
                continue;
            if (p == "(" || p == "[" || p == "{") {
                ++depth;
            } else if (p == ")" || p == "]" || p == "}") {
                if (--depth < 0)
                    return i;
            } else if (p == ";" && depth == 0) {
                return i + 1;
            }
        }
        return toks_.size();
    }

    // Whether the "[" at `i` opens an array of data: not an index, not the expected texts of
    // toHaveText([...]).
    bool dataArray(std::size_t i) const
    {
        // The first token can only start an array. A "[" is an index when it follows a name other
        // than of, in, return, await or yield (items[0]), or when it follows ")" or "]". After "("
        // the callee decides: toHaveText(['a', 'b']) and toContain... calls hold expected texts,
        // not data.
        if (i == 0)
            return true;
        const Tok& before = toks_[i - 1];
        static const std::set<std::string, std::less<>> operators{"of", "in", "return", "await", "yield"};
        if (before.kind == TokenKind::Identifier && !operators.count(before.text))
            return false;
        if (is(i - 1, ")") || is(i - 1, "]"))
            return false;
        if (is(i - 1, "(") && i >= 2 && isName(i - 2))
            return toks_[i - 2].text.rfind("toHave", 0) != 0 && toks_[i - 2].text.rfind("toContain", 0) != 0;
        return true;
    }

    // The index of the bracket that opens the innermost brackets holding token `i`, or npos.
    std::size_t enclosing(std::size_t i) const
    {
        // Walks back from the token before i and skips balanced groups. The first opener left
        // unmatched is the innermost one holding i.
        int depth = 0;
        while (i > 0) {
            const Tok& t = toks_[--i];
            if (t.kind != TokenKind::Punctuation)
                continue;
            if (t.text == ")" || t.text == "]" || t.text == "}")
                ++depth;
            else if (t.text == "(" || t.text == "[" || t.text == "{") {
                if (depth == 0)
                    return i;
                --depth;
            }
        }
        return std::string::npos;
    }

    // Whether the object literal holding token `i` is a record the code builds (assigned,
    // returned, in an array or handed to its own helper), not the options of a locator.
    bool recordObject(std::size_t i) const
    {
        // Example: in getByRole('button', { name: 'Save' }) the object follows "," inside the
        // parentheses of a getBy call, so it is not a record. In addProduct(page, { name: 'Linen
        // apron' }) the callee is not a runner call, so it is a record. An object at token 0, or
        // after any other token, is not a record.
        const std::size_t open = enclosing(i);
        if (open == std::string::npos || open == 0 || !is(open, "{"))
            return false;
        if (is(open - 1, "=") || is(open - 1, "return") || is(open - 1, "[") || is(open - 1, "=>"))
            return true;
        if (is(open - 1, ",") || is(open - 1, "(")) {
            const std::size_t outer = enclosing(open);
            if (outer == std::string::npos)
                return false;
            if (is(outer, "["))
                return dataArray(outer);
            if (is(outer, "(") && outer > 0 && isName(outer - 1)) {
                const std::string& callee = toks_[outer - 1].text;
                return !kRunnerCalls.count(callee) && callee.rfind("getBy", 0) != 0
                       && callee.rfind("toHave", 0) != 0 && callee.rfind("toContain", 0) != 0;
            }
        }
        return false;
    }

    // Whether token `i` stands directly in an array literal of data.
    bool insideArray(std::size_t i) const
    {
        // The same backward walk as in enclosing(): the innermost opener holding i must be a "["
        // that dataArray accepts, so a string inside an object within an array does not count.
        int depth = 0;
        while (i > 0) {
            const Tok& t = toks_[--i];
            if (t.kind != TokenKind::Punctuation)
                continue;
            if (t.text == ")" || t.text == "]" || t.text == "}")
                ++depth;
            else if (t.text == "(" || t.text == "[" || t.text == "{") {
                if (depth == 0)
                    return t.text == "[" && dataArray(i);
                --depth;
            }
        }
        return false;
    }

    // Whether the statement holding token `i` checks that an element is disabled.
    bool checksDisabled(std::size_t i) const
    {
        // The end is found from the statement's start, but only tokens from i onward are searched,
        // so toBeDisabled must come after the locator.
        const std::size_t end = statementEnd(statementStart(i));
        for (std::size_t k = i; k < end; ++k) {
            if (isName(k) && toks_[k].text == "toBeDisabled")
                return true;
        }
        return false;
    }

    // The index of the first token of the statement that holds token `i`.
    std::size_t statementStart(std::size_t i) const
    {
        // Walks back over balanced groups. An unmatched "(" or "[" is walked through, so a token
        // inside call arguments reaches the start of the whole statement. An unmatched "{" or a
        // ";" at depth zero stops the walk, and the token just after it is returned. A walk that
        // reaches the first token returns 0.
        int depth = 0;
        while (i > 0) {
            const Tok& t = toks_[i - 1];
            if (t.kind == TokenKind::Punctuation) {
                if (t.text == ")" || t.text == "]" || t.text == "}") {
                    ++depth;
                } else if (t.text == "(" || t.text == "[" || t.text == "{") {
                    if (depth == 0 && t.text == "{")
                        return i;
                    if (depth > 0)
                        --depth;
                } else if (t.text == ";" && depth == 0) {
                    return i;
                }
            }
            --i;
        }
        return 0;
    }

    bool statementWaitsForAdd(std::size_t from, std::size_t to) const
    {
        // Whole literals are stepped over. Literals are compared whole, except the status text,
        // which may sit inside a longer string. A name waitForResponse or waitForRequest anywhere
        // in the range also counts as a wait.
        for (std::size_t k = from; k < to; ++k) {
            if (const auto lit = literalAt(k)) {
                // The badge, the status, or the alert of a refused quantity.
                if (lit->value == "cart-count" || lit->value.find("Added to cart") != std::string::npos
                    || lit->value == "alert")
                    return true;
                k = lit->end - 1;
            } else if (isName(k) && (toks_[k].text == "waitForResponse" || toks_[k].text == "waitForRequest")) {
                return true;
            }
        }
        return false;
    }

    void checkAddToCart(std::size_t nameAt, CodeRefs& out) const
    {
        // getByRole('button', { name: 'Add to cart' }) ... .click() in one statement, and the
        // statement after it waits for the badge or the status.
        const std::size_t start = statementStart(nameAt);
        const std::size_t end = statementEnd(start);
        bool clicked = false;
        // Only a click( found from the locator onward counts, so a click earlier in the same
        // statement does not.
        for (std::size_t k = nameAt; k < end; ++k)
            clicked = clicked || (isName(k) && toks_[k].text == "click" && is(k + 1, "("));
        if (!clicked)
            return;
        // A click inside Promise.all([...]) with a wait beside it counts as waited for.
        if (statementWaitsForAdd(start, end))
            return;
        // A wait started just before the click (const added = page.waitForResponse(...)).
        if (start > 0 && statementWaitsForAdd(statementStart(start - 1), start))
            return;
        // When the click's statement ended at a block's closing "}", nothing follows it in that
        // block, so next equals end and the range is empty. Otherwise the next statement runs from
        // end to its own end.
        const std::size_t next = end < toks_.size() && is(end, "}") ? end : statementEnd(end);
        // The click is recorded by the line of its getByRole token when no statement follows, or
        // when the following statement has no wait.
        if (end >= toks_.size() || is(end, "}") || !statementWaitsForAdd(end, next))
            out.unwaitedAdds.push_back(toks_[nameAt].line);
    }

    // Filled once by the constructor; run() and every helper read it by index.
    std::vector<Tok> toks_;
};

std::string collectionOf(const std::string& path)
{
    const auto at = path.find("/api/");
    if (at == std::string::npos)
        return {};
    std::string rest = path.substr(at + 5);
    rest = rest.substr(0, rest.find_first_of("/?{"));
    return rest;
}

// Collections whose creation and removal run() records. An API path to any other collection is
// still a reference but changes no record.
const std::set<std::string, std::less<>> kRecordCollections{"todos", "notes", "products", "lists", "customers"};

CodeRefs Scanner::run(std::string_view code)
{
    CodeRefs out;
    {
        // A lowercased copy of the whole text, comments included, is searched, so any casing of
        // "fresh server" is found.
        const std::string lower = [&] {
            std::string s(code);
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
            return s;
        }();
        out.expectsFreshServer = lower.find("fresh server") != std::string::npos;
    }
    // The pattern of the latest route() call. A later fulfill() describes its stubbed answer, and
    // it stays set until the next route().
    std::string lastRoute;
    bool noteEditor = false;  // the code opened the editor of a new note
    // Adds a non-empty name to a list once, so repeated creates or deletes of one collection leave
    // a single entry.
    auto note = [](std::vector<std::string>& list, const std::string& what) {
        if (!what.empty() && std::find(list.begin(), list.end(), what) == list.end())
            list.push_back(what);
    };
    for (std::size_t i = 0; i < toks_.size(); ++i) {
        if (toks_[i].kind == TokenKind::LineComment || toks_[i].kind == TokenKind::BlockComment)
            continue;
        // In this pass only a name followed directly by "(" is treated as a call.
        if (!isName(i) || !is(i + 1, "("))
            continue;
        const std::string& name = toks_[i].text;
        // isMember separates page.goto( from a bare goto(; navigation, API and stub calls count
        // only when made on an object.
        const bool isMember = i > 0 && (is(i - 1, ".") || is(i - 1, "?."));
        const std::size_t open = i + 1;
        const std::size_t close = closing(open);
        // first is a literal that is the call's first argument. hasOptions means an object follows
        // it, as in getByRole('button', { name: 'Save' }).
        const auto first = literalAt(open + 1);
        const std::size_t afterFirst = first ? first->end : open + 1;
        const bool hasOptions = first && is(afterFirst, ",") && is(afterFirst + 1, "{");
        if (name == "getByRole" && first) {
            if (hasOptions) {
                // A role counts only with a literal name. The role is first's value, and exact
                // comes from the same options object.
                if (const auto at = member(afterFirst + 1, "name")) {
                    if (const auto n = literalAt(*at)) {
                        add(out, RefKind::Role, *n, exactOption(afterFirst + 1), first->value);
                        out.refs.back().assertsDisabled = checksDisabled(i);
                        if (n->value == "Add to cart")
                            checkAddToCart(i, out);
                        if (first->value == "button" && n->value == "Delete")
                            for (const char* c : {"todos", "notes"})
                                note(out.removed, c);
                        // Save counts as creating a note only after a New note click or a visit to
                        // /notes/new has opened the editor. The flag is never cleared.
                        if (n->value == "Add note" || (n->value == "Save" && noteEditor))
                            note(out.created, "notes");
                        if (n->value == "New note")
                            noteEditor = true;
                    }
                }
            }
        } else if ((name == "getByLabel" || name == "getByPlaceholder" || name == "getByText"
                    || name == "getByTestId")
                   && first) {
            const RefKind kind = name == "getByLabel"         ? RefKind::Label
                                 : name == "getByPlaceholder" ? RefKind::Placeholder
                                 : name == "getByTestId"      ? RefKind::TestId
                                                              : RefKind::Text;
            // Test ids are always matched exactly; the other locators only with exact: true.
            add(out, kind, *first, kind == RefKind::TestId || (hasOptions && exactOption(afterFirst + 1)));
            if ((first->value == "New to-do" || first->value == "What needs doing?"))
                note(out.created, "todos");
        } else if (name == "goto" && isMember && first) {
            // A regular expression argument adds no page reference, but the /notes/new check below
            // still applies.
            if (!first->regex)
                add(out, RefKind::Path, *first);
            if (first->value == "/notes/new")
                noteEditor = true;
        } else if ((name == "toHaveURL" || name == "waitForURL") && first) {
            // Paths, globs and regular expressions are all kept, each flagged through regex and
            // glob.
            add(out, RefKind::Url, *first);
        } else if (name == "toHaveTitle" && first && !first->regex) {
            // Titles are compared whole; a regular expression title adds nothing.
            add(out, RefKind::Title, *first, true);
        } else if (name == "toHaveText" || name == "toContainText") {
            const bool whole = name == "toHaveText";
            // A single literal counts unless it has substitutions, and a regex here is kept with
            // its flag. Otherwise each plain literal of an array argument is added, as in
            // toHaveText(['Milk', 'Bread']).
            if (first && !first->substituted) {
                add(out, RefKind::Text, *first, whole);
            } else if (is(open + 1, "[")) {
                for (std::size_t k = open + 2; k < closing(open + 1); ++k) {
                    if (const auto lit = literalAt(k)) {
                        if (!lit->regex && !lit->substituted)
                            add(out, RefKind::Text, *lit, whole);
                        k = lit->end - 1;
                    }
                }
            }
        } else if (isMember && first && (name == "get" || name == "post" || name == "put" || name == "delete" || name == "patch")
                   && first->value.find("/api/") != std::string::npos) {
            // Only member calls whose first literal holds /api/ reach here. The method name is
            // upper-cased, so post gives POST.
            std::string method = name;
            std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
            add(out, RefKind::Api, *first, false, {}, method);
            const std::string collection = collectionOf(first->value);
            if (kRecordCollections.count(collection)) {
                if (method == "POST" && first->value.find("{}") == std::string::npos)
                    note(out.created, collection);
                if (method == "DELETE")
                    note(out.removed, collection);
            }
            if (hasOptions) {
                // The json body gives field references under this route and method. Every string
                // from the body to the call's closing parenthesis becomes own data.
                if (const auto at = member(afterFirst + 1, "json")) {
                    fields(*at, RefKind::RequestField, first->value, method, out);
                    collectStrings(*at, close, out);
                }
            }
        } else if (name == "route" && isMember && first) {
            // The method is left empty, which means any method.
            add(out, RefKind::Api, *first);
            lastRoute = first->value;
        } else if (name == "fulfill" && isMember && is(open + 1, "{")) {
            // The fields of fulfill belong to the latest route(). Without one, only the strings
            // are kept.
            if (const auto at = member(open + 1, "json")) {
                if (!lastRoute.empty())
                    fields(*at, RefKind::ResponseField, lastRoute, {}, out);
                collectStrings(*at, close, out);
            }
        } else if ((name == "fill" || name == "type" || name == "pressSequentially" || name == "unique"
                    || name == "selectOption" || name == "setInputFiles")
                   && first) {
            // Every string among the arguments becomes own data: what is typed, selected or given
            // as files.
            collectStrings(open + 1, close, out);
        } else if (!kRunnerCalls.count(name) && name.rfind("getBy", 0) != 0 && name.rfind("toHave", 0) != 0
                   && name.rfind("toContain", 0) != 0) {
            // The code's own helpers (addTodo(page, 'Walk the dog')) make data from their arguments.
            for (std::size_t k = open + 1; k < close; ++k) {
                // Only a literal that starts an argument counts, so 'a' in f(x + 'a') is skipped.
                // Nested brackets are skipped whole; inner calls are handled when the main loop
                // reaches their own names.
                if (const auto lit = literalAt(k); lit && (is(k - 1, "(") || is(k - 1, ",")) && !lit->regex)
                    collectStrings(k, lit->end, out);
                if (is(k, "(") || is(k, "[") || is(k, "{"))
                    k = closing(k);
            }
        }
    }
    // The variables of accounts: process.env.X_EMAIL, process.env['X_PASSWORD'] or a string
    // ending so handed to a helper (required('X_EMAIL')).
    for (std::size_t i = 0; i < toks_.size(); ++i) {
        std::string name;
        // For env.X_EMAIL the name after "env." is read. Any string literal is also a candidate,
        // which covers process.env['X_PASSWORD'] and helper arguments.
        if (isName(i) && i >= 2 && is(i - 1, ".") && isName(i - 2) && toks_[i - 2].text == "env")
            name = toks_[i].text;
        else if (toks_[i].kind == TokenKind::String)
            name = unquote(toks_[i].text, 1, 1);
        static const std::regex account(R"([A-Z][A-Z0-9_]*_(EMAIL|PASSWORD))");
        // The whole name must match: TEST_USER_EMAIL does, but a lone EMAIL or test_user_email
        // does not. Account references are always exact.
        if (!name.empty() && std::regex_match(name, account))
            out.refs.push_back({RefKind::Account, name, {}, {}, true, false, false, {}});
    }
    // Values the code names itself: const title = 'Buy milk', the items of array literals,
    // and the names and titles of records it builds ({ name: 'Linen apron' }).
    for (std::size_t i = 1; i < toks_.size(); ++i) {
        // The loop starts at 1 because each check looks at the token before. Only whole strings
        // and templates without substitutions are read here.
        if (toks_[i].kind != TokenKind::String && toks_[i].kind != TokenKind::Template)
            continue;
        // A name or title member of an object that recordObject accepts.
        const bool recordName = i >= 2 && is(i - 1, ":") && isName(i - 2)
                                && (toks_[i - 2].text == "name" || toks_[i - 2].text == "title")
                                && recordObject(i - 2);
        // Also kept: the right side of "=", the first item of a data array, and any later item
        // directly inside one. In const items = ['Milk', 'Bread'], Milk passes through dataArray
        // and Bread through insideArray.
        if (recordName || is(i - 1, "=") || (is(i - 1, "[") && dataArray(i - 1))
            || (is(i - 1, ",") && insideArray(i)))
            collectStrings(i, i + 1, out);
    }
    return out;
}

} // namespace

CodeRefs findReferences(std::string_view code)
{
    // The constructor tokenizes the code, and run() gets the same text again for its search of the
    // raw text.
    return Scanner(code).run(code);
}

const char* kindName(RefKind kind)
{
    // Gives the wording shown for each kind. A value outside the enumerators falls through to
    // "reference".
    switch (kind) {
    case RefKind::Path: return "page";
    case RefKind::Url: return "address";
    case RefKind::Title: return "title";
    case RefKind::Role: return "role and name";
    case RefKind::Label: return "label";
    case RefKind::Placeholder: return "placeholder";
    case RefKind::TestId: return "test id";
    case RefKind::Text: return "text";
    case RefKind::Api: return "API route";
    case RefKind::RequestField: return "request field";
    case RefKind::ResponseField: return "answer field";
    case RefKind::Account: return "account variable";
    }
    return "reference";
}

} // namespace coursecheck
