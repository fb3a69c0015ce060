/*
 * Tests how the course checker reads code texts and compares them with the practice-app model.
 * findReferences turns a code text into references, its own data, created and removed record kinds
 * and unwaited adds. AppModel is built once from kModel, or per test from a smaller model, and
 * judges each reference with resolves, canBeDisabled and exception. descriptionDrift is checked
 * separately against prose descriptions. Most tests are tables of snippets with the expected
 * verdict, run in a loop that prints the snippet on failure.
 */
#include "appcheck.h"
#include "apps.h"
#include "refs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coursecheck {
namespace {

using quorvel::Json;

// The shared model has one login page common to all apps and one app with pages, endpoints, a
// catalogue and coupons. It also has one exception for day 3. Braced names such as {title}, {n},
// {amount} and {product} are placeholders that the resolve cases below depend on. The catalogue
// name and the coupon alert are what let "Blue mug" and the expired-coupon text resolve.
const char* kModel = R"({
  "baseUrl": "http://localhost:3000",
  "accounts": [ { "role": "user", "email": "TEST_USER_EMAIL", "password": "TEST_USER_PASSWORD" } ],
  "common": { "pages": [ { "path": "/login", "headings": ["Sign in"], "elements": [
    { "role": "textbox", "label": "Email" }, { "role": "button", "name": "Sign in" } ] } ] },
  "apps": [ {
    "pages": [
      { "path": "/todos", "aliases": ["/todos/active"], "title": "Todos", "headings": ["Todos"], "elements": [
        { "role": "textbox", "label": "New to-do", "placeholder": "What needs doing?" },
        { "role": "checkbox", "name": "{title}" },
        { "role": "button", "name": "Clear completed" },
        { "role": "text", "testId": "todo-count", "texts": ["1 item left", "{n} items left"] } ] },
      { "path": "/notes/{id}/edit", "title": "Tiny Notes", "elements": [ { "role": "textbox", "label": "Title" } ] },
      { "path": "/products/{slug}", "headings": ["{product}"], "elements": [
        { "role": "text", "testId": "price", "texts": ["€{amount}"] },
        { "role": "button", "name": "Add to cart" } ] }
    ],
    "api": [
      { "method": "POST", "path": "/api/todos", "request": ["title"], "response": ["id", "title", "completed"] },
      { "method": "DELETE", "path": "/api/todos/{id}" },
      { "method": "GET", "path": "/api/products/{id}", "response": ["id", "name", "priceCents"] }
    ],
    "catalogue": [ { "name": "Blue mug" } ],
    "coupons": [ { "code": "EXPIRED2020", "alert": "This coupon has expired" } ]
  } ],
  "exceptions": [ { "day": 3, "kind": "page", "value": "/missing", "reason": "a test of a missing page" } ]
})";

const AppModel& model()
{
    // A function-local static, so the JSON is parsed once and every test shares one read-only
    // instance. A FormatError from the constructor would surface in the first test that calls
    // model().
    static const AppModel m(quorvel::parseJsonText(kModel));
    return m;
}

// Whether every reference of `code` resolves, with the code's own data.
bool allResolve(const std::string& code)
{
    // Each snippet must yield at least one reference, so an empty list is reported instead of
    // counting as resolved.
    const CodeRefs found = findReferences(code);
    EXPECT_FALSE(found.refs.empty()) << code;
    for (const Reference& ref : found.refs) {
        // Returns at the first reference that fails, so a snippet resolves only when all of its
        // references do.
        if (!model().resolves(ref, found.ownData))
            return false;
    }
    return true;
}

