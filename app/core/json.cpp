#include "core/json.h"

#include "core/utf8.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvel {

namespace {

// Deeper nesting is refused: copying, comparing and writing JSON values recurse once per
// level, and no document of ours comes anywhere near this.
constexpr int kMaxDepth = 512;

// True when arrays and objects nest deeper than `limit`. Brackets inside strings do not count;
// text that is not JSON at all is left for the parser to reject.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

// Builds the JSON tree from the parser's events in time linear in the text. The ordered object
// type looks a member up by walking its members, so the library's own builder takes quadratic
// time on an object with many members; here each object keeps a hash index of its member names
// once it grows past a few members. A repeated name keeps its first place and takes the last value,
// as the library's builder does.
class LinearBuilder {
public:
    explicit LinearBuilder(Json& root) : root_(root) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return add(Json(v)); }
    bool string(Json::string_t& v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return add(Json::binary(std::move(v))); }
    bool start_object(std::size_t)
    {
        Json* object = add(Json::object());
        stack_.push_back({object, {}, nullptr});
        return true;
    }
    bool key(Json::string_t& name)
    {
        stack_.back().key = std::move(name);
        return true;
    }
    bool end_object()
    {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        Json* array = add(Json::array());
        stack_.push_back({array, {}, nullptr});
        return true;
    }
    bool end_array()
    {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        throw FormatError(std::string("$: ") + e.what());
    }

private:
    static constexpr std::size_t kIndexFrom = 16;
    using Members = Json::object_t::Container;

    struct Frame {
        Json* value;
        std::string key;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    // Places a value in the innermost container and returns where it now lives.
    Json* add(Json&& value)
    {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& frame = stack_.back();
        if (frame.value->is_array()) {
            auto& array = frame.value->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        // The members as the vector they are kept in: the map's own operator[] looks names up.
        auto& members = static_cast<Members&>(frame.value->get_ref<Json::object_t&>());
        if (const auto at = find(frame, members)) {
            members[*at].second = std::move(value);
            return &members[*at].second;
        }
        if (frame.index)
            frame.index->emplace(frame.key, members.size());
        members.emplace_back(std::move(frame.key), std::move(value));
        return &members.back().second;
    }

    std::optional<std::size_t> find(Frame& frame, const Members& members)
    {
        if (!frame.index && members.size() >= kIndexFrom) {
            frame.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            frame.index->reserve(members.size() * 2);
            for (std::size_t i = 0; i < members.size(); ++i)
                frame.index->emplace(members[i].first, i);
        }
        if (frame.index) {
            const auto it = frame.index->find(frame.key);
            return it == frame.index->end() ? std::nullopt : std::optional<std::size_t>(it->second);
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == frame.key)
                return i;
        }
        return std::nullopt;
    }

    Json& root_;
    std::vector<Frame> stack_;
};

// Hands the members of a top-level object to a callback one by one, building only each member's
// value; the events of the object itself go nowhere.
class MemberReader {
public:
    explicit MemberReader(const std::function<void(const std::string&, Json&)>& member) : member_(member) {}

    bool null() { return depth_ == 1 ? give(Json(nullptr)) : builder_->null(); }
    bool boolean(bool v) { return depth_ == 1 ? give(Json(v)) : builder_->boolean(v); }
    bool number_integer(Json::number_integer_t v) { return depth_ == 1 ? give(Json(v)) : builder_->number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return depth_ == 1 ? give(Json(v)) : builder_->number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s)
    {
        return depth_ == 1 ? give(Json(v)) : builder_->number_float(v, s);
    }
    bool string(Json::string_t& v) { return depth_ == 1 ? give(Json(std::move(v))) : builder_->string(v); }
    bool binary(Json::binary_t& v) { return depth_ == 1 ? give(Json::binary(std::move(v))) : builder_->binary(v); }
    bool start_object(std::size_t n)
    {
        if (depth_++ == 0)
            return true;
        begin();
        return builder_->start_object(n);
    }
    bool end_object()
    {
        if (--depth_ == 0)
            return true;
        builder_->end_object();
        return end();
    }
    bool start_array(std::size_t n)
    {
        ++depth_;
        begin();
        return builder_->start_array(n);
    }
    bool end_array()
    {
        --depth_;
        builder_->end_array();
        return end();
    }
    bool key(Json::string_t& name)
    {
        if (depth_ == 1)
            name_ = std::move(name);
        else
            builder_->key(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        throw FormatError(std::string("$: ") + e.what());
    }

private:
    bool give(Json&& value)
    {
        member_(name_, value);
        return true;
    }
    void begin()
    {
        if (depth_ == 2) {
            value_ = Json();
            builder_.emplace(value_);
        }
    }
    bool end()
    {
        if (depth_ == 1) {
            builder_.reset();
            member_(name_, value_);
        }
        return true;
    }

    const std::function<void(const std::string&, Json&)>& member_;
    int depth_ = 0;
    std::string name_;
    Json value_;
    std::optional<LinearBuilder> builder_;
};

void checkText(std::string_view text)
{
    if (!isValidUtf8(text))
        throw FormatError("$: the text is not valid UTF-8");
    if (nestsDeeperThan(text, kMaxDepth))
        throw FormatError("$: arrays and objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const utf8::Decoded d = utf8::decode(bytes, pos);
        if (!d.valid)
            return false;
        pos += d.length;
    }
    return true;
}

Json parseJsonText(std::string_view text)
{
    checkText(text);
    Json result;
    LinearBuilder builder(result);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        throw FormatError(std::string("$: ") + e.what());
    }
    return result;
}

} // namespace quorvel

namespace quorvel {

bool forEachMember(std::string_view text, const std::function<void(const std::string&, Json&)>& member)
{
    std::size_t first = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        first = 3; // a byte order mark, which the reader passes over
    first = text.find_first_not_of(" \t\n\r", first);
    if (first == std::string_view::npos || text[first] != '{') {
        parseJsonText(text);
        return false;
    }
    checkText(text);
    MemberReader reader(member);
    try {
        Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::exception& e) {
        throw FormatError(std::string("$: ") + e.what());
    }
    return true;
}

} // namespace quorvel
