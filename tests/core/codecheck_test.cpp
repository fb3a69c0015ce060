/*
 * Tests the code checker in three layers. parseModel turns test source into calls, blocks and
 * imports. diagnose reports general problems, each with a rule, a 1-based line and a code-point
 * column. check grades checklist items by rules of the form "N: rule", where N is the item's
 * index. Parameterised suites cover diagnostics and the rule language, with PrintTo and a name
 * generator giving each case a readable label. The last tests read the runner's member table and
 * grade a course day's practice tasks and exercise.
 */
#include "core/codecheck.h"
#include "core/codemodel.h"
#include "core/runnerapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace quorvel::codecheck;

namespace {

// Returns the nth call (counting from 0) whose method matches, or null. nth is decremented only on
// a match, because && short-circuits: with nth 1, the first match turns it to 0 and the second
// match is returned.
const Call* findCall(const Model& m, const std::string& method, int nth = 0)
{
    for (const auto& c : m.calls)
        if (c.method() == method && nth-- == 0)
            return &c;
    return nullptr;
}

std::vector<std::string> names(const Call& c)
{
    std::vector<std::string> out;
    for (const auto& s : c.chain)
        out.push_back(s.name);
    return out;
}

} // namespace

// ---- the code model

TEST(CodeModel, NameHeldInConstStandsForItsExpressionWithinItsTest)
{
    // Two tests each declare their own `field`. Each must resolve inside its own test, and `page:
    // tab` must keep the page fixture's type under its new name.
    const Model m = parseModel(R"(import { test, expect } from 'quorvel';
test('a', async ({ page }) => {
  const field = page.getByLabel('Name');
  await field.fill('Ann');
  const p = field.press('Enter');
  await p;
});
test('b', async ({ page: tab }) => {
  const field = tab.getByRole('button');
  field.click();
});
)");
    ASSERT_FALSE(m.syntaxError);
    const Call* fill = findCall(m, "fill");
    ASSERT_NE(fill, nullptr);
    // The const `field` is replaced by the expression it holds, so the chain starts at page rather
    // than at field.
    EXPECT_EQ(names(*fill), (std::vector<std::string>{"page", "getByLabel", "fill"}));
    EXPECT_EQ(fill->receiverType, "Locator");
    // chain[1] is getByLabel, and the value of its first argument is the text without quotes.
    EXPECT_EQ(fill->chain[1].args.at(0).value, "Name");
    EXPECT_TRUE(fill->promise);
    EXPECT_TRUE(fill->awaited);
    EXPECT_EQ(fill->test, 0);
    EXPECT_EQ(fill->span.start.line, 4);
    EXPECT_EQ(fill->name.start.column, 15);

    const Call* press = findCall(m, "press");
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->awaited) << "kept in a name that is awaited later";
    EXPECT_FALSE(press->floating);

    // The second test's `field` is its own, and a renamed fixture keeps its type.
    const Call* click = findCall(m, "click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(names(*click), (std::vector<std::string>{"tab", "getByRole", "click"}));
    EXPECT_EQ(click->receiverType, "Locator");
    EXPECT_EQ(click->test, 1);
    // The click is neither awaited nor kept in a name, so it counts as floating.
    EXPECT_TRUE(click->floating);
    EXPECT_FALSE(click->awaited);
}

