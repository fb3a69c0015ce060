#pragma once
// The practice apps' model (assets/practice-apps.json) as the checker uses it: does a reference
// of a code text name something the apps have, and does the prose description say what the
// model says.
#include "refs.h"

#include "core/json.h"

#include <string>
#include <vector>

namespace coursecheck {

class AppModel {
public:
    // Throws quorvel::FormatError when the model lacks a part the checker reads.
    explicit AppModel(const quorvel::Json& model);

    // True when the apps have what `ref` names on day `day` (additions that a day describes in
    // its own text count on that day only; 0 takes every addition). `ownData` holds the strings the code text makes
    // itself (typed titles, request bodies, stubbed answers), which resolve names and texts of
    // records (a to-do's title, a note's title) as well.
    bool resolves(const Reference& ref, const std::vector<std::string>& ownData, long long day = 0) const;

    // For a role and name the code expects to be disabled: true when the apps can disable an
    // element of that role and name (an element that is only ever hidden cannot be disabled).
    bool canBeDisabled(const Reference& ref, const std::vector<std::string>& ownData, long long day = 0) const;

    // The reason `ref` on day `day` is a deliberate exception, or empty.
    std::string exception(long long day, const Reference& ref) const;

    // Exceptions that matched no reference (stale entries), after a whole course was checked.
    std::vector<std::string> unusedExceptions() const;

private:
    struct Element {
        std::vector<long long> days;  // an addition of these days only; empty: always
        std::string role;
        std::vector<std::string> names;  // accessible names: name, label, placeholder
        std::vector<std::string> labels;
        std::vector<std::string> placeholders;
        std::vector<std::string> texts;  // visible texts: name (not for fields) and texts
        std::string testId;
        bool disables = false;  // the model says when it is disabled
    };
    struct Page {
        std::vector<long long> days;  // an addition of these days only; empty: always
        std::string path;
        std::string title;
    };
    struct Endpoint {
        std::vector<long long> days;  // an addition of these days only; empty: always
        std::string method;
        std::string path;
        std::vector<std::string> request;
        std::vector<std::string> response;
    };
    struct Exception {
        long long day;
        std::string kind;
        std::string value;
        std::string reason;
        mutable bool used = false;
    };

    void readPage(const quorvel::Json& page, const std::vector<long long>& days);
    void readElements(const quorvel::Json& list, const std::vector<long long>& days);
    void readApp(const quorvel::Json& app, const std::vector<long long>& days);
    bool textMatches(const std::string& value, const std::string& candidate, bool exact,
                     const std::vector<std::string>& own) const;
    bool anyText(const Reference& ref, const std::vector<std::string>& candidates,
                 const std::vector<std::string>& own) const;
    bool pathMatches(const Reference& ref, const std::string& pattern) const;
    std::vector<const Endpoint*> endpoints(const std::string& route, const std::string& method, long long day) const;

    std::string baseUrl_;
    std::vector<Page> pages_;
    std::vector<Element> elements_;
    std::vector<Endpoint> api_;
    std::vector<std::string> products_;
    std::vector<std::string> accountVariables_;
    std::vector<Exception> exceptions_;
};

// The places where the prose description and the model disagree: a name, text, path, test id
// or field of the model that the description never mentions, and a quoted text or marked path,
// test id or field of the description that the model lacks.
std::vector<std::string> descriptionDrift(const quorvel::Json& model, const std::string& description);

} // namespace coursecheck
