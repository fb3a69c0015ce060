/*
 * Parses a TypeScript draft with tree-sitter and walks the tree once to fill a Model: the calls
 * with their chains of segments, their types and whether each result is awaited, left floating or
 * kept in a name; member reads and calls on the runner's API types; test, hook, group and step
 * blocks; statement constructs and imports; expect calls left without a matcher; and the first
 * syntax error. Builder keeps a stack of name scopes, the path of ancestors, the innermost
 * statement and the enclosing test while it visits. Types and chains are worked out on demand from
 * runnerApi() and cached per node. After the walk, calls kept in a name are marked awaited when
 * that name is awaited somewhere.
 */
#include "core/codemodel.h"

#include "core/runnerapi.h"
#include "core/utf8.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

extern "C" const TSLanguage* tree_sitter_typescript();

namespace quorvel::codecheck {

Pos positionOf(std::string_view code, std::size_t byte)
{
    Pos pos;
    std::size_t i = 0;
    // A byte past the end is clamped, giving the position just past the last character.
    byte = std::min(byte, code.size());
    while (i < byte) {
        if (code[i] == '\n') {
            ++pos.line;
            pos.column = 1;
            ++i;
            continue;
        }
        i += utf8::decode(code, i).length;
        ++pos.column;
    }
    return pos;
}

namespace {

struct TreeDeleter {
    void operator()(TSTree* t) const { ts_tree_delete(t); }
};
struct ParserDeleter {
    void operator()(TSParser* p) const { ts_parser_delete(p); }
};

// A null node matches no type; the first-character test skips most strcmp calls.
bool is(TSNode n, const char* type)
{
    if (ts_node_is_null(n))
        return false;
    const char* t = ts_node_type(n);
    return t[0] == type[0] && std::strcmp(t, type) == 0;
}

// The same node types that unwrap steps through; outerParentAt uses this to see past them.
bool isWrapper(TSNode n)
{
    return is(n, "parenthesized_expression") || is(n, "non_null_expression") || is(n, "as_expression")
           || is(n, "satisfies_expression");
}

// Field ids by name, looked up once: the library compares every field name on each lookup.
TSFieldId fieldId(std::string_view name)
{
    // Built on the first call from the TypeScript grammar's own table, whose ids run from 1 to the
    // field count; an unknown name maps to 0, which field turns into a null node.
    static const std::unordered_map<std::string_view, TSFieldId> ids = [] {
        std::unordered_map<std::string_view, TSFieldId> out;
        const TSLanguage* language = tree_sitter_typescript();
        const std::uint32_t count = ts_language_field_count(language);
        for (std::uint32_t id = 1; id <= count; ++id)
            if (const char* name = ts_language_field_name_for_id(language, static_cast<TSFieldId>(id)))
                out.emplace(name, static_cast<TSFieldId>(id));
        return out;
    }();
    const auto it = ids.find(name);
    return it == ids.end() ? 0 : it->second;
}

TSNode field(TSNode n, const char* name)
{
    // Null in gives null out, so lookups can be chained without checks: field(field(n, "a"), "b")
    // is null if either step is missing.
    if (ts_node_is_null(n))
        return n;
    const TSFieldId id = fieldId(name);
    return id ? ts_node_child_by_field_id(n, id) : TSNode{};
}

// The innermost place the parser gave up: a missing token, or the deepest error node.
TSNode firstError(TSNode node)
{
    // Goes down through the first child holding an error, a missing token or an ERROR node until
    // no child does; a missing token ends the descent at once.
    for (;;) {
        if (ts_node_is_missing(node))
            return node;
        bool deeper = false;
        const std::uint32_t n = ts_node_child_count(node);
        for (std::uint32_t i = 0; i < n && !deeper; ++i) {
            TSNode child = ts_node_child(node, i);
            if (ts_node_has_error(child) || ts_node_is_missing(child) || is(child, "ERROR")) {
                node = child;
                deeper = true;
            }
        }
        if (!deeper)
            return node;
    }
}

// The value of a type step: one of the runner's types, possibly inside a promise.
struct TypeRef {
    // An empty name means unknown, and most lookups on an unknown value give unknown again.
    std::string name;
    // Set for a call whose result is a promise; await clears it, and members of a promise are
    // unknown.
    bool promise = false;
};

struct Binding {
    TSNode init{};  // what a const/let holds (null node when nothing known)
    // The declared value's type, worked out when the name is bound.
    TypeRef type;
};

// Wrappers that don't change a value: parentheses, `x!`, `x as T`, `x satisfies T`.
TSNode unwrap(TSNode n)
{
    // Stops at a wrapper with no named child.
    while (is(n, "parenthesized_expression") || is(n, "non_null_expression") || is(n, "as_expression")
           || is(n, "satisfies_expression")) {
        TSNode inner = ts_node_named_child(n, 0);
        if (ts_node_is_null(inner))
            break;
        n = inner;
    }
    return n;
}

class Builder {
public:
    Builder(std::string_view code, Model& model) : code_(code), model_(model), api_(runnerApi())
    {
        // Lines of ASCII only, where a column is the byte offset in the line plus one.
        bool ascii = true;
        for (const char c : code_) {
            if (c == '\n') {
                asciiLines_.push_back(ascii);
                ascii = true;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
            }
        }
        // The last line, after the final '\n' or the only line, gets its flag here, so there is
        // one flag per line.
        asciiLines_.push_back(ascii);
    }

