/*
 * Builds the runner's API table from the compiled-in JSON text and answers lookups on it. readApi
 * parses the text and fills three maps: module export lists, top-level values with their call
 * signatures, and types with their members and call signatures. Every signature list goes through
 * readSignatures. runnerApi keeps the result, so the parsing runs only once.
 */
#include "core/runnerapi.h"

#include "core/json.h"

#include <algorithm>
#include <cstdint>

namespace quorvel::codecheck {

// Counts the parameters a call must supply, meaning those that are neither optional nor rest; for
// (a, b?, ...c) this gives 1.
std::size_t ApiSignature::minArgs() const
{
    std::size_t n = 0;
    for (const auto& p : params)
        if (!p.optional && !p.rest)
            ++n;
    return n;
}

// Any rest parameter makes the count unbounded; otherwise every parameter may be passed, optional
// ones included, so (a, b?) allows 2.
std::size_t ApiSignature::maxArgs() const
{
    for (const auto& p : params)
        if (p.rest)
            return SIZE_MAX;
    return params.size();
}

const ApiType* RunnerApi::type(std::string_view name) const
{
    const auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

// Null both when the type is unknown and when the type has no member of that name.
const ApiMember* RunnerApi::member(std::string_view typeName, std::string_view name) const
{
    const ApiType* t = type(typeName);
    if (!t)
        return nullptr;
    const auto it = t->members.find(name);
    return it == t->members.end() ? nullptr : &it->second;
}

bool RunnerApi::exports(std::string_view module, std::string_view name) const
{
    const auto it = modules.find(module);
    // A linear search of the module's name list; false when the module is unknown.
    return it != modules.end() && std::find(it->second.begin(), it->second.end(), name) != it->second.end();
}

namespace {

std::vector<ApiSignature> readSignatures(const Json& list)
{
    std::vector<ApiSignature> out;
    for (const auto& s : list) {
        ApiSignature sig;
        for (const auto& p : s.at("params")) {
            ApiParam param;
            param.name = p.at("name").get<std::string>();
            // Keys read with at are required, while optional, rest, promise and returns fall back
            // to false or empty.
            param.optional = p.value("optional", false);
            param.rest = p.value("rest", false);
            if (p.contains("options")) {
                // Set whenever the key is present, even when its list is empty.
                param.hasOptions = true;
                param.options = p.at("options").get<std::vector<std::string>>();
            }
            sig.params.push_back(std::move(param));
        }
        sig.promise = s.value("promise", false);
        sig.returns = s.value("returns", "");
        out.push_back(std::move(sig));
    }
    return out;
}

RunnerApi readApi()
{
    const Json doc = Json::parse(runnerApiJson());
    RunnerApi api;
    for (const auto& [module, names] : doc.at("modules").items())
        api.modules[module] = names.get<std::vector<std::string>>();
    for (const auto& [name, v] : doc.at("values").items()) {
        ApiValue value;
        value.type = v.value("type", "");
        if (v.contains("calls"))
            value.calls = readSignatures(v.at("calls"));
        api.values[name] = std::move(value);
    }
    for (const auto& [name, t] : doc.at("types").items()) {
        ApiType type;
        for (const auto& [member, m] : t.at("members").items()) {
            ApiMember mem;
            if (m.contains("signatures")) {
                // A member is a method exactly when it has a signatures key; otherwise it is a
                // property described by its type alone.
                mem.method = true;
                mem.signatures = readSignatures(m.at("signatures"));
            }
            mem.type = m.value("type", "");
            type.members[member] = std::move(mem);
        }
        if (t.contains("calls"))
            type.calls = readSignatures(t.at("calls"));
        api.types[name] = std::move(type);
    }
    return api;
}

} // namespace

const RunnerApi& runnerApi()
{
    // A function-local static is initialized on the first call only, and that initialization is
    // thread-safe in C++; every later call returns the same table.
    static const RunnerApi api = readApi();
    return api;
}

} // namespace quorvel::codecheck
