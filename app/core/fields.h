#pragma once
// Reading records out of JSON objects by the rules of their kinds: required or optional texts,
// numbers, lists and nested records (internal to quorvel_core).
#include "core/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::detail {

// Where a value sits in its document, as messages show it: days[3].quiz[1].answer.
class KeyPath {
public:
    KeyPath() = default;  // the document itself, shown as "$"
    explicit KeyPath(std::string root) : path_(std::move(root)) {}

    KeyPath member(std::string_view key) const;
    KeyPath element(std::size_t index) const;
    std::string text() const { return path_.empty() ? std::string("$") : path_; }

    // Throws FormatError "<path>: <problem>".
    [[noreturn]] void reject(std::string_view problem) const;

private:
    std::string path_;
};

// A JSON number cut to an integer, fraction dropped towards zero; empty when it lies outside
// the signed 64-bit range (non-finite values included). `number` must be a JSON number.
std::optional<std::int64_t> cutToInteger(const Json& number);

// The text form of a list element: a string as it stands, an integer as its decimal digits,
// anything else as compact JSON.
std::string textForm(const Json& value);

// The paths of failing values are only built when a value fails: `where` gives the KeyPath.
template <typename Where>
std::int64_t integerOf(const Json& value, Where where)
{
    if (!value.is_number())
        where().reject("expected a number");
    const auto n = cutToInteger(value);
    if (!n)
        where().reject("number out of the 64-bit range");
    return *n;
}

template <typename Where>
std::string textOf(const Json& value, Where where)
{
    if (!value.is_string())
        where().reject("expected a text");
    return value.get<std::string>();
}

enum class Presence { Required, Optional };

class Fields;
template <typename T>
using RecordReader = T (*)(const Fields&);

// One JSON object whose members are read by kind. Each reader rejects a member that breaks its
// kind; required members that are absent or null are rejected as missing.
class Fields {
public:
    // Rejects a value that is not an object.
    Fields(const Json& object, KeyPath path);

    std::string text(std::string_view key) const;
    std::string text(std::string_view key, std::string_view fallback) const;
    std::optional<std::string> optionalText(std::string_view key) const;

    std::int64_t number(std::string_view key) const;
    std::int64_t number(std::string_view key, std::int64_t fallback) const;

    std::vector<std::string> texts(std::string_view key, Presence presence) const;
    std::vector<std::int64_t> numbers(std::string_view key, Presence presence) const;

    template <typename T>
    std::vector<T> records(std::string_view key, Presence presence, RecordReader<T> read) const;
    template <typename T>
    T record(std::string_view key, RecordReader<T> read) const;

    // An optional object: empty when absent or null.
    std::optional<Fields> object(std::string_view key) const;

    const Json& json() const { return *object_; }
    const KeyPath& path() const { return path_; }

private:
    // The member's value; nullptr when it is absent or null and `presence` allows that.
    const Json* find(std::string_view key, Presence presence) const;
    // As find, and the value must be an array.
    const Json* array(std::string_view key, Presence presence) const;
    // The path of a member, for the readers that build it only when the member fails.
    auto pathTo(std::string_view key) const
    {
        return [this, key] { return path_.member(key); };
    }

    const Json* object_;
    KeyPath path_;
};

// The records of a JSON array whose every element is an object read by `read`.
template <typename T>
std::vector<T> readRecords(const Json& array, const KeyPath& path, RecordReader<T> read)
{
    std::vector<T> records;
    records.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i)
        records.push_back(read(Fields(array[i], path.element(i))));
    return records;
}

template <typename T>
std::vector<T> Fields::records(std::string_view key, Presence presence, RecordReader<T> read) const
{
    const Json* list = array(key, presence);
    return list ? readRecords(*list, path_.member(key), read) : std::vector<T>{};
}

template <typename T>
T Fields::record(std::string_view key, RecordReader<T> read) const
{
    return read(Fields(*find(key, Presence::Required), path_.member(key)));
}

} // namespace quorvel::detail
