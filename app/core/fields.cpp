/*
 * Reads typed members out of JSON objects and reports each failure with the member's path. Fields
 * keeps a pointer to its object, so the Json must outlive it, along with the object's KeyPath.
 * Every reader goes through find, and failures throw FormatError through KeyPath::reject. Paths
 * for messages are built only on failure, through the lambdas from pathTo or numbers that
 * integerOf and textOf call.
 */
#include "core/fields.h"

#include <cmath>
#include <limits>

namespace quorvel::detail {

// From the root the key stands alone: member("days"), element(3), member("quiz") give
// "days[3].quiz".
KeyPath KeyPath::member(std::string_view key) const
{
    std::string path = path_;
    if (!path.empty())
        path += '.';
    path += key;
    return KeyPath(std::move(path));
}

KeyPath KeyPath::element(std::size_t index) const
{
    // Goes through text(), so on the root it gives "$[0]".
    return KeyPath(text() + '[' + std::to_string(index) + ']');
}

void KeyPath::reject(std::string_view problem) const
{
    std::string message = text();
    message += ": ";
    message += problem;
    throw FormatError(message);
}

std::optional<std::int64_t> cutToInteger(const Json& number)
{
    using Limits = std::numeric_limits<std::int64_t>;
    // Unsigned values are checked first, so 2^63 and above give empty instead of wrapping.
    if (number.is_number_unsigned()) {
        const auto n = number.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();

    // 2^63 is exact as a double; NaN fails both comparisons.
    constexpr double kBound = 9223372036854775808.0;
    // 3.9 cuts to 3 and -3.9 to -3; the bound lets -2^63 through and refuses 2^63 and both
    // infinities.
    const double cut = std::trunc(number.get<double>());
    if (!(cut >= -kBound && cut < kBound))
        return std::nullopt;
    return static_cast<std::int64_t>(cut);
}

std::string textForm(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return std::to_string(value.get<std::int64_t>());
    // replace turns invalid UTF-8 in nested strings into replacement characters instead of
    // throwing; true gives "true", 1.5 gives "1.5".
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Fields::Fields(const Json& object, KeyPath path)
    : object_(&object), path_(std::move(path))
{
    // Every later object_->find relies on this check having passed.
    if (!object.is_object())
        path_.reject("expected an object");
}

const Json* Fields::find(std::string_view key, Presence presence) const
{
    const auto it = object_->find(key);
    // A null member counts as absent.
    if (it != object_->end() && !it->is_null())
        return &*it;
    if (presence == Presence::Required)
        path_.member(key).reject("missing");
    return nullptr;
}

const Json* Fields::array(std::string_view key, Presence presence) const
{
    const Json* value = find(key, presence);
    if (value && !value->is_array())
        path_.member(key).reject("expected an array");
    return value;
}

std::string Fields::text(std::string_view key) const
{
    // With Required, find either returns a value or throws, so the dereference always has a value.
    return textOf(*find(key, Presence::Required), pathTo(key));
}

std::string Fields::text(std::string_view key, std::string_view fallback) const
{
    // The fallback covers only absent or null; a present non-text still throws.
    return optionalText(key).value_or(std::string(fallback));
}

std::optional<std::string> Fields::optionalText(std::string_view key) const
{
    const Json* value = find(key, Presence::Optional);
    if (!value)
        return std::nullopt;
    return textOf(*value, pathTo(key));
}

std::int64_t Fields::number(std::string_view key) const
{
    return integerOf(*find(key, Presence::Required), pathTo(key));
}

std::int64_t Fields::number(std::string_view key, std::int64_t fallback) const
{
    const Json* value = find(key, Presence::Optional);
    return value ? integerOf(*value, pathTo(key)) : fallback;
}

std::vector<std::string> Fields::texts(std::string_view key, Presence presence) const
{
    std::vector<std::string> texts;
    if (const Json* list = array(key, presence)) {
        texts.reserve(list->size());
        for (const Json& element : *list)
            texts.push_back(textForm(element));
    }
    return texts;
}

std::vector<std::int64_t> Fields::numbers(std::string_view key, Presence presence) const
{
    std::vector<std::int64_t> numbers;
    if (const Json* list = array(key, presence)) {
        numbers.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i)
            numbers.push_back(integerOf((*list)[i], [&] { return path_.member(key).element(i); }));
    }
    return numbers;
}

std::optional<Fields> Fields::object(std::string_view key) const
{
    const Json* value = find(key, Presence::Optional);
    if (!value)
        return std::nullopt;
    return Fields(*value, path_.member(key));
}

} // namespace quorvel::detail
