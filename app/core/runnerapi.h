#pragma once
// The runner's declared API as data: the exported names of its modules and, for each of its
// object types, the members with their parameters, option names and what they give back.
// Generated from the declarations by tools/runner-api.mjs into runnerapi.json, compiled into
// the program and read when the first check needs it. Internal to quorvel_core.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::codecheck {

struct ApiParam {
    std::string name;
    bool optional = false;
    bool rest = false;
    bool hasOptions = false;
    std::vector<std::string> options;  // the names an options object may have (sorted)
};

struct ApiSignature {
    std::vector<ApiParam> params;
    bool promise = false;
    std::string returns;  // the runner's type it gives (inside the promise), or empty

    std::size_t minArgs() const;
    std::size_t maxArgs() const;  // SIZE_MAX with a rest parameter
};

struct ApiMember {
    bool method = false;
    std::string type;  // a property's type
    std::vector<ApiSignature> signatures;
};

struct ApiType {
    std::map<std::string, ApiMember, std::less<>> members;
    std::vector<ApiSignature> calls;
};

struct ApiValue {
    std::string type;                  // `test`, `expect`: a value of one of the types
    std::vector<ApiSignature> calls;   // a function
};

struct RunnerApi {
    std::map<std::string, std::vector<std::string>, std::less<>> modules;
    std::map<std::string, ApiValue, std::less<>> values;
    std::map<std::string, ApiType, std::less<>> types;

    const ApiType* type(std::string_view name) const;
    const ApiMember* member(std::string_view type, std::string_view name) const;
    bool exports(std::string_view module, std::string_view name) const;
};

// The table, read on first use.
const RunnerApi& runnerApi();

// The table's JSON text as compiled into the program.
std::string_view runnerApiJson();

} // namespace quorvel::codecheck
