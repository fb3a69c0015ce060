#include "core/nearmiss.h"

#include "core/answertokens.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9');
}

bool isQuote(char c)
{
    return c == '\'' || c == '"' || c == '`';
}

// Index just past the string literal that starts at `i` (its quote), or the end of the text.
std::size_t skipString(std::string_view s, std::size_t i)
{
    const char q = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == q)
            return i + 1;
    }
    return s.size();
}

// Every name written directly before "(", as written.
void collectCalls(std::string_view code, std::unordered_map<std::string, std::string>& into)
{
    for (std::size_t i = 0; i < code.size();) {
        if (isQuote(code[i]) && code[i] != '`') {
            i = skipString(code, i);
            continue;
        }
        if (isIdentStart(code[i]) && (i == 0 || !isIdentChar(code[i - 1]))) {
            std::size_t end = i;
            while (end < code.size() && isIdentChar(code[end]))
                ++end;
            std::size_t after = end;
            while (after < code.size() && code[after] == ' ')
                ++after;
            if (after < code.size() && code[after] == '(') {
                std::string name(code.substr(i, end - i));
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
                into.emplace(std::move(lower), std::move(name));
            }
            i = end;
            continue;
        }
        ++i;
    }
}

// The text without those characters, without white space (the normal form keeps or drops a
// space depending on its neighbours, which change when a bracket goes) and without semicolons
// at the end (which the normal form drops only at the very end).
std::string without(std::string_view s, std::string_view chars)
{
    std::string out;
    for (const char c : s)
        if (chars.find(c) == std::string_view::npos && c != ' ')
            out += c;
    while (!out.empty() && out.back() == ';')
        out.pop_back();
    return out;
}

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// A hint when the typed code is an accepted answer in other letter case.
std::optional<std::string> caseHint(const std::vector<AnswerToken>& typed, const std::vector<AnswerToken>& accepted)
{
    if (typed.size() != accepted.size())
        return std::nullopt;
    const AnswerToken* first = nullptr;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (typed[i].kind != accepted[i].kind || asciiLower(typed[i].text) != asciiLower(accepted[i].text))
            return std::nullopt;
        if (!first && typed[i].text != accepted[i].text)
            first = &accepted[i];
    }
    if (!first)
        return std::nullopt;
    if (first->kind == AnswerToken::Kind::String)
        return "Almost: letter case matters, also inside quotes: write " + first->text + ".";
    return "Almost: letter case matters in code: write `" + first->text + "`.";
}

std::size_t countOf(std::string_view s, std::string_view chars)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [&](char c) { return chars.find(c) != std::string_view::npos; }));
}

// The text with every word "await" (and a space after it) removed, and how many there were.
// The normal form drops the space between "await" and a bracket or a full stop.
std::pair<std::string, std::size_t> withoutAwait(std::string_view s)
{
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 5, "await") == 0 && (i == 0 || !isIdentChar(s[i - 1])) &&
            (i + 5 == s.size() || !isIdentChar(s[i + 5]))) {
            i += 5;
            if (i < s.size() && s[i] == ' ')
                ++i;
            ++count;
            continue;
        }
        out += s[i++];
    }
    return {out, count};
}

struct Token {
    enum Kind { Name, Other } kind;
    std::string text;
};

std::vector<Token> tokens(std::string_view s)
{
    std::vector<Token> out;
    for (std::size_t i = 0; i < s.size();) {
        if (isIdentStart(s[i])) {
            std::size_t end = i;
            while (end < s.size() && isIdentChar(s[end]))
                ++end;
            out.push_back({Token::Name, std::string(s.substr(i, end - i))});
            i = end;
        } else if (isQuote(s[i])) {
            const std::size_t end = skipString(s, i);
            out.push_back({Token::Other, std::string(s.substr(i, end - i))});
            i = end;
        } else {
            out.push_back({Token::Other, std::string(1, s[i])});
            ++i;
        }
    }
    return out;
}

// Edits (insert, delete, replace, swap of neighbours) between two short words.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

struct Call {
    std::size_t nameStart, open, close;  // close: index of the matching ")"
    std::vector<std::pair<std::size_t, std::size_t>> args;  // [begin, end) of each argument
};

