/*
 * Checks a learner's TypeScript test code in two ways: general diagnostics that any code gets, and
 * checklist rules written by the course. parseModel turns the code into a model of imports, member
 * uses, call chains, constructs, test blocks and dangling expects. generalDiagnostics compares
 * that model with the runner's API (modules, exports, members, argument counts, option keys) and
 * flags unawaited promises, `.only`, fixed pauses and expect without a matcher. Each rule line "N:
 * rule" is split, parsed by RuleReader and evaluated against the same model, and its result sets
 * checklist item N to Pass or Fail. Items that no valid rule decides stay Self.
 */
#include "core/codecheck.h"

#include "core/codemodel.h"
#include "core/runnerapi.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>

namespace quorvel::codecheck {

// Counts only the items whose state is Pass.
int Report::passed() const
{
    int n = 0;
    for (const auto& item : items)
        n += item.state == ItemState::Pass;
    return n;
}

// Counts the items that some rule has decided, Pass or Fail; Self items are left for the learner
// to tick.
int Report::checked() const
{
    int n = 0;
    for (const auto& item : items)
        n += item.state != ItemState::Self;
    return n;
}

// Without a task this gives the day's exercise checklist. A task index past the end gives an empty
// checklist, so check then reports only diagnostics.
Checklist checklistOf(const Day& day, std::optional<std::size_t> task)
{
    if (!task)
        return {day.exercise.checks, day.exercise.rules};
    if (*task < day.tasks.size())
        return {day.tasks[*task].checks, day.tasks[*task].rules};
    return {};
}

namespace {

// A diagnostic covers the whole span, from the start's line and column to the end's, and carries
// the rule name and the message.
Diagnostic at(const Span& s, std::string rule, std::string message)
{
    return {s.start.line, s.start.column, s.end.line, s.end.column, std::move(rule), std::move(message)};
}

// Edits between two names (insert, delete, replace, swap two neighbours); letter case counts.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // The table has one flat row of b.size()+1 cells for each prefix of a. Cell (i, j) holds the
    // distance between the first i characters of a and the first j characters of b. Row 0 and
    // column 0 are filled with the cost of deleting or inserting everything.
    const std::size_t w = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * w);
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i * w] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t v = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + cost});
            // Two neighbours in swapped order cost one edit instead of two replacements. For
            // example "cilck" against "click" gives 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, d[(i - 2) * w + j - 2] + 1);
            d[i * w + j] = v;
        }
    return d[a.size() * w + b.size()];
}