TEST(References, FindsEachKindWithItsDetails)
{
    // Holds one call of each reference kind. The commented-out getByText line must yield nothing,
    // and the exact count check below enforces that.
    const CodeRefs found = findReferences(R"(
await page.goto(`/notes/${id}/edit`);
await page.getByRole('button', { name: 'Sign in', exact: true }).click();
await page.getByLabel("Email").fill(email);
await expect(page).toHaveURL(/\/todos$/);
await page.waitForURL('**/todos');
const res = await api.post('/api/todos', { json: { title: unique('Buy milk'), done: false } });
await page.route('**/api/products/42', (route) => route.fulfill({ json: [{ id: 42, inStock: true }] }));
// page.getByText('in a comment')
await expect(page.getByTestId('todo-count')).toHaveText(['1 item left', `${n} left`]);
)");
    struct Want {
        RefKind kind;
        std::string value;
        std::string roleOrRoute;
        std::string method;
        bool exact;
    };
    // The references in source order. A template part becomes "{}", so /notes/${id}/edit gives
    // /notes/{}/edit. The regex keeps its escapes but loses its slashes. Request and response
    // fields carry their endpoint in the role slot. Of the two toHaveText entries, only '1 item
    // left' is expected.
    const std::vector<Want> want{
        {RefKind::Path, "/notes/{}/edit", "", "", false},
        {RefKind::Role, "Sign in", "button", "", true},
        {RefKind::Label, "Email", "", "", false},
        {RefKind::Url, "\\/todos$", "", "", false},
        {RefKind::Url, "**/todos", "", "", false},
        {RefKind::Api, "/api/todos", "", "POST", false},
        {RefKind::RequestField, "title", "/api/todos", "POST", false},
        {RefKind::RequestField, "done", "/api/todos", "POST", false},
        {RefKind::Api, "**/api/products/42", "", "", false},
        {RefKind::ResponseField, "id", "**/api/products/42", "", false},
        {RefKind::ResponseField, "inStock", "**/api/products/42", "", false},
        {RefKind::TestId, "todo-count", "", "", true},
        {RefKind::Text, "1 item left", "", "", true},
    };
    // ASSERT stops the test on a count mismatch, so the indexed loop never reads past the end of
    // refs.
    ASSERT_EQ(found.refs.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        // Tags each failure with its index into want.
        SCOPED_TRACE(i);
        EXPECT_EQ(found.refs[i].kind, want[i].kind);
        EXPECT_EQ(found.refs[i].value, want[i].value);
        EXPECT_EQ(found.refs[i].role, want[i].roleOrRoute);
        EXPECT_EQ(found.refs[i].method, want[i].method);
        EXPECT_EQ(found.refs[i].exact, want[i].exact);
    }
    // Index 3 is the toHaveURL regex and index 4 is the waitForURL glob, matching the order in
    // want.
    EXPECT_TRUE(found.refs[3].regex);
    EXPECT_TRUE(found.refs[4].glob);
    // The argument of unique('Buy milk') is the only own data expected from this snippet.
    EXPECT_EQ(found.ownData, (std::vector<std::string>{"Buy milk"}));
}

TEST(References, ResolveByTheRunnersMatchingRule)
{
    const std::vector<std::pair<std::string, bool>> cases{
        // Names and labels: a case-insensitive substring, unless exact.
        {"page.getByRole('button', { name: 'clear' })", true},
        {"page.getByRole('button', { name: 'clear', exact: true })", false},
        {"page.getByRole('button', { name: 'Clear completed', exact: true })", true},
        {"page.getByRole('button', { name: 'Checkout' })", false},
        {"page.getByRole('link', { name: 'Sign in' })", false},  // a button, not a link
        {"page.getByLabel('to-do')", true},
        {"page.getByLabel('Name')", false},
        {"page.getByPlaceholder('needs doing')", true},
        {"page.getByTestId('todo')", false},  // test ids match exactly
        // Placeholders in texts: counts, prices, products, and a record's own title.
        {"expect(page.getByTestId('todo-count')).toHaveText('3 items left')", true},
        {"expect(page.getByTestId('todo-count')).toHaveText('3 things left')", false},
        {"expect(page.getByTestId('price')).toHaveText('€10.00')", true},
        {"page.getByRole('heading', { name: 'Blue mug' })", true},
        {"page.getByRole('heading', { name: 'Red mug' })", false},
        {"page.getByText('This coupon has expired')", true},
        {"page.getByRole('checkbox', { name: 'Buy milk' })", false},
        {"await page.getByLabel('New to-do').fill('Buy milk'); page.getByRole('checkbox', { name: 'Buy milk' })", true},
        // A record the code builds names its own data; the options of a locator do not.
        {"const product = { id: 7, name: 'Linen apron' }; page.getByRole('heading', { name: 'Linen apron' })", true},
        {"page.getByRole('heading', { name: 'Linen apron' })", false},
        // Accounts come from the variables the model names.
        {"page.getByLabel('Email').fill(process.env.TEST_USER_EMAIL ?? '')", true},
        {"page.getByLabel('Email').fill(process.env.NOTES_EMAIL ?? '')", false},
        {"page.getByLabel('Password').fill(required('NOTES_PASSWORD'))", false},
        // Pages, addresses and routes.
        {"page.goto('/todos/active')", true},
        {"page.goto('http://localhost:3000/todos?x=1')", true},
        {"page.goto(`/notes/${note.id}/edit`)", true},
        {"page.goto(`/notes/${note.id}`)", false},
        {"expect(page).toHaveURL(/\\/todos$/)", true},
        {"expect(page).toHaveURL(/\\/account$/)", false},
        {"page.waitForURL('**/products/*')", true},
        {"expect(page).toHaveTitle('Sign in - Tiny Notes')", false},
        {"api.post('/api/todos', { json: { title: 'x' } })", true},
        {"api.post('/api/todos', { json: { title: 'x', done: true } })", false},
        {"api.put('/api/todos/1', { json: { title: 'x' } })", false},  // no PUT in this model
        {"api.delete(`/api/todos/${id}`)", true},
        {"page.route('**/api/products/*', (r) => r.fulfill({ json: { id: 1, priceCents: 5 } }))", true},
        {"page.route('**/api/products/*', (r) => r.fulfill({ json: { id: 1, price: 5 } }))", false},
        {"page.route(/\\/api\\/products\\/\\d+$/, (r) => r.continue())", true},
        {"page.route('**/api/products/7', (r) => r.continue())", true},
        {"page.route('**/api/products/7/reviews', (r) => r.continue())", false},
        {"expect(page).toHaveURL(/\\/notes\\/new$/)", false},
    };
    // The snippet is streamed with each failure so the broken case is visible.
    for (const auto& [code, resolves] : cases)
        EXPECT_EQ(allResolve(code), resolves) << code;
}