// Calls written as name(...) in a normal form, with their top-level arguments.
std::vector<Call> calls(std::string_view s)
{
    std::vector<Call> out;
    for (std::size_t open = 0; open < s.size(); ++open) {
        if (isQuote(s[open])) {
            open = skipString(s, open) - 1;
            continue;
        }
        if (s[open] != '(' || open == 0 || !isIdentChar(s[open - 1]))
            continue;
        std::size_t nameStart = open;
        while (nameStart > 0 && isIdentChar(s[nameStart - 1]))
            --nameStart;
        Call call{nameStart, open, 0, {}};
        int depth = 0;
        std::size_t argStart = open + 1;
        for (std::size_t i = open + 1; i < s.size(); ++i) {
            const char c = s[i];
            if (isQuote(c)) {
                i = skipString(s, i) - 1;
            } else if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            } else if (c == ')') {
                if (i > argStart)
                    call.args.emplace_back(argStart, i);
                call.close = i;
                break;
            } else if (c == ',' && depth == 0) {
                call.args.emplace_back(argStart, i);
                argStart = i + 1;
            }
        }
        if (call.close != 0)
            out.push_back(std::move(call));
    }
    return out;
}

std::string describeArgument(const std::string& method, std::string_view arg, bool several)
{
    const bool matcher = method.size() > 2 && method.compare(0, 2, "to") == 0 && method[2] >= 'A' && method[2] <= 'Z';
    if (matcher) {
        if (!arg.empty() && (isQuote(arg[0]) || arg[0] == '/'))
            return "the expected text";
        if (!arg.empty() && arg[0] >= '0' && arg[0] <= '9')
            return "the expected number";
        return "the expected value";
    }
    return several ? "another argument" : "an argument";
}

struct CharRule {
    std::string_view chars;
    const char* missing;
    const char* several;
    const char* extra;
    const char* misplaced;
};

constexpr std::array<CharRule, 4> charRules{{
    {"'\"`", "Almost: a quote is missing.", "Almost: quotes are missing.", "Almost: there is a quote too many.",
     "Almost: the quotes do not match."},
    {"()", "Almost: a parenthesis is missing.", "Almost: parentheses are missing.",
     "Almost: there is a parenthesis too many.", "Almost: check where the parentheses go."},
    {"[]", "Almost: a bracket is missing.", "Almost: brackets are missing.", "Almost: there is a bracket too many.",
     "Almost: check where the brackets go."},
    {"{}", "Almost: a brace is missing.", "Almost: braces are missing.", "Almost: there is a brace too many.",
     "Almost: check where the braces go."},
}};

} // namespace

NearMiss::NearMiss(const std::vector<Day>& course)
{
    for (const Day& day : course) {
        for (const Section& s : day.lesson)
            if (s.code)
                collectCalls(*s.code, methods_);
        for (const Fill& f : day.fill) {
            const std::size_t gap = f.code.find("____");
            for (const std::string& answer : f.answers) {
                std::string filled = f.code;
                if (gap != std::string::npos)
                    filled.replace(gap, 4, answer);
                collectCalls(filled, methods_);
            }
        }
        for (const Task& t : day.tasks)
            collectCalls(t.solution, methods_);
        collectCalls(day.exercise.solution, methods_);
    }
}

std::optional<std::string> NearMiss::methodName(std::string_view name) const
{
    const auto it = methods_.find(asciiLower(name));
    if (it == methods_.end())
        return std::nullopt;
    return it->second;
}

