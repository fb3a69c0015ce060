/*
 * Writes a progress export as one line of JSON and reads one back. write builds the text by hand,
 * quoting each string with prefsfile::jsonString and keeping the order of values. read parses the
 * text, checks the envelope field by field and throws FormatError, worded for the learner, at the
 * first failure.
 */
#include "core/exportfile.h"

#include "core/prefsfile.h"

namespace quorvel::exportfile {

std::string write(const Exported& file)
{
    std::string out = "{\"format\":" + prefsfile::jsonString(kFormat)
                    + ",\"formatVersion\":" + std::to_string(kFormatVersion)
                    + ",\"program\":" + prefsfile::jsonString(file.program)
                    + ",\"exported\":" + prefsfile::jsonString(file.exported) + ",\"values\":{";
    bool first = true;
    for (const auto& [key, value] : file.values) {
        if (!first)
            out += ',';
        first = false;
        out += prefsfile::jsonString(key);
        out += ':';
        out += prefsfile::jsonString(value);
    }
    out += "}}\n";
    return out;
}

Exported read(std::string_view text)
{
    Json top;
    // Any parse failure becomes one message the learner can read.
    try {
        top = parseJsonText(text);
    } catch (const FormatError&) {
        throw FormatError("The file is not a progress export: it is not complete JSON text.");
    }
    // A missing "format" reads as null, which never equals kFormat; a non-object top stops the
    // check before value is called.
    if (!top.is_object() || top.value("format", Json()) != Json(kFormat))
        throw FormatError("The file is not a progress export of Quorvel Path.");
    const Json version = top.value("formatVersion", Json());
    if (!version.is_number_integer() || version.get<std::int64_t>() < 1)
        throw FormatError("The file is not a progress export of Quorvel Path.");
    // Non-integers and versions below 1 were refused above, so only a larger version, such as 2,
    // gets the update message.
    if (version.get<std::int64_t>() > kFormatVersion)
        throw FormatError("The file was exported by a newer version of Quorvel Path. Update the program first.");
    const auto values = top.find("values");
    if (values == top.end() || !values->is_object())
        throw FormatError("The file holds no progress.");

    Exported out;
    // program and exported are optional: if absent or not a string, they stay empty.
    if (const auto p = top.find("program"); p != top.end() && p->is_string())
        out.program = p->get<std::string>();
    if (const auto e = top.find("exported"); e != top.end() && e->is_string())
        out.exported = e->get<std::string>();
    out.values.reserve(values->size());
    for (const auto& [key, value] : values->items()) {
        // One bad entry rejects the whole file; nothing is returned in part.
        if (!value.is_string() || key.empty())
            throw FormatError("The file is damaged: the value of \"" + key + "\" is not a text.");
        out.values.emplace_back(key, value.get<std::string>());
    }
    return out;
}

} // namespace quorvel::exportfile
