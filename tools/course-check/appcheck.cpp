/*
 * Checks a course's texts against the practice apps' model. partsOf splits each day into parts (a
 * lesson section, the mini project, each fill-in, each practice task) and gives every text a key
 * path and a label. checkAgainstApps runs findReferences on each text's code, adds the pages and
 * routes its prose names, and asks the AppModel whether each reference resolves or is a listed
 * exception. Data a part's code makes is pooled over the part, or over the whole day for a lone
 * fill-in. Complete texts are also checked for fixed-id record pages and for records never
 * removed.
 */
#include "appcheck.h"

#include <algorithm>
#include <regex>

namespace coursecheck {
namespace {

// One text of a part. `code` is what findReferences reads: the text itself for a sample or
// solution, and only its inline code for prose. `part` is the label the findings show.
struct Text {
    std::string path;
    std::string part;
    std::string code;
    bool complete = false;  // a whole sample or solution (not a fill-in gap, not prose)
    std::string prose;      // the text itself, for prose
};

// Each backtick span becomes its own statement ending in ";\n", so "Click `Save`, then `Undo`"
// gives "Save;\nUndo;\n".
std::string inlineCode(const std::string& prose)
{
    static const std::regex marked("`([^`]+)`");
    std::string out;
    for (std::sregex_iterator it(prose.begin(), prose.end(), marked), end; it != end; ++it)
        out += (*it)[1].str() + ";\n";
    return out;
}

// The pages and routes prose names: '/notes/new', `/api/todos`, or a bare /orders/1042. A
// ":id" or "{id}" segment stands for any record.
void addProsePaths(const std::string& text, CodeRefs& refs)
{
    // Inline code that is more than a path (`testIgnore: /visual/`) is code, not a page.
    static const std::regex marked("`([^`]*)`");
    // A lone path: a '/' followed only by path characters, with ':' and braces allowed for
    // placeholders.
    static const std::regex lonePath(R"(/[A-Za-z0-9_{}:./-]*)");
    std::string prose;
    std::size_t from = 0;
    // Rebuilds the text with each backtick span replaced. A lone path stays, padded with spaces so
    // it can start a match below; any other span becomes one space, so its slashes are not read as
    // paths.
    for (std::sregex_iterator it(text.begin(), text.end(), marked), end; it != end; ++it) {
        prose += text.substr(from, static_cast<std::size_t>(it->position()) - from);
        prose += std::regex_match((*it)[1].str(), lonePath) ? " " + (*it)[1].str() + " " : std::string(" ");
        from = static_cast<std::size_t>(it->position() + it->length());
    }
    prose += text.substr(from);
    // A path starts the text or follows white space, a quote, a backtick or '(', so a slash inside
    // a word such as and/or is no match; a lone '/' also matches.
    static const std::regex path(R"((?:^|[\s'`(])(/(?:[A-Za-z0-9_{}:.-]+(?:/[A-Za-z0-9_{}:.-]+)*)?))");
    for (std::sregex_iterator it(prose.begin(), prose.end(), path), end; it != end; ++it) {
        std::string value = (*it)[1].str();
        // Sentence punctuation and a trailing '/' are cut, but a lone '/' stays: '/cart.' gives
        // '/cart'.
        while (value.size() > 1 && (value.back() == '.' || value.back() == ':' || value.back() == ',' || value.back() == '/'))
            value.pop_back();
        // A ':name' segment becomes '{}', so '/notes/:id' gives '/notes/{}'.
        value = std::regex_replace(value, std::regex(R"(/:[A-Za-z]+)"), "/{}");
        const bool api = value.rfind("/api/", 0) == 0;
        // A prose path under /api/ is checked as an API route, and any other as a page.
        refs.refs.push_back({api ? RefKind::Api : RefKind::Path, value, {}, {}, false, false, false, {}});
    }
}

// Pages of single records (/notes/42) that the code opens with a fixed id although it neither
// stubs their API route nor can know the id: only the catalogue and the test account's orders
// are fixed records.
std::vector<std::string> foreignRecords(const CodeRefs& refs)
{
    // A page of one record: one of four collections, a numeric id and an optional rest, such as
    // /notes/42/edit.
    static const std::regex record(R"(^/(notes|todos|items|lists)/(\d+)(/.*)?$)");
    std::vector<std::string> out;
    for (const Reference& ref : refs.refs) {
        std::smatch m;
        if (ref.kind != RefKind::Path || !std::regex_match(ref.value, m, record))
            continue;
        const std::string api = "/api/" + m[1].str();
        const bool stubbed = std::any_of(refs.refs.begin(), refs.refs.end(), [&](const Reference& r) {
            return r.kind == RefKind::Api && r.method.empty() && r.value.find(api) != std::string::npos;
        });
        if (!stubbed)
            out.push_back(ref.value);
    }
    return out;
}

// at("days", 3) gives "days[3]".
std::string at(const std::string& path, std::size_t index)
{
    return path + '[' + std::to_string(index) + ']';
}

// The texts of one day, grouped by part: a part's texts share the data its code makes.
std::vector<std::vector<Text>> partsOf(const quorvel::Day& day, const std::string& path)
{
    std::vector<std::vector<Text>> parts;
    for (std::size_t i = 0; i < day.lesson.size(); ++i) {
        const std::string part = "lesson section " + std::to_string(i + 1);
        std::vector<Text> texts;
        // A section's code is a complete text; its paragraph is always added, read through its
        // inline code.
        if (day.lesson[i].code)
            texts.push_back({at(path + ".lesson", i) + ".code", part, *day.lesson[i].code, true, {}});
        texts.push_back({at(path + ".lesson", i) + ".p", part + " text", inlineCode(day.lesson[i].p), false,
                         day.lesson[i].p});
        parts.push_back(std::move(texts));
    }
    {
        // The mini project is one part even when it has no solution, so its task and steps share
        // the solution's own data.
        std::vector<Text> texts{{path + ".exercise.solution", "project solution", day.exercise.solution, true, {}},
                                {path + ".exercise.task", "project task", inlineCode(day.exercise.task), false, day.exercise.task}};
        for (std::size_t s = 0; s < day.exercise.steps.size(); ++s)
            texts.push_back({at(path + ".exercise.steps", s), "project step " + std::to_string(s + 1),
                             inlineCode(day.exercise.steps[s]), false, day.exercise.steps[s]});
        parts.push_back(std::move(texts));
    }
    for (std::size_t i = 0; i < day.fill.size(); ++i) {
        std::string code = day.fill[i].code;
        // Only the first gap "____" is filled, and only with the first answer; a fill-in without
        // answers keeps its gap. Fill-in code is never complete.
        if (const auto gap = code.find("____"); gap != std::string::npos && !day.fill[i].answers.empty())
            code.replace(gap, 4, day.fill[i].answers.front());
        parts.push_back({{at(path + ".practice.fill", i) + ".code", "fill-in " + std::to_string(i + 1), code, false, {}}});
    }
    for (std::size_t i = 0; i < day.tasks.size(); ++i) {
        const quorvel::Task& task = day.tasks[i];
        const std::string base = at(path + ".practice.tasks", i);
        const std::string name = "task " + std::to_string(i + 1);
        std::vector<Text> texts{{base + ".solution", name + " solution", task.solution, true, {}},
                                {base + ".scenario", name + " scenario", inlineCode(task.scenario), false, task.scenario}};
        // Adds each step, hint or check as prose, keyed like tasks[0].steps[1] and labelled like
        // "task 1 step 2".
        auto prose = [&](const std::vector<std::string>& list, const char* key, const char* label) {
            for (std::size_t s = 0; s < list.size(); ++s)
                texts.push_back({at(base + "." + key, s), name + " " + label + " " + std::to_string(s + 1),
                                 inlineCode(list[s]), false, list[s]});
        };
        prose(task.steps, "steps", "step");
        prose(task.hints, "hints", "hint");
        prose(task.checks, "checks", "check");
        parts.push_back(std::move(texts));
    }
    return parts;
}

// Formats the reference for a finding: a regex as /value/flags and any other value as 'value'. A
// role reference puts the role first, an API reference its method, and a request or response field
// adds its route, which is held in role.
std::string quoted(const Reference& ref)
{
    std::string v = ref.regex ? "/" + ref.value + "/" + ref.flags : "'" + ref.value + "'";
    if (ref.kind == RefKind::Role)
        return ref.role + " " + v;
    if (ref.kind == RefKind::Api && !ref.method.empty())
        return ref.method + " " + v;
    if (ref.kind == RefKind::RequestField || ref.kind == RefKind::ResponseField)
        return v + " of " + ref.role;
    return v;
}

} // namespace

std::vector<Finding> checkAgainstApps(const std::vector<quorvel::Day>& days, const AppModel& model,
                                      std::size_t* checked)
{
    std::vector<Finding> out;
    // Counts every reference looked up, resolved or not, and is reported through `checked`.
    std::size_t looked = 0;
    for (std::size_t d = 0; d < days.size(); ++d) {
        const quorvel::Day& day = days[d];
        const std::string dayName = "day " + std::to_string(day.day);
        const auto parts = partsOf(day, at("days", d));
        // A fill-in shows a line or two of a test: the data it names is made elsewhere on the day.
        std::vector<std::string> dayOwn;
        // First pass: all the own data of the day, used only for a part made of a single fill-in.
        for (const auto& part : parts) {
            for (const Text& text : part) {
                const CodeRefs refs = findReferences(text.code);
                dayOwn.insert(dayOwn.end(), refs.ownData.begin(), refs.ownData.end());
            }
        }
        for (const auto& part : parts) {
            std::vector<CodeRefs> found;
            std::vector<std::string> own;
            for (const Text& text : part) {
                // found[t] belongs to part[t]; prose paths join the references of the text they
                // come from.
                found.push_back(findReferences(text.code));
                if (!text.prose.empty())
                    addProsePaths(text.prose, found.back());
                own.insert(own.end(), found.back().ownData.begin(), found.back().ownData.end());
            }
            if (part.size() == 1 && part.front().path.find(".practice.fill[") != std::string::npos)
                own = dayOwn;
            for (std::size_t t = 0; t < part.size(); ++t) {
                const Text& text = part[t];
                const std::string where = dayName + ", " + text.part + ": ";
                for (const Reference& ref : found[t].refs) {
                    ++looked;
                    // A reference passes when the model resolves it or, failing that, when the
                    // day's exceptions list it; exception() then marks that entry used. Only a
                    // passing reference is tested for being disabled.
                    if (model.resolves(ref, own, day.day) || !model.exception(day.day, ref).empty()) {
                        if (ref.assertsDisabled && !model.canBeDisabled(ref, own, day.day))
                            out.push_back({text.path, where + "expects " + quoted(ref)
                                                          + " to be disabled, but the apps never disable it (it is "
                                                            "shown or hidden instead)"});
                        continue;
                    }
                    out.push_back({text.path, where + "the apps have no " + kindName(ref.kind) + " " + quoted(ref)});
                }
                // Unwaited "Add to cart" clicks are reported for every text, prose included.
                for (const std::size_t line : found[t].unwaitedAdds)
                    out.push_back({text.path, where + "line " + std::to_string(line)
                                                  + ": \"Add to cart\" is clicked and the next step waits for "
                                                    "neither the badge nor the status \"Added to cart\""});
                // The record checks below need a whole program, so gaps and prose skip them.
                if (!text.complete)
                    continue;
                for (const std::string& record : foreignRecords(found[t]))
                    out.push_back({text.path, where + "opens " + record
                                                  + ", a record the code neither made nor stubs (only the "
                                                    "catalogue and the test account's orders are fixed)"});
                // A created collection passes when the same text removes it, or before day 7 when
                // the text says it expects a fresh server.
                for (const std::string& collection : found[t].created) {
                    const auto& removed = found[t].removed;
                    if (std::find(removed.begin(), removed.end(), collection) != removed.end())
                        continue;
                    if (found[t].expectsFreshServer && day.day < 7)
                        continue;
                    out.push_back({text.path, where + "creates " + collection
                                                  + " and never removes them (before day 7 a comment may say "
                                                    "the sample expects a fresh server)"});
                }
            }
        }
    }
    if (checked)
        *checked = looked;
    return out;
}

} // namespace coursecheck