TEST(References, OnlyElementsTheAppsDisableCanBeExpectedDisabled)
{
    // An inline model whose "hidden" and "disabled" keys carry prose conditions. Only the second
    // button is given a disabling condition.
    const AppModel m(quorvel::parseJsonText(R"({ "baseUrl": "x", "common": { "pages": [] }, "apps": [ { "pages": [
      { "path": "/todos", "elements": [ { "role": "button", "name": "Clear completed", "hidden": "while no item is ticked" },
        { "role": "button", "name": "Add to cart", "disabled": "when the stock is 0" } ] } ] } ], "exceptions": [] })"));
    const std::vector<std::pair<std::string, bool>> cases{
        {"await expect(page.getByRole('button', { name: 'Clear completed' })).toBeDisabled();", false},
        {"await expect(page.getByRole('button', { name: 'Add to cart' })).toBeDisabled();", true},
    };
    for (const auto& [code, canBe] : cases) {
        const CodeRefs found = findReferences(code);
        ASSERT_EQ(found.refs.size(), 1u) << code;
        EXPECT_TRUE(found.refs[0].assertsDisabled) << code;
        // Asked with no own data. The Clear completed button is only ever hidden, so it is
        // expected to be false.
        EXPECT_EQ(m.canBeDisabled(found.refs[0], {}), canBe) << code;
    }
    // toBeEnabled on a button the model can disable must still leave assertsDisabled unset.
    EXPECT_FALSE(findReferences("await expect(page.getByRole('button', { name: 'Add to cart' })).toBeEnabled();")
                     .refs[0]
                     .assertsDisabled);
}

TEST(References, ExceptionsNeedTheirDayKindAndValue)
{
    const CodeRefs found = findReferences("page.goto('/missing')");
    ASSERT_EQ(found.refs.size(), 1u);
    // The path resolves on no day, so only the exception entry can excuse it. That entry matches
    // on day 3 only, giving an empty reason on day 4.
    EXPECT_FALSE(model().resolves(found.refs[0], {}));
    EXPECT_EQ(model().exception(4, found.refs[0]), "");
    EXPECT_EQ(model().exception(3, found.refs[0]), "a test of a missing page");
}

TEST(References, AdditionsCountOnTheirDaysOnly)
{
    // The addition lists days 2 and 5 and says where it is described. Its page and text exist on
    // no other day.
    const AppModel withAddition(quorvel::parseJsonText(R"({
      "baseUrl": "http://localhost:3000", "common": { "pages": [] }, "apps": [],
      "additions": [ { "days": [2, 5], "describedIn": "day 2, task 1",
        "pages": [ { "path": "/about", "elements": [ { "role": "text", "texts": ["Family run since 1987"] } ] } ] } ],
      "exceptions": [] })"));
    // 'Family run' resolves as a substring of "Family run since 1987".
    const CodeRefs found = findReferences("page.goto('/about'); page.getByText('Family run')");
    ASSERT_EQ(found.refs.size(), 2u);
    for (const Reference& ref : found.refs) {
        // Both references resolve on the listed days and fail on day 3, which lies between them.
        EXPECT_TRUE(withAddition.resolves(ref, {}, 2));
        EXPECT_TRUE(withAddition.resolves(ref, {}, 5));
        EXPECT_FALSE(withAddition.resolves(ref, {}, 3));
    }
    // The same kind of addition without "describedIn" is rejected at construction.
    EXPECT_THROW(AppModel(quorvel::parseJsonText(R"({ "baseUrl": "x", "common": { "pages": [] }, "apps": [],
      "additions": [ { "days": [2], "pages": [] } ], "exceptions": [] })")),
                 quorvel::FormatError);
}

