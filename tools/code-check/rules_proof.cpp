// rules-proof COURSE: shows that the checklist rules of a course are right.
//   - every reference solution passes every rule of its task and has no general diagnostic;
//   - every rule fails on at least one mutant of its reference solution, made automatically
//     (an await dropped, a statement deleted, a method swapped for a sibling, a pause or a
//     test.only put in), so no rule passes everything;
//   - an empty draft fails at least one rule of every task;
//   - rules read well and name items that exist; every mini project has three items or more;
//   - at least three quarters of the checklist items are machine-checked.
// Prints "error: <key path>: <message>" per finding and "N of M checklist items machine-checked";
// exits with 1 when there are errors, 2 for a wrong command line.
#include "core/codecheck.h"
#include "core/codemodel.h"
#include "core/course.h"

#include <cctype>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quorvel;
using namespace quorvel::codecheck;

// Methods swapped for a sibling a learner might use instead.
const std::multimap<std::string, std::string>& siblings()
{
    // A multimap, so one method can have several siblings and each gives its own mutant: click
    // yields both dblclick and hover. An entry whose sibling equals its method, such as scanA11y,
    // makes no mutant, because mutantsOf skips it.
    static const std::multimap<std::string, std::string> table = {
        {"dblclick", "click"},        {"click", "dblclick"},         {"click", "hover"},
        {"fill", "type"},             {"type", "fill"},              {"press", "type"},
        {"check", "click"},           {"uncheck", "click"},          {"hover", "click"},
        {"getByLabel", "getByPlaceholder"}, {"getByRole", "getByText"}, {"getByText", "locator"},
        {"getByTestId", "locator"},   {"getByPlaceholder", "getByLabel"}, {"getByAltText", "locator"},
        {"getByTitle", "locator"},    {"toBeVisible", "toBeEnabled"},  {"toBeHidden", "toBeDisabled"},
        {"toHaveText", "toContainText"}, {"toContainText", "toHaveText"}, {"toHaveValue", "toHaveText"},
        {"toHaveURL", "toHaveTitle"}, {"toHaveTitle", "toHaveURL"},  {"toBeChecked", "toBeEnabled"},
        {"toEqual", "toBe"},          {"toBe", "toEqual"},           {"toMatchObject", "toEqual"},
        {"selectOption", "fill"},     {"first", "last"},             {"last", "first"},
        {"nth", "first"},             {"waitForResponse", "waitForURL"}, {"route", "unroute"},
        {"fulfill", "continue"},      {"continue", "abort"},         {"abort", "continue"},
        {"beforeEach", "afterEach"},  {"afterEach", "beforeEach"},   {"beforeAll", "beforeEach"},
        {"step", "group"},            {"toMatchScreenshot", "toBeVisible"}, {"setInputFiles", "fill"},
        {"install", "setTime"},       {"runFor", "setTime"},         {"setTime", "runFor"},
        {"waitForDownload", "waitForPopup"}, {"waitForPopup", "waitForDownload"}, {"onDialog", "route"},
        {"accept", "dismiss"},        {"dismiss", "accept"},         {"filter", "locator"},
        {"get", "post"},              {"post", "put"},               {"put", "patch"},
        {"patch", "put"},             {"delete", "get"},             {"toHaveCount", "toHaveLength"},
        {"toHaveAttribute", "toHaveClass"}, {"toHaveClass", "toHaveAttribute"}, {"focus", "click"},
        {"toBeFocused", "toBeVisible"}, {"toBeDisabled", "toBeEnabled"}, {"toBeEnabled", "toBeDisabled"},
        {"toHaveAccessibleName", "toHaveText"}, {"saveStorage", "clearCookies"}, {"extend", "use"},
        {"goto", "reload"},           {"toBeEmpty", "toBeHidden"},   {"toBeEditable", "toBeEnabled"},
        {"scanA11y", "scanA11y"},     {"toHaveProperty", "toEqual"}, {"toContain", "toEqual"},
        {"toBeGreaterThan", "toBe"},  {"toMatch", "toBe"},           {"toHaveLength", "toEqual"},
        {"json", "text"},             {"status", "ok"},              {"ok", "status"},
        {"keyboard", "mouse"},        {"evaluate", "title"},         {"setViewportSize", "viewportSize"},
        {"newPage", "pages"},         {"waitForURL", "waitForResponse"}, {"allTextContents", "textContent"},
        {"textContent", "innerText"}, {"inputValue", "textContent"}, {"isVisible", "isChecked"},
        {"attach", "step"},           {"each", "group"},             {"group", "each"},
        {"setInputFiles", "click"},   {"getByRole", "locator"},     {"getByLabel", "locator"},     {"getByPlaceholder", "locator"},
        {"filter", "nth"},            {"filter", "first"},           {"getByText", "getByRole"},
        {"waitForURL", "waitForTimeout"}, {"toBeHidden", "toBeVisible"}, {"toHaveURL", "toBeVisible"},
    };
    return table;
}