    void run(TSNode root)
    {
        // The outermost scope holds top-level names and import aliases and lasts the whole walk.
        scopes_.emplace_back();
        visit(root);
        // A result kept in a name counts as awaited when that name is awaited somewhere.
        for (auto& [index, name] : keptIn_)
            if (awaitedNames_.count(name))
                model_.calls[index].awaited = true;
    }

private:
    std::string_view text(TSNode n) const
    {
        // Tree-sitter offsets are bytes into code_.
        const std::uint32_t from = ts_node_start_byte(n), to = ts_node_end_byte(n);
        return code_.substr(from, to - from);
    }

    // Tree-sitter's point column counts bytes, which equals the code-point count only on an ASCII
    // line; otherwise the code points from the line start (byte - point.column) up to byte are
    // counted. Example: on the line "éx", x has byte column 2 and gets column 2, not 3.
    Pos pos(std::uint32_t byte, TSPoint point) const
    {
        Pos p;
        p.line = static_cast<int>(point.row) + 1;
        if (point.row < asciiLines_.size() && asciiLines_[point.row]) {
            p.column = static_cast<int>(point.column) + 1;
            return p;
        }
        const std::size_t lineStart = byte - point.column;
        int col = 1;
        for (std::size_t i = lineStart; i < byte && i < code_.size();) {
            const auto c = static_cast<unsigned char>(code_[i]);
            i += c < 0x80 ? 1 : utf8::decode(code_, i).length;
            ++col;
        }
        p.column = col;
        return p;
    }

    Span span(TSNode n) const
    {
        Span s;
        s.from = ts_node_start_byte(n);
        s.to = ts_node_end_byte(n);
        s.start = pos(static_cast<std::uint32_t>(s.from), ts_node_start_point(n));
        s.end = pos(static_cast<std::uint32_t>(s.to), ts_node_end_point(n));
        return s;
    }

    // Innermost scope first, so an inner name hides an outer one; nullptr means the walk has not
    // bound the name so far, and it may be one of the runner's globals.
    const Binding* lookup(std::string_view name) const
    {
        const std::string key(name);
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            const auto found = it->find(key);
            if (found != it->end())
                return &found->second;
        }
        return nullptr;
    }

    // ---- types

    TypeRef globalType(std::string_view name) const
    {
        // A global without a declared type gives unknown; its call signatures are looked up
        // separately.
        const auto it = api_.values.find(name);
        if (it != api_.values.end() && !it->second.type.empty())
            return {it->second.type, false};
        return {};
    }

    static const ApiSignature* pick(const std::vector<ApiSignature>& sigs, std::size_t argc)
    {
        // The first signature whose arity range fits argc wins; when none fits, the first one
        // still gives a result, so a wrong argument count keeps the return type. Null only for an
        // empty list.
        for (const auto& s : sigs)
            if (argc >= s.minArgs() && argc <= s.maxArgs())
                return &s;
        return sigs.empty() ? nullptr : &sigs.front();
    }

    static std::size_t argCount(TSNode call)
    {
        // Counts the named children of the arguments node, 0 when there is no argument list.
        TSNode args = field(call, "arguments");
        return is(args, "arguments") ? ts_node_named_child_count(args) : 0;
    }

    // The assertions type expect(actual) gives for an actual of type `t`.
    static std::string assertionsFor(const TypeRef& t)
    {
        if (t.promise)
            return "ValueAssertions";
        if (t.name == "Locator")
            return "LocatorAssertions";
        if (t.name == "Page")
            return "PageAssertions";
        if (t.name.empty())
            return "*Assertions";  // unknown: any of the three
        return "ValueAssertions";
    }

    // The type of an expression, worked out once per node (in the scope where it is first met).
    TypeRef typeOf(TSNode n, int depth = 0) const
    {
        // Unwrapping first means `(x as T)` and `x` share one cache entry, that of the inner node.
        n = unwrap(n);
        // Past 16 nested steps the type is unknown, and that answer is not cached.
        if (depth > 16 || ts_node_is_null(n))
            return {};
        const auto cached = types_.find(n.id);
        if (cached != types_.end())
            return cached->second;
        TypeRef t = typeOfUncached(n, depth);
        types_.emplace(n.id, t);
        return t;
    }

