#include "core/codemodel.h"

#include "core/utf8.h"

#include <tree_sitter/api.h>

#include <memory>

extern "C" const TSLanguage* tree_sitter_typescript();

namespace quorvel::codecheck {

Pos positionOf(std::string_view code, std::size_t byte)
{
    Pos pos;
    std::size_t i = 0;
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

TSNode firstError(TSNode node)
{
    if (ts_node_is_missing(node) || ts_node_type(node) == std::string_view("ERROR"))
        return node;
    const std::uint32_t n = ts_node_child_count(node);
    for (std::uint32_t i = 0; i < n; ++i) {
        TSNode child = ts_node_child(node, i);
        if (ts_node_has_error(child))
            return firstError(child);
    }
    return node;
}

} // namespace

Model parseModel(std::string_view code)
{
    Model model;
    std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
    ts_parser_set_language(parser.get(), tree_sitter_typescript());
    std::unique_ptr<TSTree, TreeDeleter> tree(
        ts_parser_parse_string(parser.get(), nullptr, code.data(), static_cast<std::uint32_t>(code.size())));
    TSNode root = ts_tree_root_node(tree.get());
    if (ts_node_has_error(root)) {
        TSNode bad = firstError(root);
        Span span;
        span.from = ts_node_start_byte(bad);
        span.to = ts_node_end_byte(bad);
        span.start = positionOf(code, span.from);
        span.end = positionOf(code, span.to);
        model.syntaxError = span;
    }
    return model;
}

} // namespace quorvel::codecheck
