// The code check over arbitrary text: never fails; every diagnostic and every failed item's place
// lies inside the text (lines and columns from 1, the end not before the start); a syntax error
// is reported at most once; every call's spans lie inside the text.
#include "core/codecheck.h"
#include "core/codemodel.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void checkPlace(const quorvel::codecheck::Diagnostic& d, int lines)
{
    FUZZ_CHECK(d.line >= 1 && d.line <= lines);
    FUZZ_CHECK(d.column >= 1);
    FUZZ_CHECK(d.endLine > d.line || (d.endLine == d.line && d.endColumn >= d.column));
    FUZZ_CHECK(d.endLine <= lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel::codecheck;
    const std::string code(reinterpret_cast<const char*>(data), size);
    const int lines = 1 + static_cast<int>(std::count(code.begin(), code.end(), '\n'));

    const Checklist list{{"a", "b", "c", "d"},
                         {"0: each test: has Locator.dblclick", "1: awaited expect.*", "2: no waitForTimeout",
                          "3: getByLabel.fill before expect.toHaveCount", "3: has 2 getByRole('button', {name: 'Save'})"}};
    const Report r = check(list, code);
    FUZZ_CHECK(r.items.size() == 4);
    int syntax = 0;
    for (const auto& d : r.diagnostics) {
        checkPlace(d, lines);
        FUZZ_CHECK(!d.message.empty() && !d.rule.empty());
        syntax += d.rule == "syntax";
    }
    FUZZ_CHECK(syntax == (r.syntaxError ? 1 : 0));
    for (const auto& item : r.items) {
        FUZZ_CHECK(item.state != ItemState::Self);
        if (item.state == ItemState::Fail) {
            FUZZ_CHECK(item.where.has_value());
            checkPlace(*item.where, lines);
        }
    }
    const Model m = parseModel(code);
    for (const auto& c : m.calls) {
        FUZZ_CHECK(!c.chain.empty());
        FUZZ_CHECK(c.span.from <= c.span.to && c.span.to <= code.size());
        FUZZ_CHECK(c.name.from >= c.span.from && c.name.to <= c.span.to);
    }
    return 0;
}