TEST(CodeModel, RunnerBlocksImportsAndAssertions)
{
    // `test` is imported as `it`, so it.group, it.beforeEach, it and it.step must all still be
    // recognised as runner blocks.
    const Model m = parseModel(R"(import { test as it, expect } from 'quorvel';
import { scanA11y } from "quorvel/a11y";
it.group('cart', () => {
  it.beforeEach(async ({ page }) => { await page.goto('/'); });
  it('adds', async ({ page }) => {
    await it.step('open', async () => {
      await expect(page.getByRole('list')).not.toHaveCount(0);
    });
    expect.soft(await page.title()).toBe('Shop');
  });
});
)");
    ASSERT_FALSE(m.syntaxError);
    ASSERT_EQ(m.imports.size(), 2u);
    EXPECT_EQ(m.imports[0].module, "quorvel");
    EXPECT_EQ(m.imports[0].names, (std::vector<std::string>{"test", "expect"}));
    EXPECT_EQ(m.imports[1].module, "quorvel/a11y");

    std::vector<Block::Kind> kinds;
    for (const auto& b : m.blocks)
        kinds.push_back(b.kind);
    // Blocks are listed in source order: the group, its hook, the test, and the step nested in
    // that test.
    EXPECT_EQ(kinds, (std::vector<Block::Kind>{Block::Kind::Group, Block::Kind::Hook, Block::Kind::Test, Block::Kind::Step}));

    const Call* count = findCall(m, "toHaveCount");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->assertion);
    // toHaveCount on a locator's assertions yields a promise, unlike toBe on a plain value.
    EXPECT_TRUE(count->promise);
    EXPECT_EQ(count->receiverType, "LocatorAssertions");
    // In every case shown, test equals the index in m.blocks of the enclosing test (group 0, hook
    // 1, test 2), so a call inside the step reports 2.
    EXPECT_EQ(count->test, 2) << "a step's calls belong to its test";
    const Call* toBe = findCall(m, "toBe");
    ASSERT_NE(toBe, nullptr);
    EXPECT_TRUE(toBe->assertion);
    EXPECT_FALSE(toBe->promise) << "a value assertion checks at once";
    const Call* go = findCall(m, "goto");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->test, -1) << "hooks are not tests";
}

TEST(CodeModel, SyntaxErrorIsPlacedAndTheRestIsStillRead)
{
    const Model m = parseModel("test('a', async ({ page }) => {\n  await page.goto('/'\n  await page.getByText('ö').clik();\n});\n");
    ASSERT_TRUE(m.syntaxError);
    EXPECT_EQ(m.syntaxError->start.line, 2);
    EXPECT_NE(findCall(m, "clik"), nullptr);
}

TEST(CodeModel, DeeplyNestedCodeIsReadWithoutExhaustingTheStack)
{
    const std::string code = "test('a', async ({ page }) => {\n  " + std::string(20000, '[') + "page.goto('/')"
                             + std::string(20000, ']') + ";\n  page.reload();\n});\n";
    const Report r = diagnose(code);
    EXPECT_TRUE(std::any_of(r.diagnostics.begin(), r.diagnostics.end(), [](const Diagnostic& d) { return d.line == 3; }))
        << "the code after the nesting is still checked";
}

TEST(CodeModel, ColumnsCountCodePoints)
{
    // 'é' is two bytes, '😀' four: columns count each as one.
    const Model m = parseModel("const s = 'é😀'; page.click();\n");
    const Call* click = findCall(m, "click");
    ASSERT_NE(click, nullptr);
    // Counting code points, `const s = 'é😀'; ` is 16 characters, so page starts at column 17, and
    // click starts after `page.` at column 22.
    EXPECT_EQ(click->span.start.column, 17);
    EXPECT_EQ(click->name.start.column, 22);
    EXPECT_EQ(positionOf("a\né😀b", 8).column, 3);
}

// ---- general diagnostics

namespace {

// One diagnose() case. The body is wrapped in kPrologue and a closing `});`, and the single
// expected diagnostic is matched by rule, position and a part of its message.
struct DiagCase {
    const char* name;
    const char* body;    // lines inside a test body, after the imports
    const char* rule;    // the expected rule, or "" for none
    int line;            // 1-based within the whole text (the body starts on line 3)
    int column;
    const char* message; // a part of the expected message
};

const char* kPrologue = "import { test, expect } from 'quorvel';\ntest('t', async ({ page, api }) => {\n";

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const DiagCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class Diagnostics : public testing::TestWithParam<DiagCase> {};

TEST_P(Diagnostics, Found)
{
    const DiagCase& c = GetParam();
    const std::string code = std::string(kPrologue) + c.body + "\n});\n";
    const Report r = diagnose(code);
    // An empty rule means the code must be clean. The streamed message is evaluated only when the
    // expectation fails, which is exactly when front() has a diagnostic to read.
    if (!*c.rule) {
        EXPECT_TRUE(r.diagnostics.empty()) << r.diagnostics.front().message;
        return;
    }
    // The streamed message is evaluated only on failure, when the size is either 0 or at least 2,
    // so index 1 is read only when it exists.
    ASSERT_EQ(r.diagnostics.size(), 1u) << (r.diagnostics.empty() ? "none" : r.diagnostics[1].message);
    const Diagnostic& d = r.diagnostics.front();
    EXPECT_EQ(d.rule, c.rule);
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.column, c.column);
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
}