namespace {

// The rules below look at the code as written (quotes kept, constants not worked out): `typed` and
// each of `accepted` in that form.

// An `await` too few or too many.
std::optional<std::string> awaitHint(const std::string& typed, const std::vector<std::string>& accepted)
{
    const auto [tNoAwait, tAwaits] = withoutAwait(typed);
    for (const std::string& a : accepted) {
        const auto [aNoAwait, aAwaits] = withoutAwait(a);
        if (aNoAwait == tNoAwait && aAwaits != tAwaits)
            return std::string(tAwaits < aAwaits ? "Almost: `await` is missing." : "Almost: `await` does not belong here.");
    }
    return std::nullopt;
}

// Quotes and the three kinds of brackets, one kind at a time.
std::optional<std::string> bracketHint(const std::string& typed, const std::vector<std::string>& accepted)
{
    for (const CharRule& rule : charRules) {
        const std::string tBare = without(typed, rule.chars);
        for (const std::string& a : accepted) {
            if (without(a, rule.chars) != tBare)
                continue;
            const std::size_t want = countOf(a, rule.chars), have = countOf(typed, rule.chars);
            if (have < want)
                return std::string(want - have > 1 ? rule.several : rule.missing);
            if (have > want)
                return std::string(rule.extra);
            return std::string(rule.misplaced);
        }
    }
    return std::nullopt;
}

// An argument left out: the accepted answer with one argument of one call removed, or with all of
// them removed, or with the whole argument list (parentheses included) removed.
std::optional<std::string> argumentHint(const NearMiss& names, const std::string& typed,
                                        const std::vector<std::string>& accepted)
{
    for (const std::string& a : accepted) {
        for (const Call& call : calls(a)) {
            if (call.args.empty())
                continue;
            const std::string lowerName = a.substr(call.nameStart, call.open - call.nameStart);
            const std::string name = names.methodName(lowerName).value_or(lowerName);
            const std::string_view firstArg = std::string_view(a).substr(call.args[0].first,
                                                                         call.args[0].second - call.args[0].first);
            const std::string emptied = a.substr(0, call.open + 1) + a.substr(call.close);
            const std::string dropped = a.substr(0, call.open) + a.substr(call.close + 1);
            if (typed == emptied || typed == dropped)
                return "Almost: `" + name + "` needs " + describeArgument(name, firstArg, false) + ".";
            if (call.args.size() < 2)
                continue;
            for (std::size_t k = 0; k < call.args.size(); ++k) {
                // Remove the argument with the comma before it (or after it, for the first).
                const std::size_t from = k == 0 ? call.args[0].first : call.args[k - 1].second;
                const std::size_t to = k == 0 ? call.args[1].first : call.args[k].second;
                if (typed == a.substr(0, from) + a.substr(to)) {
                    const std::string_view arg = std::string_view(a).substr(
                        call.args[k].first, call.args[k].second - call.args[k].first);
                    return "Almost: `" + name + "` needs " + describeArgument(name, arg, true) + ".";
                }
            }
        }
    }
    return std::nullopt;
}

// One name misspelt, where the accepted answer calls or names a method the course uses and the
// typed name is not one of them.
std::optional<std::string> spellingHint(const NearMiss& names, const std::string& typed,
                                        const std::vector<std::string>& accepted)
{
    const std::vector<Token> tt = tokens(typed);
    for (const std::string& a : accepted) {
        const std::vector<Token> at = tokens(a);
        if (at.size() != tt.size())
            continue;
        std::optional<std::size_t> differs;
        bool tooMany = false;
        for (std::size_t i = 0; i < at.size() && !tooMany; ++i)
            if (at[i].text != tt[i].text) {
                tooMany = differs.has_value();
                differs = i;
            }
        if (tooMany || !differs)
            continue;
        const Token& want = at[*differs];
        const Token& have = tt[*differs];
        if (want.kind != Token::Name || have.kind != Token::Name || names.methodName(have.text))
            continue;
        const auto known = names.methodName(want.text);
        if (!known)
            continue;
        // Short names are too close to each other for a slip to be told from another word.
        const std::size_t allowed = want.text.size() >= 8 ? 2 : want.text.size() >= 4 ? 1 : 0;
        if (allowed > 0 && editDistance(asciiLower(want.text), asciiLower(have.text)) <= allowed)
            return "Almost: check the spelling of `" + *known + "`.";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> NearMiss::hint(const Fill& fill, std::string_view typed) const
{
    if (norm(typed).empty() || fill.check(typed))
        return std::nullopt;

    // The right code in other letter case.
    const std::vector<AnswerToken> typedTokens = answerTokens(typed);
    for (const std::string& a : fill.answers)
        if (auto h = caseHint(typedTokens, answerTokens(a)))
            return h;

    const auto written = [](std::string_view text) {
        return joinAnswerTokens(answerTokens(text, TokenForm::AsWritten));
    };
    const std::string t = written(typed);
    std::vector<std::string> accepted;
    for (const std::string& a : fill.answers)
        if (std::string n = written(a); !n.empty())
            accepted.push_back(std::move(n));

    // Tried in this order: the first that fits names the slip.
    if (auto h = awaitHint(t, accepted))
        return h;
    if (auto h = bracketHint(t, accepted))
        return h;
    if (auto h = argumentHint(*this, t, accepted))
        return h;
    return spellingHint(*this, t, accepted);
}

} // namespace quorvel