TEST(References, AddToCartMustBeWaitedFor)
{
    const std::string add = "await page.getByRole('button', { name: 'Add to cart' }).click();\n";
    // Pairs of a snippet and whether every Add to cart click is waited for, read as unwaitedAdds
    // being empty. A click followed directly by goto('/cart'), or a click as the last step of a
    // test body, is unwaited. A following check of the cart count or status counts as waiting. So
    // does a waitForResponse on /api/cart/items started before the click or together with it.
    const std::vector<std::pair<std::string, bool>> cases{
        {add + "await page.goto('/cart');", false},
        {add + "await expect(page.getByTestId('cart-count')).toHaveText('1');", true},
        {add + "await expect(page.getByRole('status')).toHaveText('Added to cart');", true},
        {"test('a', async ({ page }) => {\n" + add + "});", false},
        {"await Promise.all([page.waitForResponse('**/api/cart/items'), page.getByRole('button', { name: 'Add to cart' }).click()]);\nawait page.goto('/cart');", true},
        {"const added = page.waitForResponse('**/api/cart/items');\n" + add + "await added;\nawait page.goto('/cart');", true},
                // Only a click adds: a visibility check is not an add.
        {"await expect(page.getByRole('button', { name: 'Add to cart' })).toBeDisabled();\nawait page.goto('/cart');", true},
    };
    for (const auto& [code, waits] : cases)
        EXPECT_EQ(findReferences(code).unwaitedAdds.empty(), waits) << code;
}

TEST(References, CreatedRecordsAndTheirRemoval)
{
    struct Case {
        std::string code;
        std::vector<std::string> created;
        std::vector<std::string> removed;
        bool fresh;
    };
    const std::vector<Case> cases{
        {"await api.post('/api/todos', { json: { title } });", {"todos"}, {}, false},
        {"const r = await api.post('/api/todos', { json: { title } });\nawait api.delete(`/api/todos/${id}`);",
         {"todos"}, {"todos"}, false},
        {"// Expects a fresh server.\nawait page.getByLabel('New to-do').fill('Buy milk');", {"todos"}, {}, true},
        {"await page.goto('/notes/new');\nawait page.getByRole('button', { name: 'Save' }).click();\n"
         "await page.getByRole('button', { name: 'Delete' }).click();",
         {"notes"}, {"todos", "notes"}, false},
        {"await page.goto('/notes/new');\nawait expect(page.getByLabel('Title')).toBeEmpty();", {}, {}, false},
        {"await api.put(`/api/todos/${id}`, { json: { completed: true } });", {}, {}, false},
    };
    for (const Case& c : cases) {
        const CodeRefs found = findReferences(c.code);
        EXPECT_EQ(found.created, c.created) << c.code;
        EXPECT_EQ(found.removed, c.removed) << c.code;
        EXPECT_EQ(found.expectsFreshServer, c.fresh) << c.code;
    }
}

TEST(Description, ReportsWhatOnlyOneSideHas)
{
    // A one-page model with a heading, a button, a counter text with a placeholder, and one
    // endpoint with a request field.
    const Json small = quorvel::parseJsonText(R"({ "baseUrl": "x", "common": { "pages": [] }, "apps": [ { "pages": [
      { "path": "/todos", "headings": ["Todos"], "elements": [ { "role": "button", "name": "Clear completed" },
        { "role": "text", "testId": "todo-count", "texts": ["{n} items left"] } ] } ],
      "api": [ { "method": "POST", "path": "/api/todos", "request": ["title"] } ] } ], "exceptions": [] })");
    // Prose that agrees with the model. The line break inside "Clear\n completed" still counts as
    // a mention, and <n> stands for the model's {n}. Backticks mark the path, test id, endpoint
    // and request field.
    const std::string agrees = "Page `/todos`, heading \"Todos\", a button \"Clear\n completed\", the counter "
                               "`todo-count` (\"<n> items left\"). `POST /api/todos` with `{ title }`.";
    EXPECT_EQ(descriptionDrift(small, agrees), std::vector<std::string>{});
    const std::string drifts = "Page `/todos`, heading \"Todos\", a button \"Clear all\", the counter "
                               "`todo-count` (\"<n> items left\"). `POST /api/todos` with `{ title, done }`.";
    // The expected drift, in this order: the model's name that the prose no longer mentions, the
    // quoted prose text the model lacks, and the marked field done that the request lacks. The
    // messages are compared word for word.
    EXPECT_EQ(descriptionDrift(small, drifts),
              (std::vector<std::string>{"the description never mentions \"Clear completed\" of the model",
                                        "the model lacks the text \"Clear all\" of the description",
                                        "the model lacks `done` of the description"}));
}

} // namespace
} // namespace coursecheck
