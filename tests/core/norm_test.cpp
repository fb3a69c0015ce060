/*
 * Checks how typed answers are normalised and compared: norm rewrites code token by token,
 * dropping white space, comments and trailing semicolons, unifying quotes and folding constant
 * number arithmetic, and Fill::check accepts typed text whose normal form matches any accepted
 * answer's. An empty normal form is never right, even against an empty accepted answer.
 */
#include "core/course.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A Fill with only its answers set, which is all check needs here.
Fill fillAccepting(std::vector<std::string> answers)
{
    Fill fill;
    fill.answers = std::move(answers);
    return fill;
}

struct Example {
    const char* what;
    std::string typed;
    std::string accepted;
    bool right;
};

// Answers are compared as code, token for token.
TEST(NormTest, AnswersCompareAsCode)
{
    // Folding is limited: 60*1_000 becomes 60000 and 1 + 2 * 3 becomes 7 by precedence, but a
    // product next to a name or after a unary minus and a division stay as written, and 10n stays
    // a bigint.
    const std::vector<Example> examples = {
        // white space and semicolons
        {"spaces around tokens", "  item.find( 'save' ).open();  ", "item.find('save').open()", true},
        {"space before a final semicolon", "const x = 1 ;", "const x=1", true},
        {"every final semicolon", "x;y;;", "x;y", true},
        {"inner semicolons count", "x y", "x;y", false},
        {"white space is never significant", "a+b", "a + b", true},
        {"line breaks", "a =>\n b", "a=>b", true},
        {"names do not run together", "asserta==1", "assert a == 1", false},
        {"comments are no code", "go() // now", "go()", true},
        {"empty", "   ;;  ", "", false},
        // letter case
        {"method name case", "page.getByTestID('x')", "page.getByTestId('x')", false},
        {"string case", "press('enter')", "press('Enter')", false},
        {"keyword case", "Await go()", "await go()", false},
        // quotes
        {"double for single", "type(\"#name\", \"Ann\")", "type('#name','Ann')", true},
        {"template without substitutions", "goto(`/login`)", "goto('/login')", true},
        {"escaped quote either way", "say(\"it's\")", "say('it\\'s')", true},
        {"escapes read as their character", "say('\\x41\\u0042\\u{43}')", "say('ABC')", true},
        {"template with a substitution stays a template", "goto(`/${x}`)", "goto('/${x}')", false},
        {"mismatched quotes", "goto('/login\")", "goto('/login')", false},
        {"mismatched template quote", "`quorvel'", "'quorvel'", false},
        {"unclosed string", "goto('/login)", "goto('/login')", false},
        // numbers
        {"separators", "setTimeout(f, 60_000)", "setTimeout(f, 60000)", true},
        {"constant product", "setTimeout(f, 60*1_000)", "setTimeout(f, 60000)", true},
        {"spaced product", "{ timeout: 60 * 1000 }", "{ timeout: 60000 }", true},
        {"precedence", "f(1 + 2 * 3)", "f(7)", true},
        {"not across a name", "f(a * 2 + 3)", "f(a * 5)", false},
        {"not a tighter neighbour", "f(-2 * 3)", "f(-6)", false},
        {"hex and exponent", "f(0x10, 1e3)", "f(16, 1000)", true},
        {"fractions", "f(0.5 + .25)", "f(0.75)", true},
        {"a division stays as written", "shard(2/4)", "shard(1/2)", false},
        {"bigint is not folded", "f(10n)", "f(10)", false},
        {"numbers that differ", "toHaveCount(3)", "toHaveCount(03)", false},
        // broken input
        {"half a call", "click(", "click()", false},
        {"unclosed template", "`abc", "'abc'", false},
        {"white space after an unclosed literal", "goto('/login  \n", "goto('/login", true},
        {"invalid UTF-8", "say('\xFF')", "say('\xEF\xBF\xBD')", true},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.what);
        // On failure both normal forms are printed, the quickest way to see which token differs.
        EXPECT_EQ(fillAccepting({e.accepted}).check(e.typed), e.right) << norm(e.typed) << " vs " << norm(e.accepted);
    }
}

TEST(NormTest, NormalForms)
{
    // Double quotes stay when the string holds a single quote, as in it's; otherwise strings take
    // single quotes, a template's line break becomes \n, and 1_000.50 becomes 1000.5.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  Item.Find( \"save\" ).Open();  ", "Item.Find('save').Open()"},
        {"const x = 1 ;", "const x=1"},
        {"a + +b", "a+ +b"},          // kept apart: "++" would be another token
        {"a / b / c", "a/b/c"},
        {"say(\"it's\")", "say(\"it's\")"},
        {"say('a\\nb', `c\nd`)", "say('a\\nb','c\\nd')"},
        {"await  page.click()", "await page.click()"},
        {"f(60 * 1000, 1_000.50)", "f(60000,1000.5)"},
        {"go(); /* done */ ;", "go()"},
    };
    for (const auto& [text, normalForm] : cases)
        EXPECT_EQ(norm(text), normalForm) << text;
}

TEST(NormTest, EmptyNormalFormIsNeverRight)
{
    // Accepted answers that normalise to nothing cannot make blank input, or input of only
    // semicolons and comments, count as right; a Fill with no answers accepts nothing.
    const Fill acceptsEmpty = fillAccepting({"", ";", " ", "// nothing"});
    for (const std::string typed : {"", "   ", ";;", " ; ;", "\n;\t", "/* */"})
        EXPECT_FALSE(acceptsEmpty.check(typed)) << typed;
    EXPECT_FALSE(fillAccepting({}).check("x"));
}

TEST(NormTest, CheckAcceptsAnyOfSeveralAnswersInAnyOrder)
{
    const std::vector<std::string> answers = {"expect(a).toBe(1)", "assert a == 1", "a.equals(1)"};
    std::vector<std::string> reversed(answers.rbegin(), answers.rend());
    // Both orders of the answer list must agree, so check does not depend on which answer comes
    // first.
    for (const Fill& fill : {fillAccepting(answers), fillAccepting(reversed)}) {
        EXPECT_TRUE(fill.check("expect( a ).toBe( 1 );"));
        EXPECT_TRUE(fill.check("assert   a == 1"));
        EXPECT_TRUE(fill.check("a . equals (1)"));
        EXPECT_TRUE(fill.check("a.equals(\n1\n)"));
        // Case is significant, so the upper-case name is wrong though the rest matches.
        EXPECT_FALSE(fill.check("EXPECT(a).toBe(1)"));
        EXPECT_FALSE(fill.check("expect(b).toBe(1)"));
    }
    // Line breaks in the accepted answer count like those typed.
    EXPECT_TRUE(fillAccepting({"if (x) {\n  go();\n}"}).check("if(x){go(); }"));
}

} // namespace
} // namespace quorvel
