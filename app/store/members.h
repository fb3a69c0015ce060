#pragma once
// The members of the store file in memory, each kept as JSON text so that writing the file only
// concatenates them.
#include "core/json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel::store {

using Text = std::shared_ptr<const std::string>;

Text text(std::string s);

// One member of the file.
struct Member {
    std::string key; // the member name
    Text name;       // the JSON string of the member name, quotes included
    Text value;      // the JSON text of the value
    Text decoded;    // the text a string value stands for, when it was read from disk
};

// The members of a store in file order, with an index by name.
struct Members {
    std::vector<Member> list;
    std::unordered_map<std::string, std::size_t> positions;

    // Sets a member, keeping the position of one that exists.
    void set(const std::string& name, Text encodedValue, Text decoded = nullptr);
    // Sets a member from a value read from disk; a string keeps the text it stands for.
    void setRead(const std::string& name, Json& value);
    void remove(const std::unordered_set<std::string>& names);
    // The JSON text of a member's value; nullptr when there is no such member.
    Text valueOf(const std::string& name) const;
};

// The file's content: the members as one compact JSON object, in their order.
std::string encode(const std::vector<Member>& members);

} // namespace quorvel::store