// The closest of `names` to `typed`, when it is close enough to be a slip.
std::string nearest(std::string_view typed, const std::vector<std::string>& names)
{
    // No suggestion is made for names over 64 characters, which keeps the table at most 65 rows.
    if (typed.size() > 64)
        return {};
    std::string best;
    std::size_t bestDistance = SIZE_MAX;
    for (const auto& n : names) {
        const std::size_t d = editDistance(typed, n);
        // The comparison is strict, so among equally close names the first one in `names` wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    // About one edit is allowed per three typed characters, at least 1 and at most 3. "clik" (4
    // characters) gets limit 1, "getByRoel" (9) gets limit 3, and a 12-character name is also
    // capped at 3.
    const std::size_t limit = std::max<std::size_t>(1, std::min<std::size_t>(3, typed.size() / 3));
    return bestDistance <= limit ? best : std::string();
}

// How the messages name a value of one of the runner's types.
std::string describeType(std::string_view type)
{
    // "*Assertions" stands for all three assertion types at once. Types not in this table are
    // shown in backquotes as written.
    static const std::map<std::string_view, std::string_view> names = {
        {"Locator", "a locator"},
        {"Page", "the page"},
        {"Frame", "a frame"},
        {"Keyboard", "the keyboard"},
        {"Clock", "the page's clock"},
        {"BrowserContext", "a browser context"},
        {"ApiClient", "the api client"},
        {"Response", "a response"},
        {"Request", "a request"},
        {"Route", "a route"},
        {"Dialog", "a dialog"},
        {"Download", "a download"},
        {"LocatorAssertions", "a locator assertion"},
        {"PageAssertions", "a page assertion"},
        {"ValueAssertions", "a value assertion"},
        {"*Assertions", "an assertion"},
        {"TestApi", "`test`"},
        {"DeclareTest", "`test`"},
        {"Expect", "`expect`"},
        {"ExpectFn", "`expect`"},
        {"TestInfo", "the test info"},
    };
    const auto it = names.find(type);
    return it != names.end() ? std::string(it->second) : "`" + std::string(type) + "`";
}

// The members of a type; only its methods when `methods`.
std::vector<std::string> memberNames(const RunnerApi& api, std::string_view type, bool methods)
{
    std::vector<std::string> out;
    const auto add = [&](std::string_view t) {
        if (const ApiType* info = api.type(t))
            for (const auto& [name, m] : info->members)
                if (m.method || !methods)
                    out.push_back(name);
    };
    // For "*Assertions" the members of all three assertion types are gathered, so suggestions draw
    // on all of them.
    if (type == "*Assertions") {
        add("LocatorAssertions");
        add("PageAssertions");
        add("ValueAssertions");
    } else {
        add(type);
    }
    return out;
}

const ApiMember* findMember(const RunnerApi& api, std::string_view type, std::string_view name)
{
    // The first assertion type, in this order, that has the member decides.
    if (type == "*Assertions") {
        for (const char* t : {"LocatorAssertions", "PageAssertions", "ValueAssertions"})
            if (const ApiMember* m = api.member(t, name))
                return m;
        return nullptr;
    }
    return api.member(type, name);
}

// Merges every signature into one range: lo is the least minArgs and hi the greatest maxArgs. A
// maxArgs of SIZE_MAX means no upper bound. For example, signatures taking 1 to 2 and 1 to 1
// arguments give "1 to 2 arguments", and one taking 0 to 0 gives "no arguments".
std::string argRange(const std::vector<ApiSignature>& sigs)
{
    std::size_t lo = SIZE_MAX, hi = 0;
    for (const auto& s : sigs) {
        lo = std::min(lo, s.minArgs());
        hi = std::max(hi, s.maxArgs());
    }
    const auto word = [](std::size_t n) { return n == 1 ? std::string("1 argument") : std::to_string(n) + " arguments"; };
    if (hi == SIZE_MAX)
        return "at least " + word(lo);
    if (lo == hi)
        return lo == 0 ? "no arguments" : word(lo);
    return std::to_string(lo) + " to " + word(hi);
}

bool isNodeModule(std::string_view module)
{
    static const char* const builtins[] = {"assert", "buffer", "child_process", "crypto", "events", "fs", "fs/promises",
                                           "http", "https", "os", "path", "process", "readline", "stream", "timers",
                                           "url", "util", "zlib"};
    // Any "node:" specifier counts as built in; bare names count only when they are in the list
    // above.
    if (module.rfind("node:", 0) == 0)
        return true;
    return std::find(std::begin(builtins), std::end(builtins), module) != std::end(builtins);
}

// A call of `what` against its signatures: the argument count, then the keys of each options
// object passed where the signature that fits takes options.
void callDiagnostics(const MemberUse& use, const std::string& what, const std::vector<ApiSignature>& sigs,
                     std::vector<Diagnostic>& out)
{
    // The first signature whose range includes the count is the one used for the option checks
    // below. When no signature fits, only the argument count is reported and option keys go
    // unchecked.
    const auto fits = std::find_if(sigs.begin(), sigs.end(), [&](const ApiSignature& s) {
        return use.argCount >= s.minArgs() && use.argCount <= s.maxArgs();
    });
    if (fits == sigs.end()) {
        out.push_back(at(use.name, "argument-count",
                         "`" + what + "` takes " + argRange(sigs) + ", not " + std::to_string(use.argCount) + "."));
        return;
    }
    // Only positions that exist both in the call and in the fitting signature are checked, so
    // extra arguments are ignored here.
    for (std::size_t i = 0; i < use.args.size() && i < fits->params.size(); ++i) {
        const ApiParam& p = fits->params[i];
        // Only a literal object passed where the parameter takes options has its keys checked; a
        // variable passed there is not.
        if (!p.hasOptions || use.args[i].kind != Arg::Kind::Object)
            continue;
        for (std::size_t k = 0; k < use.args[i].keys.size(); ++k) {
            const std::string& key = use.args[i].keys[k];
            // binary_search needs p.options to be in ascending order.
            if (std::binary_search(p.options.begin(), p.options.end(), key))
                continue;
            std::string message = "`" + key + "` is not an option of `" + what + "`.";
            if (const std::string near = nearest(key, p.options); !near.empty())
                message += " Did you mean `" + near + "`?";
            // Each unknown key gets its own diagnostic, placed at that key.
            out.push_back(at(use.args[i].keySpans[k], "unknown-option", message));
        }
    }
}

void generalDiagnostics(const Model& model, std::vector<Diagnostic>& out)
{
    const RunnerApi& api = runnerApi();
    for (const auto& imp : model.imports) {
        // Relative and absolute paths, Node built-ins and empty specifiers are outside the runner
        // and are not checked.
        if (imp.module.empty() || imp.module[0] == '.' || imp.module[0] == '/' || isNodeModule(imp.module))
            continue;
        // An unknown module gets one diagnostic on its specifier, and its imported names are not
        // checked.
        if (!api.modules.count(imp.module)) {
            out.push_back(at(imp.moduleSpan, "unknown-import",
                             "The runner has no module '" + imp.module + "'. Tests import from 'quorvel'."));
            continue;
        }
        // The module's export names are the pool that the suggestions for misspelt imports are
        // drawn from.
        std::vector<std::string> names = api.modules.find(imp.module)->second;
        for (std::size_t i = 0; i < imp.names.size(); ++i) {
            if (api.exports(imp.module, imp.names[i]))
                continue;
            std::string message = "'" + imp.module + "' has no export named `" + imp.names[i] + "`.";
            if (const std::string near = nearest(imp.names[i], names); !near.empty())
                message += " Did you mean `" + near + "`?";
            out.push_back(at(imp.nameSpans[i], "unknown-import", message));
        }
    }

    for (const auto& use : model.members) {
        // "()" in the type marks a direct call of an exported function. "()" in the member marks a
        // call of a value that has call signatures itself.
        if (use.type == "()" || use.member == "()") {
            // A call of an exported function (scanA11y) or of a value with call signatures (test).
            const std::vector<ApiSignature>* sigs = nullptr;
            std::string what;
            if (use.type == "()") {
                sigs = &api.values.find(use.member)->second.calls;
                what = use.member;
            } else if (const ApiType* t = api.type(use.type)) {
                sigs = &t->calls;
                // Both test types are named "test" in messages, because that is how the learner
                // writes them.
                what = use.type == "TestApi" || use.type == "DeclareTest" ? "test" : use.type;
            }
            // When no call signatures are known, nothing about the call is checked.
            if (sigs && !sigs->empty())
                callDiagnostics(use, what, *sigs, out);
            continue;
        }
        // When the member is called, the message says "method" and suggestions come only from
        // methods. When it is read, the message says "property" and every member may be suggested.
        const ApiMember* m = findMember(api, use.type, use.member);
        if (!m) {
            std::string message = "`" + use.member + "` is not a " + std::string(use.call ? "method" : "property")
                                  + " of " + describeType(use.type) + ".";
            if (const std::string near = nearest(use.member, memberNames(api, use.type, use.call)); !near.empty())
                message += " Did you mean `" + near + "`?";
            out.push_back(at(use.name, "unknown-member", message));
            continue;
        }
        // Property reads, and calls of members that are not methods, get no argument check.
        if (!use.call || !m->method)
            continue;
        callDiagnostics(use, use.member, m->signatures, out);
    }

    for (const auto& call : model.calls) {
        const std::string& method = call.method();
        // Only a promise that is neither awaited nor kept in a variable is flagged; assertions get
        // their own wording.
        if (call.promise && call.floating)
            out.push_back(at(call.span, "not-awaited",
                             call.assertion ? "The assertion `" + method + "` is not awaited: put `await` before it."
                                            : "`" + method + "` gives a promise that is neither awaited nor kept: put `await` before it."));
        // At least two segments are needed, so a bare `only()` call is not flagged. The owner is
        // the segment just before `only`.
        if (method == "only" && call.chain.size() >= 2) {
            const std::string& owner = call.chain[call.chain.size() - 2].name;
            if (owner == "test" || owner == "describe" || owner == "group" || call.chain.front().type == "TestApi")
                out.push_back(at(call.name, "focused-test",
                                 "`" + owner + ".only` makes the run skip every other test: remove `.only`."));
        }
        // Requiring a receiver (two or more segments) leaves a standalone function with this name
        // alone.
        if (method == "waitForTimeout" && call.chain.size() >= 2)
            out.push_back(at(call.name, "fixed-pause",
                             "A fixed pause makes the test slow and flaky: wait for what you need with an assertion instead."));
    }

    for (const auto& d : model.dangling) {
        // A matcher that is named but not called gets a different message from an expect that has
        // no matcher at all.
        if (d.matcherNotCalled)
            out.push_back(at(d.span, "matcher-not-called", "The matcher `" + d.matcher + "` is not called: add `()`."));
        else
            out.push_back(at(d.span, "no-matcher", "`expect(...)` checks nothing without a matcher such as `.toBeVisible()`."));
    }
}

void sortDiagnostics(std::vector<Diagnostic>& d)
{
    // The sort is stable, so diagnostics at one position keep the order in which they were made,
    // and a syntax error pushed first stays first.
    std::stable_sort(d.begin(), d.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    // Only consecutive entries with the same position and rule merge into the first of them. Two
    // of one rule at one position that have a different rule between them both remain.
    d.erase(std::unique(d.begin(), d.end(), [](const Diagnostic& a, const Diagnostic& b) {
                return a.line == b.line && a.column == b.column && a.rule == b.rule;
            }),
            d.end());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rules

namespace {

// For String, value is a glob over the argument's text. For Number, value is the literal as
// written. For Object, each key must be present, and a key that has a value also needs its value
// to match that glob.
struct ArgPattern {
    enum class Kind { Any, String, Number, Object, Regex };
    Kind kind = Kind::Any;
    std::string value;
    std::vector<std::pair<std::string, std::optional<std::string>>> keys;
};

// A step without an argument list matches a property read and a call with any arguments alike.
struct StepPattern {
    std::string name;  // "*" for any
    bool hasArgs = false;
    std::vector<ArgPattern> args;
};

// source is the pattern's own text, trimmed of trailing space, and messages quote it.
struct Pattern {
    std::string type;  // the receiver's type, or empty
    std::vector<StepPattern> steps;
    std::string source;
};

// atLeast defaults to 1. With exactly it is the exact count required. second is used by Then as
// well as Before.
struct Rule {
    enum class Kind { Has, No, Awaited, Before, Then };
    Kind kind = Kind::Has;
    bool eachTest = false;
    int atLeast = 1;
    bool exactly = false;
    Pattern first;
    Pattern second;  // for Before
};

// A recursive-descent reader for one rule. The first error is kept and the position jumps to the
// end, so every later read finds nothing. read() still returns a Rule, and callers must test
// error() before using it.
class RuleReader {
public:
    explicit RuleReader(std::string_view s) : s_(s) {}

    Rule read()
    {
        Rule rule;
        // The grammar is an optional "each test:" followed by "has [exactly] [N] A", "no A",
        // "awaited A", "A before B" or "A then B".
        if (word("each")) {
            if (!word("test") || !punct(':'))
                fail("expected `each test:`");
            rule.eachTest = true;
        }
        if (word("has")) {
            rule.kind = Rule::Kind::Has;
            rule.exactly = word("exactly");
            skipSpace();
            // "has 2 Locator.click" needs two or more calls. "has exactly 2 ..." needs two
            // exactly. Without a number, one call is needed.
            if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                rule.atLeast = number();
            else if (rule.exactly)
                fail("expected a number after `exactly`");
            rule.first = pattern();
        } else if (word("no")) {
            rule.kind = Rule::Kind::No;
            rule.first = pattern();
        } else if (word("awaited")) {
            rule.kind = Rule::Kind::Awaited;
            rule.first = pattern();
        } else {
            rule.first = pattern();
            if (word("before"))
                rule.kind = Rule::Kind::Before;
            else if (word("then"))
                rule.kind = Rule::Kind::Then;
            else
                fail("expected `has`, `no`, `awaited`, `A before B` or `A then B`");
            rule.second = pattern();
        }
        skipSpace();
        // Text left over after a complete rule is an error, so typos at the end are not ignored.
        if (pos_ != s_.size())
            fail("unexpected text at `" + std::string(s_.substr(pos_)) + "`");
        return rule;
    }

    const std::string& error() const { return error_; }

private:
    // Only the first message is kept, because later ones follow from it.
    void fail(const std::string& message)
    {
        if (error_.empty())
            error_ = message;
        pos_ = s_.size();
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }

    // Matches a whole word only: "no" does not match the start of "none" or "no_x".
    bool word(std::string_view w)
    {
        skipSpace();
        if (s_.substr(pos_, w.size()) != w)
            return false;
        const std::size_t end = pos_ + w.size();
        if (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_'))
            return false;
        pos_ = end;
        return true;
    }

    bool punct(char c)
    {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    int number()
    {
        int n = 0;
        // Digits stop being taken once the value reaches 1000 or more. Digits left unread then
        // show up as unexpected text.
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && n < 1000)
            n = n * 10 + (s_[pos_++] - '0');
        return n;
    }

    std::string identifier()
    {
        skipSpace();
        const std::size_t start = pos_;
        // A "*" on its own is a name that matches any step.
        if (pos_ < s_.size() && s_[pos_] == '*')
            return std::string(s_.substr(pos_++, 1));
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == '$'))
            ++pos_;
        if (start == pos_)
            fail("expected a name");
        return std::string(s_.substr(start, pos_ - start));
    }

    std::string quoted()
    {
        skipSpace();
        // The quote character that opens the string also ends it. There are no escapes, so the
        // opening quote cannot appear inside the string.
        const char q = s_[pos_++];
        std::string out;
        while (pos_ < s_.size() && s_[pos_] != q)
            out += s_[pos_++];
        if (pos_ >= s_.size())
            fail("a string is not closed");
        ++pos_;
        return out;
    }

    ArgPattern arg()
    {
        ArgPattern a;
        skipSpace();
        if (pos_ >= s_.size()) {
            fail("expected an argument");
            return a;
        }
        const char c = s_[pos_];
        // "*" matches any argument, and "/" on its own matches any regular-expression literal.
        if (c == '*') {
            ++pos_;
        } else if (c == '/') {
            ++pos_;
            a.kind = ArgPattern::Kind::Regex;
        } else if (c == '\'' || c == '"' || c == '`') {
            a.kind = ArgPattern::Kind::String;
            a.value = quoted();
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            a.kind = ArgPattern::Kind::Number;
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' || s_[pos_] == '_'))
                a.value += s_[pos_++];
        } else if (c == '{') {
            ++pos_;
            a.kind = ArgPattern::Kind::Object;
            // `{name}` requires the key, and `{name: 'Sub*'}` also requires its value to match the
            // glob.
            while (!punct('}')) {
                std::string key = identifier();
                std::optional<std::string> value;
                if (punct(':'))
                    value = quoted();
                a.keys.emplace_back(std::move(key), std::move(value));
                // After each key a comma or a closing brace must follow. A trailing comma before
                // the brace is allowed.
                if (!punct(',') && !(skipSpace(), pos_ < s_.size() && s_[pos_] == '}')) {
                    fail("expected `,` or `}` in an object");
                    break;
                }
                // At the end of the text the loop stops instead of looking for keys that cannot
                // come.
                if (pos_ >= s_.size())
                    break;
            }
        } else {
            fail("expected an argument: a string, a number, `*`, `/` or `{keys}`");
        }
        return a;
    }

    Pattern pattern()
    {
        Pattern p;
        skipSpace();
        const std::size_t start = pos_;
        // Steps are names separated by dots, each with an optional argument list.
        do {
            StepPattern step;
            step.name = identifier();
            if (punct('(')) {
                step.hasArgs = true;
                if (!punct(')')) {
                    do
                        step.args.push_back(arg());
                    while (punct(','));
                    if (!punct(')'))
                        fail("expected `)`");
                }
            }
            p.steps.push_back(std::move(step));
        } while (punct('.'));
        // A first step that is capitalised, has no arguments and has a step after it names the
        // receiver's type. "Locator.click" becomes type Locator with the single step click, and
        // both names are checked against the runner's API unless the member is "*".
        if (p.steps.size() >= 2 && !p.steps.front().hasArgs && !p.steps.front().name.empty()
            && std::isupper(static_cast<unsigned char>(p.steps.front().name[0]))) {
            p.type = p.steps.front().name;
            p.steps.erase(p.steps.begin());
            if (!runnerApi().type(p.type))
                fail("`" + p.type + "` is not one of the runner's types");
            else if (p.steps.front().name != "*" && !runnerApi().member(p.type, p.steps.front().name))
                fail("`" + p.steps.front().name + "` is not a member of " + describeType(p.type));
        }
        p.source = std::string(s_.substr(start, pos_ - start));
        while (!p.source.empty() && std::isspace(static_cast<unsigned char>(p.source.back())))
            p.source.pop_back();
        return p;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::string error_;
};

// "3: each test: has Locator.dblclick" gives item 3 and the rule's text.
bool splitLine(std::string_view line, std::size_t& item, std::string_view& rule)
{
    // Everything before the first colon must be digits. The check n > 10000 stops very long
    // numbers before they grow further. The rule text keeps its leading space.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::size_t n = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i])) || n > 10000)
            return false;
        n = n * 10 + static_cast<std::size_t>(line[i] - '0');
    }
    item = n;
    rule = line.substr(colon + 1);
    return true;
}

// A text against a pattern in which `*` stands for any run of characters.
bool globMatches(std::string_view pattern, std::string_view text)
{
    // Matches with backtracking to the last star. On a mismatch the star takes one more character
    // and matching resumes after it. For example "*mit" against "Submit" retries from t = 1, 2 and
    // 3 until "mit" matches at the end.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty remainder.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool argMatches(const ArgPattern& p, const Arg& a)
{
    switch (p.kind) {
    case ArgPattern::Kind::Any:
        return true;
    case ArgPattern::Kind::Regex:
        return a.kind == Arg::Kind::Regex;
    case ArgPattern::Kind::String:
        return a.kind == Arg::Kind::String && globMatches(p.value, a.value);
    case ArgPattern::Kind::Number:
        // Numbers are compared as written, so the pattern "1" does not match "1.0".
        return a.kind == Arg::Kind::Number && a.value == p.value;
    case ArgPattern::Kind::Object:
        if (a.kind != Arg::Kind::Object)
            return false;
        for (const auto& [key, value] : p.keys) {
            // keys and keyValues are parallel, so the index of the key found picks its value.
            const auto it = std::find(a.keys.begin(), a.keys.end(), key);
            if (it == a.keys.end())
                return false;
            if (value && !globMatches(*value, a.keyValues[static_cast<std::size_t>(it - a.keys.begin())]))
                return false;
        }
        return true;
    }
    return false;
}

bool stepMatches(const StepPattern& p, const Segment& s)
{
    // A step named "*" matches any segment's name.
    if (p.name != "*" && p.name != s.name)
        return false;
    if (!p.hasArgs)
        return true;
    // A pattern with arguments needs a call with at least as many arguments, and the call's extra
    // arguments are ignored. So "click()" matches any call of click.
    if (!s.call || s.args.size() < p.args.size())
        return false;
    for (std::size_t i = 0; i < p.args.size(); ++i)
        if (!argMatches(p.args[i], s.args[i]))
            return false;
    return true;
}

bool matches(const Pattern& p, const Call& call)
{
    const auto& chain = call.chain;
    // The last step must match the last segment of the chain, the member whose call this is.
    if (chain.empty() || p.steps.empty() || !stepMatches(p.steps.back(), chain.back()))
        return false;
    if (!p.type.empty()) {
        // The type "Assertions" matches any assertion call; any other type must equal the
        // receiver's type exactly.
        if (p.type == "Assertions" ? !call.assertion : call.receiverType != p.type)
            return false;
    }
    // The earlier steps, in order, anywhere before the last one.
    std::size_t c = chain.size() - 1;
    // Earlier steps are matched from right to left, each to some segment strictly before the one
    // found for the next step, not necessarily next to it. So "getByRole.click" matches
    // page.getByRole('button').first().click().
    for (std::size_t i = p.steps.size() - 1; i-- > 0;) {
        bool found = false;
        while (c-- > 0) {
            if (stepMatches(p.steps[i], chain[c])) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// `if`, `for`, `while`, `try`, `switch`, `let`: a pattern of one such keyword matches statements.
bool isConstruct(const Pattern& p, const Construct& k)
{
    // Only a single bare name can match a construct; a pattern with a type or with arguments never
    // does.
    return p.type.empty() && p.steps.size() == 1 && !p.steps[0].hasArgs && p.steps[0].name == k.keyword;
}

std::string plain(const Pattern& p)
{
    std::string what = "`" + p.source + "`";
    if (!p.type.empty()) {
        // "Locator.press('Escape')" reads "`press('Escape')` on a locator".
        const std::size_t dot = p.source.find('.');
        what = "`" + p.source.substr(dot == std::string::npos ? 0 : dot + 1) + "` on " + describeType(p.type);
    }
    return what;
}

struct Verdict {
    bool pass = true;
    std::optional<Diagnostic> where;
};

// With test < 0 the whole file is in scope. Otherwise only calls and constructs whose test is that
// index into model.blocks count.
Verdict evaluateIn(const Rule& rule, const Model& model, int test, const std::string& ruleText)
{
    const auto inScope = [&](const Call& c) { return test < 0 || c.test == test; };
    Verdict v;
    // A failure in the whole file is placed at its first test, when there is one.
    const Span* scopeSpan = nullptr;
    if (test >= 0)
        scopeSpan = &model.blocks[static_cast<std::size_t>(test)].span;
    else
        for (const auto& b : model.blocks)
            if (b.kind == Block::Kind::Test) {
                scopeSpan = &b.span;
                break;
            }
    const auto place = [&](const Span* s, const std::string& why) {
        // Without a span the failure is placed at a default-constructed Span.
        Span none;
        v.pass = false;
        v.where = at(s ? *s : none, ruleText, why);
    };
    switch (rule.kind) {
    case Rule::Kind::Has: {
        int n = 0;
        const Span* extra = nullptr;
        // Calls and constructs count towards the same total. extra is the first match beyond
        // atLeast: with "has exactly 1" and three matches, n is 3 and extra is the second match.
        for (const auto& c : model.calls)
            if (inScope(c) && matches(rule.first, c) && ++n > rule.atLeast && !extra)
                extra = &c.name;
        for (const auto& k : model.constructs)
            if ((test < 0 || k.test == test) && isConstruct(rule.first, k) && ++n > rule.atLeast && !extra)
                extra = &k.span;
        // Too many matches fail only with exactly. Too few fail in either case.
        if (rule.exactly && n > rule.atLeast) {
            place(extra, "expected exactly " + std::to_string(rule.atLeast) + " of " + plain(rule.first) + ", found "
                             + std::to_string(n));
        } else if (n < rule.atLeast) {
            std::string why = rule.atLeast > 1 ? "expected " + std::to_string(rule.atLeast) + " calls of " + plain(rule.first)
                                                     + ", found " + std::to_string(n)
                                               : "no call of " + plain(rule.first);
            if (test >= 0)
                why = "this test has " + why;
            place(scopeSpan, why);
        }
        break;
    }
    case Rule::Kind::No:
        // Constructs are looked at before calls, and only the first violation, in model order, is
        // reported.
        for (const auto& k : model.constructs)
            if ((test < 0 || k.test == test) && isConstruct(rule.first, k)) {
                place(&k.span, "`" + k.keyword + "` is used here");
                return v;
            }
        for (const auto& c : model.calls)
            if (inScope(c) && matches(rule.first, c)) {
                place(&c.name, plain(rule.first) + " is called here");
                break;
            }
        break;
    case Rule::Kind::Awaited:
        // Only calls that give a promise can fail this rule; a call that gives none passes.
        for (const auto& c : model.calls)
            if (inScope(c) && c.promise && !c.awaited && matches(rule.first, c)) {
                place(&c.span, "`" + c.method() + "` is not awaited");
                break;
            }
        break;
    case Rule::Kind::Before:
    case Rule::Kind::Then: {
        // before: the first A comes before every B; then: some B follows the first A.
        const Call* firstA = nullptr;
        const Call* firstB = nullptr;
        const Call* lastB = nullptr;
        // One pass, in model order, finds the first A, the first B and the last B; positions are
        // then compared by span.from.
        for (const auto& c : model.calls) {
            if (!inScope(c))
                continue;
            if (!firstA && matches(rule.first, c))
                firstA = &c;
            if (matches(rule.second, c)) {
                if (!firstB)
                    firstB = &c;
                lastB = &c;
            }
        }
        if (!firstA)
            place(scopeSpan, "no call of " + plain(rule.first));
        else if (!firstB)
            place(scopeSpan, "no call of " + plain(rule.second));
        else if (rule.kind == Rule::Kind::Before && firstA->span.from >= firstB->span.from)
            place(&firstB->name, plain(rule.second) + " comes before " + plain(rule.first));
        else if (rule.kind == Rule::Kind::Then && firstA->span.from >= lastB->span.from)
            place(&firstA->name, "no " + plain(rule.second) + " after " + plain(rule.first));
        break;
    }
    }
    return v;
}

Verdict evaluate(const Rule& rule, const Model& model, const std::string& ruleText)
{
    if (!rule.eachTest)
        return evaluateIn(rule, model, -1, ruleText);
    bool any = false;
    // The first failing test's verdict is returned, and later tests are not evaluated.
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        if (model.blocks[i].kind != Block::Kind::Test)
            continue;
        any = true;
        Verdict v = evaluateIn(rule, model, static_cast<int>(i), ruleText);
        if (!v.pass)
            return v;
    }
    // An each-test rule over a file with no tests fails instead of passing vacuously.
    if (!any) {
        Verdict v;
        v.pass = false;
        v.where = at(Span{}, ruleText, "there is no test(...) yet");
        return v;
    }
    return {};
}

} // namespace

// Runs the same splitting and parsing as check and gives the first error, or an empty string when
// the line is fine.
std::string ruleSyntaxError(std::string_view line, std::size_t itemCount)
{
    std::size_t item = 0;
    std::string_view text;
    if (!splitLine(line, item, text))
        return "a rule starts with the number of its checklist item and a colon, such as \"0: has Locator.click\"";
    if (item >= itemCount)
        return "item " + std::to_string(item) + " is past the checklist's " + std::to_string(itemCount) + " items";
    RuleReader reader(text);
    reader.read();
    return reader.error();
}

namespace {

// The report of what any code is told, whatever its task: a syntax error and the general
// diagnostics, in order.
Report diagnosed(const Model& model)
{
    Report report;
    // The syntax diagnostic is added first, yet the general diagnostics run anyway on whatever the
    // model holds.
    if (model.syntaxError) {
        report.syntaxError = true;
        report.diagnostics.push_back(at(*model.syntaxError, "syntax",
                                        "The code can't be read here: check brackets, quotes and commas."));
    }
    generalDiagnostics(model, report.diagnostics);
    sortDiagnostics(report.diagnostics);
    return report;
}

} // namespace

Report diagnose(std::string_view code)
{
    return diagnosed(parseModel(code));
}

Report check(const Checklist& list, std::string_view code)
{
    const Model model = parseModel(code);
    Report report = diagnosed(model);

    // Every item starts as Self, and only a valid rule can decide it.
    for (const auto& item : list.items)
        report.items.push_back({item, ItemState::Self, std::nullopt});
    for (const auto& line : list.rules) {
        std::size_t item = 0;
        std::string_view text;
        // A line that cannot be split, or that names an item past the list, is skipped here;
        // ruleSyntaxError is where such lines are told.
        if (!splitLine(line, item, text) || item >= report.items.size())
            continue;
        RuleReader reader(text);
        const Rule rule = reader.read();
        if (!reader.error().empty())
            continue;  // the course checker reports it; a broken rule decides nothing
        ItemResult& result = report.items[item];
        // Once an item has failed it stays failed. With several rules for one item, all must pass:
        // a pass followed by a fail gives Fail, and a fail followed by a pass stays Fail.
        if (result.state == ItemState::Fail)
            continue;
        // The rule text, with its leading spaces dropped, becomes the diagnostic's rule name.
        std::string name(text);
        name.erase(0, name.find_first_not_of(' '));
        const Verdict v = evaluate(rule, model, name);
        if (v.pass) {
            result.state = ItemState::Pass;
        } else {
            result.state = ItemState::Fail;
            result.where = v.where;
        }
    }
    return report;
}

// Gives one state per rule line, in order and not grouped by item. An unreadable line gives Self,
// and the rule text is passed on untrimmed.
std::vector<ItemState> ruleStates(const std::vector<std::string>& ruleLines, std::size_t itemCount, std::string_view code)
{
    const Model model = parseModel(code);
    std::vector<ItemState> out;
    out.reserve(ruleLines.size());
    for (const auto& line : ruleLines) {
        std::size_t item = 0;
        std::string_view text;
        if (!splitLine(line, item, text) || item >= itemCount) {
            out.push_back(ItemState::Self);
            continue;
        }
        RuleReader reader(text);
        const Rule rule = reader.read();
        if (!reader.error().empty()) {
            out.push_back(ItemState::Self);
            continue;
        }
        out.push_back(evaluate(rule, model, std::string(text)).pass ? ItemState::Pass : ItemState::Fail);
    }
    return out;
}

Report check(const Day& day, std::optional<std::size_t> task, std::string_view code)
{
    return check(checklistOf(day, task), code);
}

} // namespace quorvel::codecheck
