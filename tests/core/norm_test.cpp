#include "core/course.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

Fill fillAccepting(std::vector<std::string> answers)
{
    Fill fill;
    fill.answers = std::move(answers);
    return fill;
}

struct Example {
    std::string typed;
    std::string accepted;
    std::string normalForm;
    bool right;
};

TEST(NormTest, WorkedExamples)
{
    const std::vector<Example> examples = {
        {"  Item.Find( 'save' ).Open();  ", "item.find('save').open()", "item.find('save').open()", true},
        {"assert(list).hasSize( 3 )", "assert(list).hasSize(3)", "assert(list).hassize(3)", true},
        {"type('#name', 'Ann')", "type(\"#name\",\"Ann\")", "type('#name','ann')", true},
        {"foo() ;", "foo()", "foo()", true},
        {"const x = 1 ;", "const x=1", "const x=1 ", false},
        {"const x = 1;", "const x=1", "const x=1", true},
        {"x ; y", "x;y", "x ; y", false},
        {"x;y;;", "x;y", "x;y", true},
        {"a+b", "a + b", "a+b", false},
        {"a =>\n b", "a=>b", "a=>b", true},
        {"   ;;  ", "", "", false},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.typed);
        EXPECT_EQ(norm(e.typed), e.normalForm);
        EXPECT_EQ(fillAccepting({e.accepted}).check(e.typed), e.right);
    }
}

struct Normal {
    const char* name;
    std::string text;
    std::string normalForm;
};

TEST(NormTest, NormalForms)
{
    const std::vector<Normal> cases = {
        {"only the final run of semicolons", "x; ;", "x; "},
        {"semicolons inside stay", "a;;b;", "a;;b"},
        {"white space before a removed semicolon", "x  ;", "x "},
        {"matches do not overlap", "a ( ( b", "a((b"},
        {"every set character", "f ( a , b ) { [ 1 ] . c : d = e < f > g }", "f(a,b){[1].c:d=e<f>g}"},
        {"runs fold, line breaks included", "a \t\r\n  b", "a b"},
        {"quotes made single", "say(\"hi\")", "say('hi')"},
        {"trims Unicode white space", "\xE3\x80\x80\xC2\xA0" "a\xE2\x80\xA8\xEF\xBB\xBF\xC2\x85", "a"},
        {"no-break space is \\s", "a\xC2\xA0=\xC2\xA0" "b c\xC2\xA0\xC2\xA0" "d", "a=b c d"},
        {"byte order mark is \\s", "a\xEF\xBB\xBF" "b", "a b"},
        {"line separator is \\s", "a\xE2\x80\xA8(b", "a(b"},
        {"next line is trimmed but not \\s", "a\xC2\x85=\xC2\x85" "b", "a\xC2\x85=\xC2\x85" "b"},
        {"mongolian vowel separator is no white space", "a\xE1\xA0\x8E" "b", "a\xE1\xA0\x8E" "b"},
        {"full lower-case mapping", "\xC4\xB0", "i\xCC\x87"},
        {"Greek capitals", "\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82"},
        {"letters beyond the BMP", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},
        {"invalid byte", "A\xFF" "B", "a\xEF\xBF\xBD" "b"},
        {"maximal subpart", "\xE2\x82" "A", "\xEF\xBF\xBD" "a"},
        {"one replacement per byte of a bad lead", "\xF0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate bytes", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"NUL is kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Normal& c : cases)
        EXPECT_EQ(norm(c.text), c.normalForm) << c.name;
}

TEST(NormTest, EmptyNormalFormIsNeverRight)
{
    const Fill acceptsEmpty = fillAccepting({"", ";", " "});
    for (const std::string typed : {"", "   ", ";;", " ; ;", "\n;\t"})
        EXPECT_FALSE(acceptsEmpty.check(typed)) << typed;
    EXPECT_FALSE(fillAccepting({}).check("x"));
}

TEST(NormTest, CheckAcceptsAnyOfSeveralAnswersInAnyOrder)
{
    const std::vector<std::string> answers = {"expect(a).toBe(1)", "assert a == 1", "A.equals(1)"};
    std::vector<std::string> reversed(answers.rbegin(), answers.rend());
    for (const Fill& fill : {fillAccepting(answers), fillAccepting(reversed)}) {
        EXPECT_TRUE(fill.check("EXPECT( a ).toBe( 1 );"));
        EXPECT_TRUE(fill.check("assert   a == 1"));
        EXPECT_TRUE(fill.check("a . equals (1)"));
        EXPECT_TRUE(fill.check("a.equals(\n1\n)"));
        EXPECT_FALSE(fill.check("asserta==1"));
        EXPECT_FALSE(fill.check("expect(b).toBe(1)"));
    }
    // Line breaks in the accepted answer count like those typed.
    EXPECT_TRUE(fillAccepting({"if (x) {\n  go();\n}"}).check("if(x){go(); }"));
}

} // namespace
} // namespace quorvel