// Columns point at the offending name. In `  await page.getByRole('button').clik();` everything up
// to the last dot takes 33 characters, so clik is at column 34. not-awaited, no-matcher and
// focused-test cases point into the statement (columns 3 and 8). matcher-not-called points at
// `expect` after `  await `, column 9.
INSTANTIATE_TEST_SUITE_P(
    CodeCheck, Diagnostics,
    testing::Values(
        DiagCase{"clean", "  const f = page.getByLabel(\"Name\",);\n  await f.fill(`Ann`, { timeout: 1000 });\n"
                          "  const [r] = await Promise.all([page.waitForResponse('/api'), f.press('Enter')]);\n"
                          "  await expect(page).toHaveURL('/done');\n  expect(await f.count()).toBe(1);\n"
                          "  const res = await api.post('/x', { json: {} });\n  expect(res.ok()).toBeTruthy();",
                 "", 0, 0, ""},
        DiagCase{"member", "  await page.getByRole('button').clik();", "unknown-member", 3, 34,
                 "`clik` is not a method of a locator. Did you mean `click`?"},
        DiagCase{"member far from any", "  await page.getByRole('button').smash();", "unknown-member", 3, 34,
                 "`smash` is not a method of a locator."},
        DiagCase{"property", "  await page.keybord.press('A');", "unknown-member", 3, 14, "Did you mean `keyboard`?"},
        DiagCase{"assertion", "  await expect(page.getByText('x')).toBeVisble();", "unknown-member", 3, 37,
                 "Did you mean `toBeVisible`?"},
        DiagCase{"not awaited", "  page.goto('/');", "not-awaited", 3, 3, "`goto` gives a promise"},
        DiagCase{"assertion not awaited", "  expect(page.getByText('x')).not.toBeVisible();", "not-awaited", 3, 3,
                 "The assertion `toBeVisible` is not awaited"},
        DiagCase{"step not awaited", "  test.step('s', async () => {});", "not-awaited", 3, 3, "`step`"},
        DiagCase{"no matcher", "  expect(page.getByText('x'));", "no-matcher", 3, 3, "without a matcher"},
        DiagCase{"matcher not called", "  await expect(page.getByText('x')).toBeVisible;", "matcher-not-called", 3, 9,
                 "`toBeVisible` is not called"},
        DiagCase{"only", "  test.only('inner', async () => {});", "focused-test", 3, 8, "`test.only`"},
        DiagCase{"pause", "  await page.waitForTimeout(500);", "fixed-pause", 3, 14, "fixed pause"},
        DiagCase{"too few args", "  await page.getByLabel('Name').fill();", "argument-count", 3, 33,
                 "`fill` takes 1 to 2 arguments, not 0."},
        DiagCase{"too many args", "  await page.getByLabel('Name').clear({}, 1);", "argument-count", 3, 33, "not 2"},
        DiagCase{"option", "  await page.getByRole('button', { nmae: 'Save' }).click();", "unknown-option", 3, 36,
                 "`nmae` is not an option of `getByRole`. Did you mean `name`?"},
        DiagCase{"test option", "  await page.getByText('x').click({ force: true, tiemout: 1 });", "unknown-option",
                 3, 50, "Did you mean `timeout`?"}),
    [](const testing::TestParamInfo<DiagCase>& info) {
        std::string n = info.param.name;
        // gtest parameter names may hold only letters, digits and underscores, so "not awaited"
        // becomes "not_awaited".
        std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

TEST(CodeCheck, ImportsAreCheckedAgainstTheRunnersModules)
{
    // Only the runner's modules are checked. node:fs and ./helpers give nothing, while `expec`
    // (column 16) and the unknown quorvel/web each give a diagnostic.
    const Report r = diagnose("import { test, expec } from 'quorvel';\nimport { x } from 'quorvel/web';\n"
                              "import fs from 'node:fs';\nimport { helper } from './helpers';\n");
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(r.diagnostics[0].rule, "unknown-import");
    EXPECT_EQ(r.diagnostics[0].column, 16);
    EXPECT_NE(r.diagnostics[0].message.find("Did you mean `expect`?"), std::string::npos);
    EXPECT_EQ(r.diagnostics[1].line, 2);
    EXPECT_NE(r.diagnostics[1].message.find("no module 'quorvel/web'"), std::string::npos);
}

TEST(CodeCheck, SyntaxErrorIsOneDiagnosticAndOthersStillCount)
{
    // Test 'a' lacks a `)`, yet test 'b' still yields a not-awaited diagnostic for its
    // page.reload().
    const Report r = diagnose("test('a', async ({ page }) => {\n  await page.goto('/'\n});\n"
                              "test('b', async ({ page }) => {\n  page.reload();\n});\n");
    EXPECT_TRUE(r.syntaxError);
    ASSERT_GE(r.diagnostics.size(), 1u);
    EXPECT_EQ(std::count_if(r.diagnostics.begin(), r.diagnostics.end(), [](const Diagnostic& d) { return d.rule == "syntax"; }), 1);
    // The parser notices the missing `)` where the next line closes the test.
    EXPECT_GE(r.diagnostics[0].line, 2);
    EXPECT_LE(r.diagnostics[0].line, 3);
    EXPECT_TRUE(std::any_of(r.diagnostics.begin(), r.diagnostics.end(), [](const Diagnostic& d) { return d.rule == "not-awaited"; }));
}

// ---- the rule language

namespace {

// One rule of the rule language, given to a one-item checklist. It holds the expected state and,
// for a failure, the 1-based line the report should point at.
struct RuleCase {
    const char* rule;
    const char* code;
    ItemState expected;
    int line;  // for a failure: the line named, 0 when not checked
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.rule; }

const char* kTwoTests = R"(import { test, expect } from 'quorvel';
test('rename', async ({ page }) => {
  await page.getByText("Buy milk").dblclick();
  const edit = page.getByLabel('Edit to-do');
  await edit.fill('x');
  await expect(page.getByRole('listitem')).toHaveCount(2);
  await expect(edit).toBeHidden();
});
test('cancel', async ({ page }) => {
  await page.getByText('Buy milk').dblclick();
  await page.getByLabel('Edit to-do').press('Escape');
  expect(page.getByText('Buy milk')).toBeVisible();
});
)";

} // namespace

class Rules : public testing::TestWithParam<RuleCase> {};

TEST_P(Rules, Decide)
{
    const RuleCase& c = GetParam();
    // A Checklist takes the item texts and then the rules; the prefix `0: ` ties this rule to item
    // 0.
    const Report r = check(Checklist{{"item"}, {std::string("0: ") + c.rule}}, c.code);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].state, c.expected) << c.rule;
    // A line of 0 skips the position check.
    if (c.expected == ItemState::Fail && c.line) {
        ASSERT_TRUE(r.items[0].where);
        EXPECT_EQ(r.items[0].where->line, c.line) << r.items[0].where->message;
        EXPECT_FALSE(r.items[0].where->message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    CodeCheck, Rules,
    testing::Values(
        RuleCase{"each test: has Locator.dblclick", kTwoTests, ItemState::Pass, 0},
        RuleCase{"each test: has Locator.dblclick", "test('a', async ({ page }) => {\n  await page.getByText('a').click();\n});",
                 ItemState::Fail, 1},
        RuleCase{"each test: has Locator.press", kTwoTests, ItemState::Fail, 2},
        RuleCase{"each test: has expect.toBeHidden", kTwoTests, ItemState::Fail, 9},
        RuleCase{"has expect.toBeHidden", kTwoTests, ItemState::Pass, 0},
        RuleCase{"each test: has getByLabel", "", ItemState::Fail, 0},
        // a field kept in a const counts as the expression it holds; quotes don't matter
        RuleCase{"has getByLabel('Edit to-do').fill", kTwoTests, ItemState::Pass, 0},
        RuleCase{"has getByText('Buy milk').dblclick()", kTwoTests, ItemState::Pass, 0},
        RuleCase{"has getByLabel('Edit').fill", kTwoTests, ItemState::Fail, 0},
        RuleCase{"has 2 Locator.dblclick", kTwoTests, ItemState::Pass, 0},
        RuleCase{"has 3 Locator.dblclick", kTwoTests, ItemState::Fail, 0},
        RuleCase{"has 2 test", kTwoTests, ItemState::Pass, 0},
        RuleCase{"has expect(*).toHaveCount(2)", kTwoTests, ItemState::Pass, 0},
        RuleCase{"has getByRole('listitem').toHaveCount", kTwoTests, ItemState::Pass, 0},
        RuleCase{"awaited expect.*", kTwoTests, ItemState::Fail, 12},
        RuleCase{"awaited Locator.*", kTwoTests, ItemState::Pass, 0},
        RuleCase{"no waitForTimeout", kTwoTests, ItemState::Pass, 0},
        RuleCase{"no Locator.count", "test('a', async ({ page }) => {\n  const n = await page.getByRole('row').count();\n});",
                 ItemState::Fail, 2},
        RuleCase{"getByText.dblclick before getByLabel.fill", kTwoTests, ItemState::Pass, 0},
        RuleCase{"each test: getByLabel.fill before getByText.dblclick", kTwoTests, ItemState::Fail, 0},
        RuleCase{"has getByRole('button', {name})", "page.getByRole('button', { name: 'Save', }).click();", ItemState::Pass, 0},
        RuleCase{"has getByRole('button', {name: 'Save'})", "page.getByRole(`button`, { name: \"Save\" });", ItemState::Pass, 0},
        RuleCase{"has getByRole('button', {name: 'Save'})", "page.getByRole('button', { name: 'Cancel' });", ItemState::Fail, 0},
        RuleCase{"has getByRole('button', {exact})", "page.getByRole('button', { name: 'Save' });", ItemState::Fail, 0},
        // string patterns take `*` for any text; `/` stands for a regular expression
        RuleCase{"has test('*@smoke*')", "test('cart @smoke', async () => {});", ItemState::Pass, 0},
        RuleCase{"no goto('http*')", "test('a', async ({ page }) => {\n  await page.goto('https://shop.test/');\n});",
                 ItemState::Fail, 2},
        RuleCase{"has expect.toHaveURL(/)", "await expect(page).toHaveURL(/orders/);", ItemState::Pass, 0},
        RuleCase{"has expect.toHaveURL(/)", "await expect(page).toHaveURL('/orders');", ItemState::Fail, 0},
        RuleCase{"has exactly 1 Locator.dblclick", kTwoTests, ItemState::Fail, 10},
        RuleCase{"has exactly 2 Locator.dblclick", kTwoTests, ItemState::Pass, 0},
        // statements: `if`, `for`, `while`, `try`, `switch`, `let`
        RuleCase{"each test: no if", "test('a', async ({ page }) => {\n  if (await page.getByText('x').isVisible()) {}\n});",
                 ItemState::Fail, 2},
        RuleCase{"each test: no if", "if (x) {}\ntest('a', async () => {});", ItemState::Pass, 0},
        RuleCase{"no let", "let shared;\ntest('a', async () => { shared = 1; });", ItemState::Fail, 1}));

TEST(CodeCheck, ItemsWithoutRulesStayForTheLearnerAndAllRulesOfAnItemMustPass)
{
    // Rules name their item by index. Item 0 has one rule and item 1 has none. Item 2 has two, and
    // only the dblclick one holds, so item 2 fails.
    const Checklist list{{"a", "b", "c"}, {"0: has Locator.dblclick", "2: has Locator.dblclick", "2: has Locator.hover"}};
    const Report r = check(list, kTwoTests);
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(r.items[0].state, ItemState::Pass);
    EXPECT_EQ(r.items[1].state, ItemState::Self);
    EXPECT_EQ(r.items[2].state, ItemState::Fail);
    // passed counts items in Pass, and checked counts items that have rules, so the self-check
    // item is counted in neither.
    EXPECT_EQ(r.passed(), 1);
    EXPECT_EQ(r.checked(), 2);
}

TEST(CodeCheck, RuleSyntax)
{
    // An empty result means the rule reads.
    EXPECT_EQ(ruleSyntaxError("0: each test: has Locator.dblclick", 1), "");
    EXPECT_EQ(ruleSyntaxError("1: has getByRole('button', {name: 'Save'}).click", 2), "");
    EXPECT_EQ(ruleSyntaxError("0: awaited expect.*", 1), "");
    EXPECT_EQ(ruleSyntaxError("0: Page.waitForResponse before Locator.click", 1), "");
    // The second argument is the number of checklist items, and an item index must be below it, so
    // `3:` with two items lies past the checklist.
    const std::pair<const char*, const char*> bad[] = {
        {"has Locator.click", "starts with the number"},
        {"3: has Locator.click", "past the checklist"},
        {"0: has Widget.click", "not one of the runner's types"},
        {"0: has Locator.clik", "`clik` is not a member of a locator"},
        {"0: maybe Locator.click", "expected `has`"},
        {"0: has getByRole('button'", "expected `)`"},
        {"0: has getByRole('button)", "not closed"},
        {"0: each: has x", "each test:"},
        {"0: has x y", "unexpected text"},
    };
    for (const auto& [rule, message] : bad) {
        const std::string e = ruleSyntaxError(rule, 2);
        EXPECT_NE(e.find(message), std::string::npos) << rule << " -> " << e;
    }
    // A rule that does not read decides nothing: the item stays a self-check.
    EXPECT_EQ(check(Checklist{{"a"}, {"0: has Widget.click"}}, "").items[0].state, ItemState::Self);
}

TEST(RunnerApi, TableDescribesTheRunner)
{
    const RunnerApi& api = runnerApi();
    const ApiMember* dbl = api.member("Locator", "dblclick");
    ASSERT_NE(dbl, nullptr);
    ASSERT_TRUE(dbl->method);
    EXPECT_TRUE(dbl->signatures.at(0).promise);
    // binary_search needs each parameter's option names to be sorted.
    EXPECT_TRUE(std::binary_search(dbl->signatures[0].params.at(0).options.begin(),
                                   dbl->signatures[0].params[0].options.end(), std::string("timeout")));
    EXPECT_EQ(api.member("Locator", "first")->signatures.at(0).returns, "Locator");
    EXPECT_NE(api.member("Locator", "getByRole"), nullptr) << "inherited finders";
    // A property's type is held in `type`, while a method's result type is held in each
    // signature's `returns`.
    EXPECT_EQ(api.member("Page", "keyboard")->type, "Keyboard");
    EXPECT_TRUE(api.exports("quorvel", "test"));
    // exports checks a name per module, so scanA11y is found only under quorvel/a11y.
    EXPECT_TRUE(api.exports("quorvel/a11y", "scanA11y"));
    EXPECT_FALSE(api.exports("quorvel", "scanA11y"));
}

TEST(CodeCheck, DayChecksItsTasksAndItsMiniProject)
{
    // The exercise has two checks but a rule only for the first. The single practice task has one
    // check, and that check has a rule.
    const quorvel::Day day = quorvel::Day::fromJson(quorvel::Json::parse(R"({
        "day": 3, "level": "Beginner", "title": "t", "lesson": [{"h": "h"}], "quiz": [],
        "exercise": {"task": "Build it.", "checks": ["Uses a step.", "Reads well."], "rules": ["0: has test.step"]},
        "practice": {"tasks": [{"title": "a", "scenario": "s", "solution": "x",
                                "checks": ["Double-clicks."], "rules": ["0: has Locator.dblclick"]}]}})"));
    const std::string draft = "test('a', async ({ page }) => {\n  await page.getByText('x').dblclick();\n});\n";
    // An index selects a practice task's checks; nullopt selects the exercise's checks.
    const Report task = check(day, 0, draft);
    ASSERT_EQ(task.items.size(), 1u);
    EXPECT_EQ(task.items[0].state, ItemState::Pass);

    const Report project = check(day, std::nullopt, draft);
    ASSERT_EQ(project.items.size(), 2u);
    EXPECT_EQ(project.items[0].text, "Uses a step.");
    EXPECT_EQ(project.items[0].state, ItemState::Fail);
    EXPECT_EQ(project.items[1].state, ItemState::Self);

    // A task past the last one: only the general diagnostics.
    const Report none = check(day, 5, "test.only('a', async () => {});");
    // Past the last task there are no items, and the one diagnostic comes from the focused
    // test.only.
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(none.diagnostics.size(), 1u);
}
