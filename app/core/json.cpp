#include "core/json.h"

#include "core/utf8.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvel {

namespace {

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

// Writes the parser's events back as compact JSON text, one level after another without
// recursing, so that a value of any depth is copied without being built.
class TextWriter {
public:
    void clear()
    {
        out_.clear();
        open_.clear();
        afterKey_ = false;
    }
    void scalar(std::string_view text)
    {
        item();
        out_ += text;
    }
    void key(const std::string& name)
    {
        item();
        out_ += Json(name).dump();
        out_ += ':';
        afterKey_ = true;
    }
    void open(char bracket)
    {
        item();
        out_ += bracket;
        open_.push_back(true);
    }
    void close(char bracket)
    {
        out_ += bracket;
        open_.pop_back();
    }
    std::string take() { return std::move(out_); }

private:
    // The separator before an item: none first in its container, nor after a member's name.
    void item()
    {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (open_.empty())
            return;
        if (open_.back())
            open_.back() = false;
        else
            out_ += ',';
    }

    std::string out_;
    std::vector<bool> open_; // per open container: nothing written in it yet
    bool afterKey_ = false;
};

// Hands the members of a top-level object to a callback one by one, building only each member's
// value; the events of the object itself go nowhere. A member `wanted` refuses is copied as text
// instead, however deep it nests.
class MemberReader {
public:
    MemberReader(const MemberFn& member, const WantedFn& wanted, const TextMemberFn& other)
        : member_(member), wanted_(wanted), other_(other)
    {
    }

    bool null() { return scalar(Json(nullptr), "null"); }
    bool boolean(bool v) { return scalar(Json(v), v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v)
    {
        if (raw_)
            return scalar(Json(), std::to_string(v));
        return scalar(Json(v), {});
    }
    bool number_unsigned(Json::number_unsigned_t v)
    {
        if (raw_)
            return scalar(Json(), std::to_string(v));
        return scalar(Json(v), {});
    }
    bool number_float(Json::number_float_t v, const Json::string_t& s)
    {
        if (raw_)
            return scalar(Json(), s);
        if (depth_ == 1)
            return give(Json(v));
        return builder_->number_float(v, s);
    }
    bool string(Json::string_t& v)
    {
        if (raw_)
            return scalar(Json(), Json(v).dump());
        if (depth_ == 1)
            return give(Json(std::move(v)));
        return builder_->string(v);
    }
    bool binary(Json::binary_t& v)
    {
        if (raw_)
            return scalar(Json(), Json::binary(v).dump());
        if (depth_ == 1)
            return give(Json::binary(std::move(v)));
        return builder_->binary(v);
    }
    bool start_object(std::size_t n)
    {
        if (depth_++ == 0)
            return true;
        if (raw_) {
            begin();
            writer_.open('{');
            return true;
        }
        deeper();
        begin();
        return builder_->start_object(n);
    }
    bool end_object()
    {
        if (--depth_ == 0)
            return true;
        if (raw_) {
            writer_.close('}');
            return end();
        }
        builder_->end_object();
        return end();
    }
    bool start_array(std::size_t n)
    {
        ++depth_;
        if (raw_) {
            begin();
            writer_.open('[');
            return true;
        }
        deeper();
        begin();
        return builder_->start_array(n);
    }
    bool end_array()
    {
        --depth_;
        if (raw_) {
            writer_.close(']');
            return end();
        }
        builder_->end_array();
        return end();
    }
    bool key(Json::string_t& name)
    {
        if (depth_ == 1) {
            name_ = std::move(name);
            raw_ = wanted_ && !wanted_(name_);
        } else if (raw_) {
            writer_.key(name);
        } else {
            builder_->key(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        throw FormatError(std::string("$: ") + e.what());
    }

private:
    // A scalar: the member's whole value at the top, else an item of the value being read.
    bool scalar(Json&& value, std::string_view text)
    {
        if (raw_) {
            if (depth_ == 1) {
                other_(name_, std::string(text));
                return true;
            }
            writer_.scalar(text);
            return true;
        }
        if (depth_ == 1)
            return give(std::move(value));
        if (value.is_null())
            return builder_->null();
        if (value.is_boolean())
            return builder_->boolean(value.get<bool>());
        if (value.is_number_unsigned())
            return builder_->number_unsigned(value.get<Json::number_unsigned_t>());
        return builder_->number_integer(value.get<Json::number_integer_t>());
    }
    bool give(Json&& value)
    {
        member_(name_, value);
        return true;
    }
    // A value that is built nests no deeper than the limit (the object around it counts).
    void deeper() const
    {
        if (depth_ > kMaxJsonDepth)
            throw FormatError("$: arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    void begin()
    {
        if (depth_ != 2)
            return;
        if (raw_) {
            writer_.clear();
            return;
        }
        value_ = Json();
        builder_.emplace(value_);
    }
    bool end()
    {
        if (depth_ != 1)
            return true;
        if (raw_) {
            other_(name_, writer_.take());
            return true;
        }
        builder_.reset();
        member_(name_, value_);
        return true;
    }

    const MemberFn& member_;
    const WantedFn& wanted_;
    const TextMemberFn& other_;
    int depth_ = 0;
    bool raw_ = false;
    std::string name_;
    Json value_;
    std::optional<LinearBuilder> builder_;
    TextWriter writer_;
};

void checkText(std::string_view text)
{
    if (!isValidUtf8(text))
        throw FormatError("$: the text is not valid UTF-8");
    if (nestsDeeperThan(text, kMaxJsonDepth))
        throw FormatError("$: arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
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

bool forEachMember(std::string_view text, const MemberFn& member)
{
    return forEachMember(text, member, {}, {});
}

bool forEachMember(std::string_view text, const MemberFn& member, const WantedFn& wanted, const TextMemberFn& other)
{
    std::size_t first = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        first = 3; // a byte order mark, which the reader passes over
    first = text.find_first_not_of(" \t\n\r", first);
    if (first == std::string_view::npos || text[first] != '{') {
        parseJsonText(text);
        return false;
    }
    // The depth of each member's value is checked as it is read: only the values that are built
    // are held to the limit.
    if (!isValidUtf8(text))
        throw FormatError("$: the text is not valid UTF-8");
    MemberReader reader(member, wanted, other);
    try {
        Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::exception& e) {
        throw FormatError(std::string("$: ") + e.what());
    }
    return true;
}

} // namespace quorvel
