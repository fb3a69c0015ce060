/*
 * Keeps the store's members as shared JSON text in file order, with positions mapping each key to
 * its index in list, and joins them into the file's content.
 */
#include "store/members.h"

#include "core/prefsfile.h"

#include <algorithm>

namespace quorvel::store {

Text text(std::string s)
{
    return std::make_shared<const std::string>(std::move(s));
}

void Members::set(const std::string& name, Text encodedValue, Text decoded)
{
    // emplace adds the key at the end index only when it is new; an existing key keeps its slot,
    // and only its value and decoded text change.
    const auto [it, inserted] = positions.emplace(name, list.size());
    if (inserted) {
        list.push_back({name, text(prefsfile::jsonString(name)), std::move(encodedValue), std::move(decoded)});
    } else {
        list[it->second].value = std::move(encodedValue);
        list[it->second].decoded = std::move(decoded);
    }
}

void Members::setRead(const std::string& name, Json& value)
{
    // A string keeps both its text and a fresh JSON encoding of it; any other value is kept as its
    // dump() text, with no decoded text.
    if (value.is_string()) {
        Text decoded = text(std::move(value.get_ref<std::string&>()));
        Text encoded = text(prefsfile::jsonString(*decoded));
        set(name, std::move(encoded), std::move(decoded));
    } else {
        set(name, text(value.dump()));
    }
}

void Members::remove(const std::unordered_set<std::string>& names)
{
    if (names.empty())
        return;
    // erase_if shifts later members down, so positions is rebuilt from scratch.
    std::erase_if(list, [&](const Member& m) { return names.contains(m.key); });
    positions.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        positions.emplace(list[i].key, i);
}

Text Members::valueOf(const std::string& name) const
{
    const auto it = positions.find(name);
    return it == positions.end() ? nullptr : list[it->second].value;
}

std::string encode(const std::vector<Member>& members)
{
    // Two bytes are reserved for the braces, plus each name and value with two more for ':' and
    // ','. A single member "a" with value 1 reserves 2+3+1+2 = 8 bytes for the 7 bytes of {"a":1}.
    std::size_t size = 2;
    for (const auto& m : members)
        size += m.name->size() + m.value->size() + 2;
    std::string out;
    out.reserve(size);
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i)
            out += ',';
        out += *members[i].name;
        out += ':';
        out += *members[i].value;
    }
    out += '}';
    return out;
}

} // namespace quorvel::store
