#pragma once
// What a code text of the course refers to in the practice apps: pages, role and name pairs,
// labels, test ids, visible texts, API routes and JSON fields, found with the TypeScript lexer.
// The model (apps.h) resolves them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace coursecheck {

enum class RefKind {
    Path,        // goto('/x')
    Url,         // toHaveURL / waitForURL: a path, a glob (`**/x`) or a regular expression
    Title,       // toHaveTitle('x')
    Role,        // getByRole(role, { name })
    Label,       // getByLabel
    Placeholder, // getByPlaceholder
    TestId,      // getByTestId
    Text,        // getByText, toHaveText, toContainText
    Api,         // request.get('/api/x'), page.route('**/api/x')
    RequestField,  // a member of a request body: api.post('/api/x', { json: { field } })
    ResponseField, // a member of a stubbed answer: route.fulfill({ json: { field } })
    Account,       // an account's variable: process.env.TEST_USER_EMAIL, required('TEST_USER_PASSWORD')
};

struct Reference {
    RefKind kind;
    std::string value;     // the name, text, path, pattern or field
    std::string role;      // Role: the role; fields: the route they belong to
    std::string method;    // Api and fields: GET, POST, PUT, DELETE, PATCH, or empty for any (a route)
    bool exact = false;    // exact: true, or a matcher that compares whole texts (toHaveText)
    bool regex = false;    // value is the source of a regular expression literal
    bool glob = false;     // value is a URL glob
    std::string flags;     // the regular expression's flags
    bool assertsDisabled = false;  // Role: the statement checks toBeDisabled
};

// A code text's references, and the strings it makes itself (typed into fields, sent in request
// bodies, stubbed answers and unique() names): a reference to one of those is the test's own data.
struct CodeRefs {
    std::vector<Reference> refs;
    std::vector<std::string> ownData;
    // Clicks on "Add to cart" after which the next statement waits for neither the badge
    // (cart-count) nor the status "Added to cart"; each entry is the line (from 1) of the click.
    std::vector<std::size_t> unwaitedAdds;
    // Collections the code creates records in (todos, notes, products, lists, customers), through
    // the API or the apps' forms, and whether it removes records of each again.
    std::vector<std::string> created;
    std::vector<std::string> removed;
    bool expectsFreshServer = false;  // a comment says the code expects a fresh server
};

CodeRefs findReferences(std::string_view code);

const char* kindName(RefKind kind);

} // namespace coursecheck
