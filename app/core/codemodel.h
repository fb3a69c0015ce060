#pragma once
// A thin model of a test file, read from its syntax tree: imports, the calls with their member
// chains and arguments (a name bound by const or let stands for the expression it holds), what
// becomes of each call's result, and the blocks of the runner (tests, groups, hooks, steps).
// Internal to quorvel_core; the checks and rules work on it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::codecheck {

struct Pos {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in code points
};

struct Span {
    Pos start;
    Pos end;
    std::size_t from = 0;  // byte offsets into the code
    std::size_t to = 0;
};

struct Arg {
    enum class Kind { String, Number, Object, Function, Regex, Other };
    Kind kind = Kind::Other;
    std::string value;              // a string's content (quotes gone) or the number's text
    std::vector<std::string> keys;  // an object literal's keys, in order
    std::vector<std::string> keyValues;  // each key's value: a string's content, else its text
    std::vector<Span> keySpans;
    Span span;
};

// One step of a member chain: `page`, `.getByRole('button')`, `.not`, `.click()`.
struct Segment {
    std::string name;   // the identifier or member name; "(...)" for any other expression
    bool call = false;  // the step is called
    std::vector<Arg> args;
    std::string type;   // the type of this step's value when known ("Locator", "Page", ...)
    bool promise = false;  // the value is a promise of `type`
};

struct Call {
    // The chain root first, names bound by const/let replaced by what they hold:
    // `const f = page.getByLabel('x'); await f.fill('y')` gives page, getByLabel, fill.
    std::vector<Segment> chain;
    std::string receiverType;  // the type the last step is called on, when known
    bool promise = false;      // the call's result is a promise (per the runner's API)
    bool awaited = false;      // awaited, returned, or kept in a name that is awaited later
    bool floating = false;     // a statement of its own: the result is dropped
    bool assertion = false;    // a matcher called on expect(...)
    Span span;                 // the whole call
    Span name;                 // the called member's name
    Span statement;            // the statement the call belongs to
    int test = -1;             // index into Model::blocks of the enclosing test(...), or -1
    const std::string& method() const { return chain.back().name; }
};

struct Block {
    enum class Kind { Test, Group, Hook, Step };
    Kind kind = Kind::Test;
    Span span;
};

struct Import {
    std::string module;
    std::vector<std::string> names;
    std::vector<Span> nameSpans;
    Span span;
    Span moduleSpan;
};

// A member read or called on a value of a known type.
struct MemberUse {
    std::string type;
    std::string member;
    Span name;
    bool call = false;
    std::size_t argCount = 0;
    std::vector<Arg> args;
};

// An `expect(...)` that no matcher follows, or a matcher that is named but not called.
struct Dangling {
    Span span;
    bool matcherNotCalled = false;
    std::string matcher;
};

// A statement of the language the rules can ask about: `if`, `for`, `while`, `try`, `let`.
struct Construct {
    std::string keyword;
    Span span;
    int test = -1;  // index into Model::blocks of the enclosing test(...), or -1
};

struct Model {
    std::vector<Import> imports;
    std::vector<Construct> constructs;
    std::vector<Call> calls;
    std::vector<Block> blocks;
    std::vector<MemberUse> members;
    std::vector<Dangling> dangling;
    std::optional<Span> syntaxError;  // the first place the parser could not read
};

Model parseModel(std::string_view code);

// The position of a byte offset, counted in code points (for spans made by hand).
Pos positionOf(std::string_view code, std::size_t byte);

} // namespace quorvel::codecheck