    TypeRef typeOfUncached(TSNode n, int depth) const
    {
        // A local binding wins over a runner global of the same name, even when its own type is
        // unknown.
        if (is(n, "identifier")) {
            if (const Binding* b = lookup(text(n)))
                return b->type;
            return globalType(text(n));
        }
        if (is(n, "await_expression")) {
            TypeRef t = typeOf(ts_node_named_child(n, 0), depth + 1);
            // Awaiting gives the same type without the promise.
            t.promise = false;
            return t;
        }
        if (is(n, "member_expression")) {
            const TypeRef obj = typeOf(field(n, "object"), depth + 1);
            return memberType(obj, text(field(n, "property")));
        }
        if (is(n, "call_expression")) {
            TSNode fn = unwrap(field(n, "function"));
            const std::size_t argc = argCount(n);
            if (is(fn, "member_expression")) {
                const TypeRef obj = typeOf(field(fn, "object"), depth + 1);
                const std::string_view name = text(field(fn, "property"));
                // Calling a member of a promise or of an unknown value gives unknown.
                if (obj.promise || obj.name.empty())
                    return {};
                // With expect's actual of unknown type the assertions type is ambiguous; the first
                // of the three types that has a method of this name decides.
                if (obj.name == "*Assertions") {
                    for (const char* t : {"LocatorAssertions", "PageAssertions", "ValueAssertions"})
                        if (const ApiMember* m = api_.member(t, name); m && m->method)
                            if (const ApiSignature* s = pick(m->signatures, argc))
                                return {s->returns, s->promise};
                    return {};
                }
                const ApiMember* m = api_.member(obj.name, name);
                if (!m)
                    return {};
                if (m->method) {
                    if (const ApiSignature* s = pick(m->signatures, argc))
                        return {s->returns, s->promise};
                    return {};
                }
                // A property that is called: `expect.soft(x)`, `test.only(...)`.
            }
            // Reached for plain callees and for called properties: the callee's own type decides.
            const TypeRef callee = typeOf(fn, depth + 1);
            // For expect(actual) the result depends on the actual's type through assertionsFor,
            // not on any signature.
            if (callee.name == "Expect" || callee.name == "ExpectFn") {
                TSNode args = field(n, "arguments");
                TSNode actual = ts_node_named_child(args, 0);
                return {assertionsFor(typeOf(actual, depth + 1)), false};
            }
            // A value whose type is itself callable: one of that type's call signatures is picked
            // by argument count.
            if (const ApiType* t = api_.type(callee.name); t && !callee.promise) {
                if (const ApiSignature* s = pick(t->calls, argc))
                    return {s->returns, s->promise};
                return {};
            }
            // An unbound identifier without a typed global entry can still be a runner function
            // with call signatures.
            if (is(fn, "identifier") && !lookup(text(fn))) {
                const auto it = api_.values.find(text(fn));
                if (it != api_.values.end())
                    if (const ApiSignature* s = pick(it->second.calls, argc))
                        return {s->returns, s->promise};
            }
            return {};
        }
        return {};
    }

    TypeRef memberType(const TypeRef& obj, std::string_view name) const
    {
        if (obj.promise || obj.name.empty())
            return {};
        if (obj.name == "*Assertions")
            return name == "not" ? obj : TypeRef{};
        const ApiMember* m = api_.member(obj.name, name);
        // Methods have no value type here; their results come only through the call branch of
        // typeOfUncached.
        if (!m || m->method)
            return {};
        return {m->type, false};
    }

    // ---- chains