// Reads the whole file in binary mode, so line endings reach the parser unchanged; it gives
// nullopt only when the file cannot be opened.
std::optional<std::string> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Puts `with` in place of the half-open span [from, to): from == to inserts, and an empty `with`
// deletes. Example: replaced("abc", 1, 2, "X") gives "aXc".
std::string replaced(const std::string& code, std::size_t from, std::size_t to, const std::string& with)
{
    return code.substr(0, from) + with + code.substr(to);
}

// Mutants of a solution: each one small change a learner's draft might have.
std::vector<std::string> mutantsOf(const std::string& code)
{
    std::vector<std::string> out;
    // The solution is parsed once, and every span below indexes into this same `code`, so each
    // mutant changes the original text in one place only.
    const Model model = parseModel(code);
    // Spans of statements already deleted: several calls of one statement share its span, and the
    // set keeps a single deletion mutant for it.
    std::set<std::pair<std::size_t, std::size_t>> statements;
    for (const auto& call : model.calls) {
        // Delete the statement the call belongs to.
        if (call.statement.to > call.statement.from && statements.insert({call.statement.from, call.statement.to}).second)
            out.push_back(replaced(code, call.statement.from, call.statement.to, ""));
        // Swap the method for a sibling.
        const std::string& method = call.method();
        // Every sibling of the method in the table; there are none when the method has no entry.
        const auto [lo, hi] = siblings().equal_range(method);
        for (auto it = lo; it != hi; ++it)
            if (it->second != method)
                out.push_back(replaced(code, call.name.from, call.name.to, it->second));
        // A full address instead of a path: goto('/cart') -> goto('http://localhost:3000/cart').
        if ((method == "goto" || method == "waitForURL") && !call.chain.back().args.empty()) {
            // Only a string argument that starts with '/' gets an origin, and the origin goes
            // right after the opening quote, hence from + 1.
            const Arg& first = call.chain.back().args.front();
            if (first.kind == Arg::Kind::String && first.value.rfind('/', 0) == 0)
                out.push_back(replaced(code, first.span.from + 1, first.span.from + 1, "http://localhost:3000"));
        }
        // Read a value and compare it once instead of a web-first assertion:
        // expect(x).toHaveCount(n) -> expect(await x.count()).toBe(n).
        static const std::map<std::string, std::string> reads = {
            {"toHaveCount", "count"}, {"toHaveValue", "inputValue"}, {"toHaveText", "textContent"},
            {"toContainText", "textContent"}, {"toBeVisible", "isVisible"}, {"toBeChecked", "isChecked"}};
        // Only these web-first assertions have a one-shot read to fall back to; the map gives the
        // read method for each one.
        const auto read = reads.find(method);
        if (read != reads.end()) {
            // The assertion's subject is the first argument of the first `expect` segment of the
            // chain that is called with arguments; a chain without one gives no mutant.
            const auto subject = std::find_if(call.chain.begin(), call.chain.end(), [](const Segment& seg) {
                return seg.name == "expect" && seg.call && !seg.args.empty();
            });
            if (subject != call.chain.end()) {
                const Span& a = subject->args.front().span;
                // This is the text from the end of the method name to the end of the call, the
                // assertion's arguments with their parentheses. For expect(list).toHaveCount(3) it
                // is "(3)", and the mutant reads expect(await list.count()).toBe(3).
                const std::string args = code.substr(call.name.to, call.span.to - call.name.to);
                out.push_back(replaced(code, call.span.from, call.span.to,
                                       "expect(await " + code.substr(a.from, a.to - a.from) + "." + read->second + "()).toBe" + args));
            }
        }
    }
    // Drop each await, also those of a kept promise (`await saved;`).
    for (std::size_t at = code.find("await "); at != std::string::npos; at = code.find("await ", at + 1))
        if (at == 0 || !(std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_'))
            out.push_back(replaced(code, at, at + 6, ""));
    // Put in a fixed pause, and focus the first test.
    for (const auto& block : model.blocks) {
        // Only the first Test block of the file gets the pause and focus mutants; the break below
        // ends the loop after it.
        if (block.kind != Block::Kind::Test)
            continue;
        // The body is the first '{' after the first '=>' from the block's start. With no '=>', the
        // search starts at npos and also gives npos, and a brace past the block's end is ignored.
        const std::size_t body = code.find('{', code.find("=>", block.span.from));
        if (body != std::string::npos && body < block.span.to)
            out.push_back(replaced(code, body + 1, body + 1, "\n  await page.waitForTimeout(1000);"));
        const std::size_t paren = code.find('(', block.span.from);
        // Only a block whose text starts with "test(" is focused, turning test( into test.only(; a
        // block that starts otherwise, such as test.describe, gets no focus mutant.
        if (paren != std::string::npos && paren < block.span.to && code.compare(block.span.from, 5, "test(") == 0) {
            out.push_back(replaced(code, paren, paren, ".only"));
        }
        break;
    }
    return out;
}

// Tallies for the whole course: errors reported, checklist items seen, and items named by at least
// one well-formed rule. main turns them into the coverage line and the exit code.
struct Proof {
    int errors = 0;
    int itemCount = 0;
    int checkedItems = 0;

    void error(const std::string& path, const std::string& message)
    {
        std::cout << "error: " << path << ": " << message << '\n';
        ++errors;
    }

    void prove(const std::string& path, const std::vector<std::string>& items, const std::vector<std::string>& rules,
               const std::string& solution)
    {
        // Every item counts towards the total, including those of a task without rules, so such
        // tasks lower the machine-checked share.
        itemCount += static_cast<int>(items.size());
        std::set<std::size_t> covered;
        std::vector<bool> good(rules.size(), false);
        for (std::size_t r = 0; r < rules.size(); ++r) {
            // ruleSyntaxError gives an empty string for a good rule; a bad rule is reported once
            // here and skipped by every later step through `good`.
            if (const std::string e = ruleSyntaxError(rules[r], items.size()); !e.empty()) {
                error(path + ".rules[" + std::to_string(r) + "]", e);
                continue;
            }
            good[r] = true;
            // The rule's text starts with the index of the item it checks, read by stoul; the set
            // counts an item named by two rules only once.
            covered.insert(static_cast<std::size_t>(std::stoul(rules[r])));
        }
        checkedItems += static_cast<int>(covered.size());

        // The reference solution must be free of general diagnostics even when the task has no
        // rules.
        const Report reference = diagnose(solution);
        for (const auto& d : reference.diagnostics)
            error(path + ".solution", std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message);
        if (rules.empty())
            return;

        // The reference passes each rule; then each mutant is parsed once and every rule decided on it.
        std::vector<bool> candidate(rules.size(), false);
        for (std::size_t r = 0; r < rules.size(); ++r) {
            if (!good[r])
                continue;
            // A checklist holding only this rule, so the reference is judged on it alone.
            const Checklist one{items, {rules[r]}};
            const std::size_t item = static_cast<std::size_t>(std::stoul(rules[r]));
            const Report ref = check(one, solution);
            // A rule the reference fails is reported here and is not made a candidate, so it is
            // not reported a second time as unkilled below.
            if (ref.items[item].state != ItemState::Pass) {
                const auto& w = ref.items[item].where;
                error(path + ".rules[" + std::to_string(r) + "]",
                      "the reference solution fails \"" + rules[r] + "\""
                          + (w ? " (line " + std::to_string(w->line) + ": " + w->message + ")" : std::string()));
                continue;
            }
            candidate[r] = true;
        }
        std::vector<bool> killed(rules.size(), false);
        // A rule is killed when any one mutant fails it; ruleStates decides all rules on a mutant
        // in one call, giving one state per rule.
        for (const auto& m : mutantsOf(solution)) {
            const std::vector<ItemState> states = ruleStates(rules, items.size(), m);
            for (std::size_t r = 0; r < rules.size(); ++r)
                killed[r] = killed[r] || states[r] == ItemState::Fail;
        }
        // Only candidates are checked for a kill, because bad rules and rules the reference fails
        // were already reported above.
        for (std::size_t r = 0; r < rules.size(); ++r)
            if (candidate[r] && !killed[r])
                error(path + ".rules[" + std::to_string(r) + "]",
                      "no mutant of the reference solution fails \"" + rules[r] + "\"");
        // An empty draft is checked against the full rule list; one Fail item anywhere is enough,
        // so a single rule that an empty draft fails covers the task.
        const Report empty = check(Checklist{items, rules}, "");
        bool anyFail = false;
        for (const auto& i : empty.items)
            anyFail = anyFail || i.state == ItemState::Fail;
        if (!anyFail)
            error(path + ".rules", "an empty draft passes every rule");
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: rules-proof COURSE\n";
        return 2;
    }
    // An unreadable or unparsable course is a finding printed on standard output with exit 1; only
    // a wrong argument count exits with 2.
    const auto text = readFile(argv[1]);
    if (!text) {
        std::cout << "error: " << argv[1] << ": cannot read the file\n";
        return 1;
    }
    std::vector<Day> days;
    try {
        days = parseCourseText(*text);
    } catch (const std::exception& e) {
        std::cout << "error: " << e.what() << '\n';
        return 1;
    }
    Proof proof;
    for (std::size_t d = 0; d < days.size(); ++d) {
        const Day& day = days[d];
        // Key paths follow the course's layout, for example days[0].practice.tasks[2].rules[1].
        const std::string path = "days[" + std::to_string(d) + "]";
        for (std::size_t t = 0; t < day.tasks.size(); ++t) {
            const Task& task = day.tasks[t];
            proof.prove(path + ".practice.tasks[" + std::to_string(t) + "]", task.checks, task.rules, task.solution);
        }
        // A day has a mini project when it has a solution or checks; a project with fewer than
        // three checks is reported and still proved.
        if (!day.exercise.solution.empty() || !day.exercise.checks.empty()) {
            if (day.exercise.checks.size() < 3)
                proof.error(path + ".exercise.checks", "the mini project needs a checklist of three items or more");
            proof.prove(path + ".exercise", day.exercise.checks, day.exercise.rules, day.exercise.solution);
        }
    }
    std::cout << proof.checkedItems << " of " << proof.itemCount << " checklist items machine-checked\n";
    // This is checked/items < 3/4 in integers: 10 items with 7 checked gives 28 < 30, an error,
    // while 8 checked gives 32, no error. A course with no items skips this test.
    if (proof.itemCount > 0 && proof.checkedItems * 4 < proof.itemCount * 3)
        proof.error("rules", "fewer than three quarters of the checklist items are machine-checked");
    // Any error, including the coverage one, exits with 1.
    return proof.errors ? 1 : 0;
}