    Arg argOf(TSNode a) const
    {
        Arg arg;
        // The span is taken before unwrapping, so it covers parentheses and `as` casts around the
        // argument.
        arg.span = span(a);
        a = unwrap(a);
        if (is(a, "string")) {
            arg.kind = Arg::Kind::String;
            const std::string_view t = text(a);
            // Quotes are cut by position only; escapes inside stay as written.
            arg.value = std::string(t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
        } else if (is(a, "template_string")) {
            bool plain = true;
            for (std::uint32_t i = 0; i < ts_node_named_child_count(a); ++i)
                if (is(ts_node_named_child(a, i), "template_substitution"))
                    plain = false;
            const std::string_view t = text(a);
            // A template with a substitution is not a constant string: its kind is Other, though
            // value still holds the text between the backticks.
            arg.kind = plain ? Arg::Kind::String : Arg::Kind::Other;
            arg.value = std::string(t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
        } else if (is(a, "number")) {
            arg.kind = Arg::Kind::Number;
            arg.value = std::string(text(a));
        } else if (is(a, "object")) {
            arg.kind = Arg::Kind::Object;
            for (std::uint32_t i = 0; i < ts_node_named_child_count(a); ++i) {
                TSNode member = ts_node_named_child(a, i);
                TSNode key;
                // Only `key: value` pairs and shorthand `{ name }` are read; anything else is
                // skipped, so keys, keyValues and keySpans stay the same length.
                if (is(member, "pair"))
                    key = field(member, "key");
                else if (is(member, "shorthand_property_identifier"))
                    key = member;
                else
                    continue;
                std::string k(text(key));
                if (is(key, "string") && k.size() >= 2)
                    k = k.substr(1, k.size() - 2);
                // For a shorthand property the value is the name itself.
                TSNode value = is(member, "pair") ? unwrap(field(member, "value")) : member;
                std::string v(text(value));
                if ((is(value, "string") || is(value, "template_string")) && v.size() >= 2)
                    v = v.substr(1, v.size() - 2);
                arg.keyValues.push_back(std::move(v));
                arg.keys.push_back(std::move(k));
                arg.keySpans.push_back(span(key));
            }
        } else if (is(a, "regex")) {
            arg.kind = Arg::Kind::Regex;
            // The value keeps the slashes and flags, e.g. "/row/i".
            arg.value = std::string(text(a));
        } else if (is(a, "arrow_function") || is(a, "function_expression") || is(a, "function")) {
            arg.kind = Arg::Kind::Function;
        } else {
            // Anything else keeps its source text under Arg's default kind.
            arg.value = std::string(text(a));
        }
        return arg;
    }

    std::vector<Arg> argsOf(TSNode call) const
    {
        std::vector<Arg> out;
        TSNode args = field(call, "arguments");
        if (!is(args, "arguments"))
            return out;
        for (std::uint32_t i = 0; i < ts_node_named_child_count(args); ++i) {
            TSNode a = ts_node_named_child(args, i);
            // Comments are named nodes in the tree; dropping them keeps argument positions in line
            // with the call's real arguments.
            if (!is(a, "comment"))
                out.push_back(argOf(a));
        }
        return out;
    }

    // Appends the chain of an expression; worked out once per node.
    void chainOf(TSNode n, std::vector<Segment>& out, int depth) const
    {
        // As in typeOf, the cache key is the unwrapped node and nothing is appended past depth 16.
        n = unwrap(n);
        if (depth > 16 || ts_node_is_null(n))
            return;
        const auto cached = chains_.find(n.id);
        if (cached != chains_.end()) {
            out.insert(out.end(), cached->second.begin(), cached->second.end());
            return;
        }
        const std::size_t start = out.size();
        chainOfUncached(n, out, depth);
        // The cached copy is only what this node appended, not what out held before.
        chains_.emplace(n.id, std::vector<Segment>(out.begin() + static_cast<std::ptrdiff_t>(start), out.end()));
    }

    void chainOfUncached(TSNode n, std::vector<Segment>& out, int depth) const
    {
        if (is(n, "await_expression")) {
            chainOf(ts_node_named_child(n, 0), out, depth + 1);
            // The awaited result's last segment is no longer a promise.
            if (!out.empty())
                out.back().promise = false;
            return;
        }
        if (is(n, "identifier")) {
            const Binding* b = lookup(text(n));
            // A name with a known initializer is replaced by that initializer's chain: after
            // `const row = page.getByRole('row')`, `row.click()` reads page, getByRole, click.
            if (b && !ts_node_is_null(b->init)) {
                chainOf(b->init, out, depth + 1);
                if (!out.empty())
                    return;
            }
            Segment s;
            s.name = std::string(text(n));
            const TypeRef t = typeOf(n);
            s.type = t.name;
            s.promise = t.promise;
            out.push_back(std::move(s));
            return;
        }
        if (is(n, "member_expression")) {
            chainOf(field(n, "object"), out, depth + 1);
            Segment s;
            s.name = std::string(text(field(n, "property")));
            const TypeRef t = typeOf(n);
            s.type = t.name;
            s.promise = t.promise;
            out.push_back(std::move(s));
            return;
        }
        if (is(n, "call_expression")) {
            // An assertion's subject leads its chain: expect(page.getByRole('row')).toHaveCount(2)
            // reads page, getByRole, expect, toHaveCount.
            const TypeRef callee = typeOf(field(n, "function"));
            if (callee.name == "Expect" || callee.name == "ExpectFn") {
                TSNode actual = ts_node_named_child(field(n, "arguments"), 0);
                if (!ts_node_is_null(actual))
                    chainOf(actual, out, depth + 1);
            }
            // The callee's chain ends with the segment naming the function (getByRole in
            // page.getByRole); the call is folded into that segment below.
            chainOf(field(n, "function"), out, depth + 1);
            // A callee that yields nothing, or one that is already a call as in f()(), gets a
            // "(...)" segment to carry this call; test.each(rows)('t', body) reads test, each,
            // (...).
            if (out.empty() || out.back().call)
                out.push_back(Segment{"(...)", false, {}, {}, false});
            Segment& s = out.back();
            s.call = true;
            s.args = argsOf(n);
            const TypeRef t = typeOf(n);
            s.type = t.name;
            s.promise = t.promise;
            return;
        }
        if (is(n, "this")) {
            out.push_back(Segment{"this", false, {}, {}, false});
            return;
        }
        // Literals and any other expression stand as a single "(...)" segment.
        out.push_back(Segment{"(...)", false, {}, {}, false});
    }

    // ---- the walk

    void bindPattern(TSNode pattern, TSNode init, const TypeRef& type)
    {
        // A plain name keeps its initializer and type, so chainOf and typeOf can follow it.
        if (is(pattern, "identifier")) {
            scopes_.back()[std::string(text(pattern))] = Binding{init, type};
            return;
        }
        // Destructuring binds names whose values we don't follow.
        for (std::uint32_t i = 0; i < ts_node_named_child_count(pattern); ++i) {
            TSNode c = ts_node_named_child(pattern, i);
            if (is(c, "shorthand_property_identifier_pattern"))
                scopes_.back()[std::string(text(c))] = Binding{};
            else if (is(c, "pair_pattern"))
                bindPattern(field(c, "value"), TSNode{}, {});
            else if (is(c, "identifier"))
                scopes_.back()[std::string(text(c))] = Binding{};
            else
                bindPattern(c, TSNode{}, {});
        }
    }

    // The fixtures a test body takes: `async ({ page, api }) => ...`.
    void bindFixtures(TSNode fn)
    {
        TSNode params = field(fn, "parameters");
        // No parameter list means a bare `x => ...`, whose parameter is bound with unknown type.
        if (ts_node_is_null(params)) {
            TSNode single = field(fn, "parameter");
            if (is(single, "identifier"))
                scopes_.back()[std::string(text(single))] = Binding{};
            return;
        }
        bool first = true;
        for (std::uint32_t i = 0; i < ts_node_named_child_count(params); ++i) {
            TSNode p = ts_node_named_child(params, i);
            TSNode pattern = field(p, "pattern");
            if (ts_node_is_null(pattern))
                continue;
            // Only the first parameter of a test, hook or fixture body destructures fixtures; each
            // name gets the type BuiltInFixtures gives that member, unknown if it has none. Later
            // parameters are bound with unknown type.
            if (first && is(pattern, "object_pattern") && fixtureBody_) {
                for (std::uint32_t j = 0; j < ts_node_named_child_count(pattern); ++j) {
                    TSNode c = ts_node_named_child(pattern, j);
                    if (is(c, "shorthand_property_identifier_pattern")) {
                        const std::string name(text(c));
                        scopes_.back()[name] = Binding{TSNode{}, memberType({"BuiltInFixtures", false}, name)};
                    } else if (is(c, "pair_pattern")) {
                        TSNode key = field(c, "key");
                        TSNode value = field(c, "value");
                        // `{ page: p }` binds p with the page fixture's type; a pair whose value
                        // is not a plain name binds nothing.
                        if (is(value, "identifier"))
                            scopes_.back()[std::string(text(value))] =
                                Binding{TSNode{}, memberType({"BuiltInFixtures", false}, text(key))};
                    } else {
                        bindPattern(c, TSNode{}, {});
                    }
                }
            } else {
                bindPattern(pattern, TSNode{}, {});
            }
            first = false;
        }
    }

    void visitChildren(TSNode n)
    {
        TSTreeCursor cursor = ts_tree_cursor_new(n);
        // Only named children are walked; keywords and punctuation carry nothing to record.
        if (ts_tree_cursor_goto_first_child(&cursor)) {
            do {
                TSNode child = ts_tree_cursor_current_node(&cursor);
                if (ts_node_is_named(child))
                    visit(child);
            } while (ts_tree_cursor_goto_next_sibling(&cursor));
        }
        ts_tree_cursor_delete(&cursor);
    }

    // The nearest ancestor of path_[at] that is not a wrapper; `at` becomes its index.
    TSNode outerParentAt(std::size_t& at) const
    {
        // Example: in `await (f())` the path above f() holds await_expression, then
        // parenthesized_expression; stepping up skips the parentheses and returns the await, with
        // at set to its index.
        while (at > 0) {
            --at;
            if (!isWrapper(path_[at]))
                return path_[at];
        }
        return TSNode{};
    }

    static bool isStatement(TSNode n)
    {
        const char* t = ts_node_type(n);
        const std::size_t len = std::strlen(t);
        // Any node type ending in "_statement", plus the two declaration kinds, counts as a
        // statement.
        return (len > 10 && std::strcmp(t + len - 10, "_statement") == 0) || std::strcmp(t, "lexical_declaration") == 0
               || std::strcmp(t, "variable_declaration") == 0;
    }

    // Code nested deeper than this is not read further (it keeps the walk's stack bounded).
    static constexpr std::size_t kMaxDepth = 400;

    void visit(TSNode n)
    {
        // Past kMaxDepth the node and all beneath it are skipped: nothing is recorded from them.
        if (ts_node_is_null(n) || path_.size() >= kMaxDepth)
            return;
        // path_ mirrors the recursion, so visitCall and visitNode can look at ancestors.
        path_.push_back(n);
        visitInPath(n);
        path_.pop_back();
    }

    void visitInPath(TSNode n)
    {
        if (isStatement(n) && !is(n, "statement_block")) {
            // Saving and restoring gives each call its innermost enclosing statement, and the
            // outer one back once a nested statement ends.
            const Span saved = statement_;
            statement_ = span(n);
            visitStatement(n);
            statement_ = saved;
            return;
        }
        visitNode(n);
    }

    void visitStatement(TSNode n)
    {
        static const std::pair<const char*, const char*> keywords[] = {
            {"if_statement", "if"}, {"for_statement", "for"}, {"for_in_statement", "for"}, {"while_statement", "while"},
            {"do_statement", "while"}, {"try_statement", "try"}, {"switch_statement", "switch"}};
        // do ... while is recorded as "while"; each construct carries the enclosing test's block
        // index, -1 outside any test.
        for (const auto& [type, keyword] : keywords)
            if (is(n, type))
                model_.constructs.push_back({keyword, span(n), currentTest_});
        // `let` is told apart from `const` by the declaration's first token.
        if (is(n, "lexical_declaration") && ts_node_child_count(n) > 0 && text(ts_node_child(n, 0)) == "let")
            model_.constructs.push_back({"let", span(n), currentTest_});
        if (is(n, "import_statement")) {
            Import imp;
            imp.span = span(n);
            TSNode source = field(n, "source");
            if (!ts_node_is_null(source)) {
                const std::string_view s = text(source);
                imp.module = std::string(s.size() >= 2 ? s.substr(1, s.size() - 2) : s);
                imp.moduleSpan = span(source);
            }
            collectImportNames(n, imp);
            model_.imports.push_back(std::move(imp));
            // The import is not walked further, so its names are never recorded as calls or member
            // uses.
            return;
        }
        if (is(n, "lexical_declaration") || is(n, "variable_declaration")) {
            for (std::uint32_t i = 0; i < ts_node_named_child_count(n); ++i) {
                TSNode d = ts_node_named_child(n, i);
                if (!is(d, "variable_declarator"))
                    continue;
                TSNode value = field(d, "value");
                if (!ts_node_is_null(value)) {
                    // The declarator goes on the path by hand so that visitCall sees it as the
                    // initializer's parent and notes which name keeps the result.
                    path_.push_back(d);
                    visit(value);
                    path_.pop_back();
                }
                TSNode name = field(d, "name");
                // The name is bound after its initializer is walked, so `const page = page.x()`
                // reads the outer page inside the initializer. Only a plain name keeps the
                // initializer node for chain following.
                bindPattern(name, is(name, "identifier") ? value : TSNode{}, ts_node_is_null(value) ? TypeRef{} : typeOf(value));
            }
            return;
        }
        if (is(n, "expression_statement")) {
            // Only a whole expression statement can leave an expect without a matcher.
            checkDangling(ts_node_named_child(n, 0));
        }
        visitNode(n);
    }

    void collectImportNames(TSNode n, Import& imp)
    {
        for (std::uint32_t i = 0; i < ts_node_named_child_count(n); ++i) {
            TSNode c = ts_node_named_child(n, i);
            if (is(c, "import_specifier")) {
                TSNode name = field(c, "name");
                imp.names.emplace_back(text(name));
                imp.nameSpans.push_back(span(name));
                TSNode alias = field(c, "alias");
                // An alias of a name from a module starting with "quorvel" gets that name's global
                // type in the outermost scope; without an alias the name already resolves through
                // globalType.
                if (!ts_node_is_null(alias) && imp.module.rfind("quorvel", 0) == 0)
                    scopes_.front()[std::string(text(alias))] = Binding{TSNode{}, globalType(text(name))};
            } else if (is(c, "import_clause") || is(c, "named_imports")) {
                collectImportNames(c, imp);
            }
        }
    }

    // `expect(x);` or `expect(x).toBeVisible;`: no matcher called.
    void checkDangling(TSNode e)
    {
        e = unwrap(e);
        // One await is looked through, so `await expect(x);` is caught as well.
        if (is(e, "await_expression"))
            e = unwrap(ts_node_named_child(e, 0));
        const auto isExpectCall = [this](TSNode c) {
            if (!is(c, "call_expression"))
                return false;
            const TypeRef t = typeOf(field(c, "function"));
            return t.name == "Expect" || t.name == "ExpectFn";
        };
        if (isExpectCall(e)) {
            // An expect call on its own read no property, so the flag is false and the name empty.
            model_.dangling.push_back({span(e), false, {}});
            return;
        }
        if (is(e, "member_expression")) {
            TSNode obj = unwrap(field(e, "object"));
            // Goes to the start of the member chain, so `expect(x).not.toBeVisible;` is found too.
            while (is(obj, "member_expression"))
                obj = unwrap(field(obj, "object"));
            if (isExpectCall(obj)) {
                const std::string_view prop = text(field(e, "property"));
                // The flag is set unless the last property is not or soft; the property name is
                // kept with it.
                model_.dangling.push_back({span(e), prop != "not" && prop != "soft", std::string(prop)});
            }
        }
    }

    static Block::Kind blockKind(const std::vector<Segment>& chain)
    {
        // The last segment's name decides, and anything not listed, a plain `test(...)` included,
        // is a test; the chain must not be empty, which visitCall ensures.
        const std::string& last = chain.back().name;
        if (last == "group" || last == "describe")
            return Block::Kind::Group;
        if (last == "beforeEach" || last == "afterEach" || last == "beforeAll" || last == "afterAll")
            return Block::Kind::Hook;
        if (last == "step")
            return Block::Kind::Step;
        return Block::Kind::Test;
    }

    void visitCall(TSNode n)
    {
        Call call;
        chainOf(n, call.chain, 0);
        // An empty chain would break the chain.back() reads below and in blockKind.
        if (call.chain.empty())
            call.chain.push_back(Segment{"(...)", true, {}, {}, false});
        const TypeRef t = typeOf(n);
        call.promise = t.promise;
        call.span = span(n);
        call.statement = statement_;
        call.test = currentTest_;
        TSNode fn = unwrap(field(n, "function"));
        if (is(fn, "member_expression")) {
            call.name = span(field(fn, "property"));
            call.receiverType = typeOf(field(fn, "object")).name;
            // Any receiver type ending in "Assertions", the ambiguous "*Assertions" included,
            // makes this an assertion call.
            if (call.receiverType.size() > 10 && call.receiverType.compare(call.receiverType.size() - 10, 10, "Assertions") == 0)
                call.assertion = true;
        } else {
            call.name = span(fn);
        }
        // What becomes of the result.
        std::size_t at = path_.size() - 1;
        TSNode parent = outerParentAt(at);
        // A concise arrow body returns its value, so `() => page.click()` counts as awaited, like
        // return.
        if (is(parent, "await_expression") || is(parent, "return_statement") || is(parent, "arrow_function")) {
            call.awaited = true;
        } else if (is(parent, "expression_statement")) {
            // The result is dropped: `page.click();` without await.
            call.floating = true;
        } else if (is(parent, "variable_declarator")) {
            TSNode name = field(parent, "name");
            // Results kept in a destructuring pattern are not followed.
            if (is(name, "identifier"))
                keptIn_.emplace_back(model_.calls.size(), std::string(text(name)));
        } else if (is(parent, "array") || is(parent, "arguments")) {
            // Promise.all([...]) awaited, or a promise handed to a call that is awaited.
            TSNode holder = is(parent, "array") ? outerParentAt(at) : parent;
            // Example: in `await Promise.all([a(), b()])`, a()'s parent is the array, the holder
            // its arguments node, one step up the Promise.all call, and that call's parent await
            // marks a() awaited.
            if (is(holder, "arguments") && at > 0)
                holder = path_[--at];
            if (is(holder, "call_expression")) {
                TSNode up = outerParentAt(at);
                call.awaited = is(up, "await_expression") || is(up, "return_statement") || is(up, "arrow_function");
            }
        }
        const std::size_t index = model_.calls.size();
        model_.calls.push_back(std::move(call));
        // recordMemberUse reads model_.calls.back(), so it must run right after the push.
        recordMemberUse(n, fn);

        // The runner's blocks: their bodies get a scope of their own and the fixtures.
        const std::vector<Segment>& chain = model_.calls[index].chain;
        // chain refers into model_.calls, which grows while children are visited, so it is read
        // only before visitChildren below. root is the callee's leftmost name: test in
        // test.describe.only(...).
        TSNode root = fn;
        while (is(root, "member_expression") || is(root, "call_expression"))
            root = unwrap(field(root, is(root, "member_expression") ? "object" : "function"));
        // A block is any call rooted at a TestApi value, except a chain ending in extend.
        const bool runnerBlock = typeOf(root).name == "TestApi"
                                 && (chain.size() == 1 || chain.back().name != "extend");
        bool isTestApiCall = runnerBlock;
        // test.each(rows)('title', body): the outer call is the test.
        if (runnerBlock && chain.size() >= 2 && chain[chain.size() - 2].name == "each")
            isTestApiCall = true;
        if (isTestApiCall) {
            Block block;
            // test.each(rows)('title', body) reads test, each, (...), so each as the
            // second-to-last segment makes the outer call a test.
            block.kind = chain.size() >= 2 && chain[chain.size() - 2].name == "each" ? Block::Kind::Test : blockKind(chain);
            if (chain.size() >= 2 && (chain.back().name == "only" || chain.back().name == "skip" || chain.back().name == "fixme"))
                block.kind = Block::Kind::Test;
            // These calls make no block; their arguments are walked with the current test and
            // fixture state, and the inner test.each(rows) lands here.
            if (chain.back().name == "use" || chain.back().name == "setTimeout" || chain.back().name == "each") {
                visitChildren(n);
                return;
            }
            block.span = model_.calls[index].span;
            const int blockIndex = static_cast<int>(model_.blocks.size());
            model_.blocks.push_back(block);
            const int savedTest = currentTest_;
            const bool savedFixture = fixtureBody_;
            // Only a test changes the current test index, so calls in steps and groups keep the
            // enclosing one; tests and hooks have their callback take fixtures, groups and steps
            // do not.
            if (block.kind == Block::Kind::Test)
                currentTest_ = blockIndex;
            fixtureBody_ = block.kind == Block::Kind::Test || block.kind == Block::Kind::Hook;
            visitChildren(n);
            currentTest_ = savedTest;
            fixtureBody_ = savedFixture;
            return;
        }
        // test.extend({ name: async ({ page, api }, use) => ... }): fixture bodies take fixtures too.
        const bool savedFixture = fixtureBody_;
        // Other calls' callbacks take no fixtures, except the functions inside test.extend(...)'s
        // argument: the flag stays set through the object literal until a function's body, which
        // clears it for itself.
        fixtureBody_ = typeOf(root).name == "TestApi" && chain.back().name == "extend";
        visitChildren(n);
        fixtureBody_ = savedFixture;
    }

    void recordMemberUse(TSNode call, TSNode fn)
    {
        MemberUse use;
        use.call = true;
        use.argCount = argCount(call);
        // These are the arguments of the segment this call was folded into.
        use.args = model_.calls.back().chain.back().args;
        if (is(fn, "member_expression")) {
            const TypeRef obj = typeOf(field(fn, "object"));
            // Members of an unknown or promised value are not recorded.
            if (obj.promise || obj.name.empty())
                return;
            use.type = obj.name;
            use.member = std::string(text(field(fn, "property")));
            use.name = span(field(fn, "property"));
        } else {
            const TypeRef callee = typeOf(fn);
            // A bare call of an unbound runner function with call signatures is recorded as that
            // member under the type "()"; a call of a value of callable type as member "()" of
            // that type. Calls of expect are recorded as neither.
            if (callee.name.empty() && is(fn, "identifier") && !lookup(text(fn))
                && api_.values.count(std::string(text(fn))) && !api_.values.at(std::string(text(fn))).calls.empty()) {
                use.type = "()";
                use.member = std::string(text(fn));
            } else if (!callee.name.empty() && !callee.promise && callee.name != "Expect" && callee.name != "ExpectFn") {
                use.type = callee.name;
                use.member = "()";
            } else {
                return;
            }
            use.name = span(fn);
        }
        model_.members.push_back(std::move(use));
    }

    void visitNode(TSNode n)
    {
        if (is(n, "call_expression")) {
            visitCall(n);
            return;
        }
        if (is(n, "member_expression")) {
            // A member read that is not called: `page.keyboard`, `expect(x).not`.
            TSNode parent = path_.size() >= 2 ? path_[path_.size() - 2] : TSNode{};
            // A member that is the callee of its parent call is recorded by recordMemberUse; only
            // reads are recorded here.
            const bool called = is(parent, "call_expression") && ts_node_eq(field(parent, "function"), n);
            if (!called) {
                const TypeRef obj = typeOf(field(n, "object"));
                if (!obj.promise && !obj.name.empty()) {
                    MemberUse use;
                    use.type = obj.name;
                    use.member = std::string(text(field(n, "property")));
                    use.name = span(field(n, "property"));
                    model_.members.push_back(std::move(use));
                }
            }
            visitChildren(n);
            return;
        }
        if (is(n, "await_expression")) {
            // `await name` marks the name; `await f(x, [y, z])` marks the names handed to the
            // call, as in Promise.all.
            TSNode inner = unwrap(ts_node_named_child(n, 0));
            if (is(inner, "identifier"))
                awaitedNames_.insert(std::string(text(inner)));
            else if (is(inner, "call_expression"))
                markAwaitedArgs(inner);
            visitChildren(n);
            return;
        }
        if (is(n, "arrow_function") || is(n, "function_expression") || is(n, "function_declaration")
            || is(n, "function") || is(n, "method_definition") || is(n, "generator_function_declaration")) {
            // A declared function's name goes into the enclosing scope, with unknown type, before
            // its own scope opens.
            if (is(n, "function_declaration")) {
                TSNode name = field(n, "name");
                if (is(name, "identifier"))
                    scopes_.back()[std::string(text(name))] = Binding{};
            }
            scopes_.emplace_back();
            bindFixtures(n);
            const bool savedFixture = fixtureBody_;
            // Functions nested in a fixture body take no fixtures themselves.
            fixtureBody_ = false;
            TSNode body = field(n, "body");
            // A block body is walked in the function's own scope, so parameters and top-level body
            // names share one scope.
            if (is(body, "statement_block"))
                visitChildren(body);
            else
                visit(body);
            fixtureBody_ = savedFixture;
            scopes_.pop_back();
            return;
        }
        if (is(n, "statement_block") || is(n, "for_statement") || is(n, "for_in_statement")
            || is(n, "class_body")) {
            scopes_.emplace_back();
            // The loop's left side is bound in the loop's scope; for_statement's own declaration
            // reaches this scope as a child statement.
            if (is(n, "for_in_statement"))
                bindPattern(field(n, "left"), TSNode{}, {});
            visitChildren(n);
            scopes_.pop_back();
            return;
        }
        visitChildren(n);
    }

    // Promise.all([a, b]) awaited: the names in it are awaited.
    void markAwaitedArgs(TSNode call)
    {
        // Only identifiers directly among the arguments or one array deep are marked; `await
        // Promise.all(list.map(f))` marks nothing.
        TSNode args = field(call, "arguments");
        for (std::uint32_t i = 0; i < ts_node_named_child_count(args); ++i) {
            TSNode a = unwrap(ts_node_named_child(args, i));
            if (is(a, "identifier"))
                awaitedNames_.insert(std::string(text(a)));
            else if (is(a, "array"))
                for (std::uint32_t j = 0; j < ts_node_named_child_count(a); ++j) {
                    TSNode e = unwrap(ts_node_named_child(a, j));
                    if (is(e, "identifier"))
                        awaitedNames_.insert(std::string(text(e)));
                }
        }
    }

    std::string_view code_;
    Model& model_;
    const RunnerApi& api_;
    // Innermost scope last; names are looked up from the back.
    std::vector<std::unordered_map<std::string, Binding>> scopes_;
    // Index into model_.calls and the name keeping that call's result, settled in run.
    std::vector<std::pair<std::size_t, std::string>> keptIn_;
    // Names seen under await anywhere in the draft, whatever their scope.
    std::set<std::string> awaitedNames_;
    std::vector<bool> asciiLines_;
    std::vector<TSNode> path_;  // the node being visited and its ancestors, outermost first
    // Caches keyed by node id, filled from const methods; each entry keeps the answer from the
    // first time its node was met.
    mutable std::unordered_map<const void*, TypeRef> types_;
    mutable std::unordered_map<const void*, std::vector<Segment>> chains_;
    // Span of the innermost statement being walked; each call copies it.
    Span statement_;
    // Block index of the enclosing test, -1 outside any.
    int currentTest_ = -1;
    // Set while the next function met should bind fixtures from its first parameter.
    bool fixtureBody_ = false;
};

} // namespace

Model parseModel(std::string_view code)
{
    Model model;
    // Offsets and positions are 32-bit in the parser: longer texts are not read.
    if (code.size() > 0x3fffffff)
        code = code.substr(0, 0x3fffffff);
    // The deleters free the parser and the tree on every return.
    std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
    ts_parser_set_language(parser.get(), tree_sitter_typescript());
    std::unique_ptr<TSTree, TreeDeleter> tree(
        ts_parser_parse_string(parser.get(), nullptr, code.data(), static_cast<std::uint32_t>(code.size())));
    // With no tree the model stays empty.
    if (!tree)
        return model;
    TSNode root = ts_tree_root_node(tree.get());
    Builder builder(code, model);
    if (ts_node_has_error(root)) {
        TSNode bad = firstError(root);
        Span s;
        s.from = ts_node_start_byte(bad);
        // max keeps the span from running backwards.
        s.to = std::max<std::size_t>(ts_node_end_byte(bad), s.from);
        // The error span is counted by positionOf from the start of the text.
        s.start = positionOf(code, s.from);
        s.end = positionOf(code, s.to);
        model.syntaxError = s;
    }
    // The walk runs even after a syntax error, so the model still holds what the parser recovered.
    builder.run(root);
    return model;
}

} // namespace quorvel::codecheck
