/*
 * Builds the practice apps' model from its JSON and decides whether a reference in course code
 * names something the apps have. The constructor flattens the shared part, every app and every
 * day-bound addition into lists of pages, elements, endpoints, products and account values, each
 * with the days it exists on, where an empty list means every day. resolves picks the candidates
 * for a reference's kind and hands texts to anyText and textMatches, and paths to pathMatches;
 * these turn the model's {placeholders} into patterns. exception marks the entry it returns as
 * used, for unusedExceptions, and descriptionDrift compares the model's names with its prose
 * description in both directions.
 */
#include "apps.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

namespace coursecheck {
namespace {

using quorvel::Json;

// White space collapsed and trimmed; lower case unless `keepCase`.
std::string normal(std::string_view text, bool keepCase = false)
{
    // Example: "  Add\n to  Cart " gives "add to cart". A space is written only before the next
    // non-blank and only after some output, so leading and trailing blanks vanish and runs of
    // blanks become one.
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += keepCase ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string escapeRegex(std::string_view text)
{
    // Each of these characters gets a backslash, so "a.b{id}" gives "a\.b\{id\}"; pathPattern
    // relies on the escaped braces.
    static const std::string special = R"(\^$.|?*+()[]{}/)";
    std::string out;
    for (const char c : text) {
        if (special.find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// Empty when the key is missing or its value is not a string.
std::string str(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Non-string entries are skipped, and a missing or non-array value gives no strings.
std::vector<std::string> strings(const Json& object, const char* key)
{
    std::vector<std::string> out;
    const auto it = object.find(key);
    if (it != object.end() && it->is_array()) {
        for (const Json& v : *it) {
            if (v.is_string())
                out.push_back(v.get<std::string>());
        }
    }
    return out;
}

// A required key: when it is missing, this throws FormatError naming the key.
const Json& need(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw quorvel::FormatError(std::string("practice apps model: missing \"") + key + '"');
    return *it;
}

// Placeholders that stand for records a test makes: they match only the test's own data.
const std::set<std::string, std::less<>> kRecordPlaceholders{
    "title", "name", "list", "item", "body", "review", "receipt", "description"};

// An empty days list means the entry exists every day, and day 0 accepts every entry.
bool onDay(const std::vector<long long>& days, long long day)
{
    return days.empty() || day == 0 || std::find(days.begin(), days.end(), day) != days.end();
}

// A sample value for a placeholder of a path.
std::string samplePath(const std::string& pattern)
{
    // Fills each {name} with a sample: slug with blue-mug, event with view, and any other with 42,
    // so '/products/{slug}/reviews/{id}' gives '/products/blue-mug/reviews/42'.
    static const std::regex placeholder(R"(\{([a-z]+)\})");
    std::string out;
    std::sregex_iterator it(pattern.begin(), pattern.end(), placeholder), end;
    std::size_t at = 0;
    for (; it != end; ++it) {
        out += pattern.substr(at, static_cast<std::size_t>(it->position()) - at);
        const std::string name = (*it)[1];
        out += name == "slug" ? "blue-mug" : name == "event" ? "view" : "42";
        at = static_cast<std::size_t>(it->position() + it->length());
    }
    return out + pattern.substr(at);
}

std::regex pathPattern(const std::string& pattern)
{
    // After escapeRegex a placeholder reads \{id\}; this finds that escaped form and puts [^/]+
    // there. With regex_match, '/notes/{id}' then takes '/notes/7' but not '/notes/7/edit'.
    static const std::regex placeholder(R"(\\\{[a-z]+\\\})");
    return std::regex(std::regex_replace(escapeRegex(pattern), placeholder, "[^/]+"));
}

// A URL glob as a regular expression: ** any characters, * any but "/".
std::regex globPattern(const std::string& glob)
{
    std::string out;
    for (std::size_t i = 0; i < glob.size(); ++i) {
        if (glob[i] == '*' && i + 1 < glob.size() && glob[i + 1] == '*') {
            out += ".*";
            ++i;
        } else if (glob[i] == '*') {
            out += "[^/]*";
        } else {
            out += escapeRegex(std::string(1, glob[i]));
        }
    }
    return std::regex(out);
}

std::string stripOrigin(std::string value, const std::string& baseUrl)
{
    // The base URL is cut from the front; failing that, a leading "{}" (a template substitution
    // such as ${baseUrl}) is cut.
    if (value.rfind(baseUrl, 0) == 0)
        value = value.substr(baseUrl.size());
    else if (value.rfind("{}", 0) == 0)  // `${baseUrl}/path`
        value = value.substr(2);
    // Query and fragment are dropped, and each remaining substitution becomes 42:
    // '/notes/{}/edit?tab=1' gives '/notes/42/edit', and an empty result becomes '/'.
    value = value.substr(0, value.find_first_of("?#"));
    std::string out;
    for (std::size_t at = 0;;) {
        const auto sub = value.find("{}", at);
        out += value.substr(at, sub - at);
        if (sub == std::string::npos)
            break;
        out += "42";
        at = sub + 2;
    }
    return out.empty() ? "/" : out;
}

} // namespace

AppModel::AppModel(const Json& model)
{
    // baseUrl, common with its pages, apps and exceptions are required; need throws for a missing
    // key, and a non-string baseUrl throws too.
    if (!need(model, "baseUrl").is_string())
        throw quorvel::FormatError("practice apps model: baseUrl is not a string");
    baseUrl_ = model["baseUrl"].get<std::string>();
    // Each account's non-empty email and password are kept, and an Account reference must equal
    // one of them exactly.
    if (const auto accounts = model.find("accounts"); accounts != model.end()) {
        for (const Json& account : *accounts) {
            for (const char* key : {"email", "password"}) {
                if (!str(account, key).empty())
                    accountVariables_.push_back(str(account, key));
            }
        }
    }
    const Json& common = need(model, "common");
    // The shared part gets an empty days list, so its pages, routes and narrow elements exist
    // every day.
    for (const Json& page : need(common, "pages"))
        readPage(page, {});
    if (const auto routes = common.find("routes"); routes != common.end()) {
        for (const Json& e : *routes)
            api_.push_back({{}, str(e, "method"), str(e, "path"), strings(e, "request"), strings(e, "response")});
    }
    if (const auto narrow = common.find("narrow"); narrow != common.end())
        readElements(need(*narrow, "elements"), {});
    for (const Json& app : need(model, "apps"))
        readApp(app, {});
    if (const auto additions = model.find("additions"); additions != model.end()) {
        for (const Json& addition : *additions) {
            std::vector<long long> days;
            // An addition exists only on its listed days and must name the place that describes
            // it.
            for (const Json& d : need(addition, "days"))
                days.push_back(d.get<long long>());
            if (str(addition, "describedIn").empty())
                throw quorvel::FormatError("practice apps model: an addition without describedIn");
            readApp(addition, days);
        }
    }
    for (const Json& e : need(model, "exceptions")) {
        // An exception without a day gets day 0, and exception() compares days exactly, so such an
        // entry answers only a lookup for day 0. Every exception needs a reason.
        Exception ex{e.value("day", 0LL), str(e, "kind"), str(e, "value"), str(e, "reason")};
        if (ex.reason.empty())
            throw quorvel::FormatError("practice apps model: an exception without a reason: " + ex.value);
        exceptions_.push_back(std::move(ex));
    }
}

void AppModel::readApp(const Json& app, const std::vector<long long>& days)
{
    if (const auto pages = app.find("pages"); pages != app.end()) {
        for (const Json& page : *pages)
            readPage(page, days);
    }
    for (const char* region : {"header", "footer"}) {
        if (const auto found = app.find(region); found != app.end())
            readElements(need(*found, "elements"), days);
    }
    if (const auto api = app.find("api"); api != app.end()) {
        for (const Json& e : *api)
            api_.push_back({days, str(e, "method"), str(e, "path"), strings(e, "request"), strings(e, "response")});
    }
    // Products feed {product} placeholders and Text references.
    if (const auto catalogue = app.find("catalogue"); catalogue != app.end()) {
        for (const Json& p : *catalogue)
            products_.push_back(str(p, "name"));
    }
    if (const auto coupons = app.find("coupons"); coupons != app.end()) {
        // A coupon's alert text becomes an element with role alert, findable by role name and by
        // text.
        for (const Json& c : *coupons) {
            if (!str(c, "alert").empty())
                elements_.push_back({days, "alert", {str(c, "alert")}, {}, {}, {str(c, "alert")}, {}});
        }
    }
}

void AppModel::readPage(const Json& page, const std::vector<long long>& days)
{
    const std::string title = str(page, "title");
    // Each alias is one more page with the page's title, so it resolves as a path too.
    pages_.push_back({days, str(page, "path"), title});
    for (const std::string& alias : strings(page, "aliases"))
        pages_.push_back({days, alias, title});
    // Each heading is an element with role heading, found by name and by text.
    for (const std::string& heading : strings(page, "headings"))
        elements_.push_back({days, "heading", {heading}, {}, {}, {heading}, {}});
    if (const auto list = page.find("elements"); list != page.end())
        readElements(*list, days);
}

void AppModel::readElements(const Json& list, const std::vector<long long>& days)
{
    // Roles whose name is not added to the element's texts.
    static const std::set<std::string, std::less<>> fields{"textbox", "searchbox", "spinbutton", "combobox", "file"};
    for (const Json& e : list) {
        Element el;
        el.days = days;
        el.role = str(e, "role");
        const std::string name = str(e, "name");
        const std::string label = str(e, "label");
        const std::string placeholder = str(e, "placeholder");
        // Names are added in order: the name, then the label, or the placeholder when there is no
        // label. A textbox with label Title and placeholder "New note" gets names Title,
        // placeholders "New note", labels Title and texts Title.
        if (!name.empty())
            el.names.push_back(name);
        if (!label.empty()) {
            el.names.push_back(label);
            el.labels.push_back(label);
        } else if (!placeholder.empty()) {
            el.names.push_back(placeholder);
        }
        if (!placeholder.empty())
            el.placeholders.push_back(placeholder);
        // A checkbox or radio button is labelled by its name.
        if ((el.role == "checkbox" || el.role == "radio") && !name.empty())
            el.labels.push_back(name);
        // A name becomes text only outside the roles above, so a button named Save is also found
        // by its text.
        if (!name.empty() && !fields.count(el.role))
            el.texts.push_back(name);
        for (const std::string& t : strings(e, "texts"))
            el.texts.push_back(t);
        for (const std::string& option : strings(e, "options"))
            el.texts.push_back(option);
        if (!label.empty())
            el.texts.push_back(label);  // a label's own text
        el.testId = str(e, "testId");
        // The key's presence alone marks the element as one the apps disable, whatever its value.
        el.disables = e.contains("disabled");
        elements_.push_back(std::move(el));
    }
}

bool AppModel::textMatches(const std::string& value, const std::string& candidate, bool exact,
                           const std::vector<std::string>& own) const
{
    // exact keeps case and needs the whole text; otherwise both sides are lower-cased and the
    // value need only occur in the candidate.
    const std::string v = normal(value, exact);
    const std::string c = normal(candidate, exact);
    if (c.find('{') == std::string::npos)
        return exact ? v == c : c.find(v) != std::string::npos;
    // A text with placeholders: a regular expression for the whole text.
    static const std::regex placeholder(R"(\{([a-z]+)\})");
    // Builds one regex for the candidate, with its literal pieces escaped and also kept in
    // `pieces` for the substring test below.
    std::string pattern;
    std::vector<std::string> pieces;
    std::size_t at = 0;
    for (std::sregex_iterator it(c.begin(), c.end(), placeholder), end; it != end; ++it) {
        const std::string piece = c.substr(at, static_cast<std::size_t>(it->position()) - at);
        pieces.push_back(piece);
        pattern += escapeRegex(piece);
        const std::string name = (*it)[1];
        std::vector<std::string> choices;
        // Record placeholders match only the test's own data, and {product} also matches any
        // catalogue product. With no choices, (?!) matches nothing, so the whole-text match fails.
        if (name == "product" || kRecordPlaceholders.count(name)) {
            if (name == "product")
                choices = products_;
            choices.insert(choices.end(), own.begin(), own.end());
            std::string alternatives;
            for (const std::string& choice : choices)
                alternatives += (alternatives.empty() ? "" : "|") + escapeRegex(normal(choice, exact));
            pattern += alternatives.empty() ? "(?!)" : "(" + alternatives + ")";
        } else if (name == "n" || name == "number" || name == "percent" || name == "id") {
            // Digits for {n}, {number}, {percent} and {id}. Below, {amount} takes digits, a point
            // and two digits, and any other placeholder takes any non-empty text.
            pattern += "\\d+";
        } else if (name == "amount") {
            pattern += "\\d+\\.\\d\\d";
        } else {
            pattern += ".+";
        }
        at = static_cast<std::size_t>(it->position() + it->length());
    }
    pieces.push_back(c.substr(at));
    pattern += escapeRegex(c.substr(at));
    const std::regex whole(pattern);
    // Example: the candidate '{n} items left' takes the value '3 items left' as a whole.
    if (std::regex_match(v, whole))
        return true;
    if (exact)
        return false;
    // A substring: of one literal piece, or a start or end of the whole text.
    for (const std::string& piece : pieces) {
        // A non-exact value may be part of one literal piece, such as 'items left' above; an empty
        // value is kept out because it is in every piece.
        if (!v.empty() && piece.find(v) != std::string::npos)
            return true;
    }
    // Otherwise the value passes when it contains a full match of the pattern; the first two forms
    // are the cases where that match starts or ends the value.
    return std::regex_match(v, std::regex(pattern + ".*")) || std::regex_match(v, std::regex(".*" + pattern))
           || std::regex_search(v, whole);
}

bool AppModel::anyText(const Reference& ref, const std::vector<std::string>& candidates,
                       const std::vector<std::string>& own) const
{
    // A template literal: every fixed piece between its substitutions must match.
    if (ref.value.find("{}") != std::string::npos) {
        // The reference keeps each ${...} as "{}". Each fixed piece, normalised, is checked alone
        // as a non-exact text, so pieces may match different candidates: `Deleted ${title}` passes
        // when some candidate contains 'deleted'.
        std::size_t at = 0;
        for (;;) {
            const auto sub = ref.value.find("{}", at);
            const std::string piece = normal(ref.value.substr(at, sub == std::string::npos ? sub : sub - at));
            if (!piece.empty()) {
                Reference part = ref;
                part.value = piece;
                part.exact = false;
                if (!anyText(part, candidates, own))
                    return false;
            }
            if (sub == std::string::npos)
                break;
            at = sub + 2;
        }
        return true;  // all pieces matched, or there is nothing fixed to check
    }
    if (ref.regex) {
        // A regular expression against each text, its placeholders filled with sample values.
        try {
            // The reference's i flag becomes icase, and other flags are not applied. A pattern
            // std::regex cannot compile makes the reference fail to resolve.
            auto flags = std::regex::ECMAScript;
            if (ref.flags.find('i') != std::string::npos)
                flags |= std::regex::icase;
            const std::regex re(ref.value, flags);
            static const std::regex number(R"(\{(n|number|percent|id)\})");
            static const std::regex amount(R"(\{amount\})");
            static const std::regex other(R"(\{[a-z]+\})");
            for (std::string candidate : candidates) {
                // Placeholders are filled before the search, numbers and amounts first because the
                // last pattern takes any {name}; '{n} items left' is tried as '2 items left'.
                candidate = std::regex_replace(candidate, number, "2");
                candidate = std::regex_replace(candidate, amount, "10.00");
                candidate = std::regex_replace(candidate, std::regex(R"(\{email\})"), "ann@example.com");
                candidate = std::regex_replace(candidate, other, "Ann Example");
                if (std::regex_search(candidate, re))
                    return true;
            }
        } catch (const std::regex_error&) {
            return false;
        }
        return false;
    }
    for (const std::string& candidate : candidates) {
        if (textMatches(ref.value, candidate, ref.exact, own))
            return true;
    }
    // The test's own records: a title it typed or sent, and names built from it.
    const std::string v = normal(ref.value);
    for (const std::string& mine : own) {
        const std::string m = normal(mine);
        if (!m.empty() && !v.empty() && (m.find(v) != std::string::npos || v.find(m) != std::string::npos))
            return true;
    }
    return false;
}

bool AppModel::pathMatches(const Reference& ref, const std::string& pattern) const
{
    // Placeholders are filled with samples so a regex or glob can be tried on a concrete path.
    const std::string sample = samplePath(pattern);
    try {
        if (ref.regex) {
            auto flags = std::regex::ECMAScript;
            if (ref.flags.find('i') != std::string::npos)
                flags |= std::regex::icase;
            const std::regex re(ref.value, flags);
            // Tried by search on the path alone and on the base URL followed by the path, so a
            // pattern for part of the URL also passes.
            if (std::regex_search(sample, re) || std::regex_search(baseUrl_ + sample, re))
                return true;
            // A pattern that names one record (/\/orders\/1041$/): its plain path, taken as a
            // path of the page or as its end.
            std::string plain = std::regex_replace(ref.value, std::regex(R"(\\d\+|\[\^/\]\+|\.\+|\.\*|\\w\+)"), "42");
            // The line above put 42 for \d+, [^/]+, .+, .* and \w+. Here other escapes lose their
            // backslash, then ^ and $ go, so ^\/orders\/1041$ gives /orders/1041, which the page
            // /orders/{id} matches.
            plain = std::regex_replace(plain, std::regex(R"(\\(.))"), "$1");
            if (!plain.empty() && plain.front() == '^')
                plain.erase(0, 1);
            if (!plain.empty() && plain.back() == '$')
                plain.pop_back();
            // Anything still in regex syntax, such as an alternation, cannot be read as a path and
            // fails.
            if (plain.find_first_of("()[]|?*+^$") != std::string::npos)
                return false;
            const std::regex page(std::regex_replace(escapeRegex(pattern), std::regex(R"(\\\{[a-z]+\\\})"), "[^/]+"));
            // A whole match, with or without a leading '/': 'orders/1041' is also tried as
            // '/orders/1041'.
            return std::regex_match(plain, page) || std::regex_match("/" + plain, page);
        }
        if (ref.glob) {
            const std::regex re = globPattern(ref.value);
            if (std::regex_match(sample, re) || std::regex_match(baseUrl_ + sample, re))
                return true;
            // A glob that names one record (**/api/notes/1): the path after its leading **.
            if (ref.value.rfind("**", 0) == 0 && ref.value.find('*', 2) == std::string::npos) {
                // Reached only for a glob whose one wildcard is its leading **; whatever follows
                // ** must match the page pattern whole.
                const std::regex page(std::regex_replace(escapeRegex(pattern), std::regex(R"(\\\{[a-z]+\\\})"), "[^/]+"));
                return std::regex_match(ref.value.substr(2), page);
            }
            return false;
        }
    } catch (const std::regex_error&) {
        // A malformed regex in the reference resolves nothing.
        return false;
    }
    // A plain string has its origin, query and substitutions handled by stripOrigin and is then
    // matched whole, so '/notes/{}' matches the pattern of '/notes/{id}'.
    return std::regex_match(stripOrigin(ref.value, baseUrl_), pathPattern(pattern));
}

std::vector<const AppModel::Endpoint*> AppModel::endpoints(const std::string& route, const std::string& method,
                                                          long long day) const
{
    // A route text becomes a throwaway API reference: any '*' makes it a glob, and a leading '^'
    // on a text longer than one character makes it a regex.
    Reference ref{RefKind::Api, route, {}, method, false, false, false, {}};
    ref.glob = route.find('*') != std::string::npos;
    ref.regex = route.size() > 1 && route.front() == '^';
    std::vector<const Endpoint*> out;
    for (const Endpoint& e : api_) {
        // An empty method accepts endpoints of every method.
        if (onDay(e.days, day) && (method.empty() || e.method == method) && pathMatches(ref, e.path))
            out.push_back(&e);
    }
    return out;
}

bool AppModel::resolves(const Reference& ref, const std::vector<std::string>& ownData, long long day) const
{
    std::vector<std::string> candidates;
    std::vector<Element> elements;
    // Elements present on the day, copied so each case below reads only them.
    for (const Element& e : elements_) {
        if (onDay(e.days, day))
            elements.push_back(e);
    }
    switch (ref.kind) {
    case RefKind::Path:
    case RefKind::Url:
        return std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) { return onDay(p.days, day) && pathMatches(ref, p.path); });
    case RefKind::Title:
        return std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) {
            // A title must match a page title exactly, with case kept.
            return onDay(p.days, day) && !p.title.empty() && textMatches(ref.value, p.title, true, ownData);
        });
    case RefKind::Role:
        for (const Element& e : elements) {
            // A textbox role also takes searchbox elements, and the role's names are the
            // candidates.
            if (e.role == ref.role || (ref.role == "textbox" && e.role == "searchbox"))
                candidates.insert(candidates.end(), e.names.begin(), e.names.end());
        }
        return anyText(ref, candidates, ownData);
    case RefKind::Label:
        for (const Element& e : elements)
            candidates.insert(candidates.end(), e.labels.begin(), e.labels.end());
        // Labels and placeholders are matched without own data, so a record placeholder in them
        // never matches through the full pattern.
        return anyText(ref, candidates, {});
    case RefKind::Placeholder:
        for (const Element& e : elements)
            candidates.insert(candidates.end(), e.placeholders.begin(), e.placeholders.end());
        return anyText(ref, candidates, {});
    case RefKind::TestId:
        // Test ids compare exactly, with no normalising.
        return std::any_of(elements.begin(), elements.end(), [&](const Element& e) { return e.testId == ref.value; });
    case RefKind::Text:
        for (const Element& e : elements)
            candidates.insert(candidates.end(), e.texts.begin(), e.texts.end());
        // Text candidates are every element text of the day plus every product name.
        candidates.insert(candidates.end(), products_.begin(), products_.end());
        return anyText(ref, candidates, ownData);
    case RefKind::Api:
        return std::any_of(api_.begin(), api_.end(), [&](const Endpoint& e) {
            return onDay(e.days, day) && (ref.method.empty() || e.method == ref.method) && pathMatches(ref, e.path);
        });
    case RefKind::Account:
        return std::find(accountVariables_.begin(), accountVariables_.end(), ref.value) != accountVariables_.end();
    case RefKind::RequestField:
    case RefKind::ResponseField: {
        // Field references keep their route in role; the field must be listed for at least one
        // endpoint of that route and method.
        const auto found = endpoints(ref.role, ref.method, day);
        if (found.empty())
            return true;  // the route itself is reported
        return std::any_of(found.begin(), found.end(), [&](const Endpoint* e) {
            const auto& fields = ref.kind == RefKind::RequestField ? e->request : e->response;
            // Every route answers invalid input and failures with { error }.
            if (ref.kind == RefKind::ResponseField && ref.value == "error")
                return true;
            return std::find(fields.begin(), fields.end(), ref.value) != fields.end();
        });
    }
    }
    return false;
}

bool AppModel::canBeDisabled(const Reference& ref, const std::vector<std::string>& ownData, long long day) const
{
    std::vector<std::string> names;
    for (const Element& e : elements_) {
        // Names of the elements of the reference's role that the apps disable on that day; the
        // reference must match one of them.
        if (e.disables && onDay(e.days, day) && e.role == ref.role)
            names.insert(names.end(), e.names.begin(), e.names.end());
    }
    return anyText(ref, names, ownData);
}

std::string AppModel::exception(long long day, const Reference& ref) const
{
    for (const Exception& e : exceptions_) {
        // The first entry with the same day, kind name and value; `used` is set through this const
        // method and read by unusedExceptions.
        if (e.day == day && e.kind == kindName(ref.kind) && e.value == ref.value) {
            e.used = true;
            return e.reason;
        }
    }
    return {};
}

std::vector<std::string> AppModel::unusedExceptions() const
{
    std::vector<std::string> out;
    for (const Exception& e : exceptions_) {
        // Each exception that no lookup returned, listed as day, kind and quoted value.
        if (!e.used)
            out.push_back("day " + std::to_string(e.day) + " " + e.kind + " '" + e.value + "'");
    }
    return out;
}

namespace {

// Gathers the strings and integers below a JSON value, and with `keys` the object keys too;
// floats, booleans and nulls are skipped.
void collect(const Json& value, std::vector<std::string>& out, bool keys)
{
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_number_integer()) {
        out.push_back(std::to_string(value.get<long long>()));
    } else if (value.is_array()) {
        for (const Json& v : value)
            collect(v, out, keys);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (keys)
                out.push_back(it.key());
            collect(it.value(), out, keys);
        }
    }
}

// The names a reader looks for in the description: element names, labels, placeholders, test
// ids, texts, headings, paths, API routes and fields, products and coupons.
void named(const Json& value, std::vector<std::string>& out)
{
    // Under these keys a string or array is collected whole; elsewhere the walk keeps going down.
    static const std::set<std::string, std::less<>> keys{
        "path", "aliases", "title", "headings", "name", "label", "placeholder", "testId", "texts",
        "request", "response", "code", "slug", "sku", "email", "password", "alert", "options", "confirm", "downloads"};
    if (value.is_array()) {
        for (const Json& v : value)
            named(v, out);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // These sections are skipped, together with everything they hold.
            if (it.key() == "about" || it.key() == "matching" || it.key() == "exceptions" || it.key() == "additions")
                continue;
            if (keys.count(it.key()) && (it.value().is_string() || it.value().is_array()))
                collect(it.value(), out, false);
            else
                named(it.value(), out);
        }
    }
}

} // namespace

std::vector<std::string> descriptionDrift(const Json& model, const std::string& description)
{
    std::vector<std::string> out;
    // The description writes placeholders as <term>, the model as {term}.
    std::string prose = std::regex_replace(normal(description, true), std::regex("<([a-z]+)>"), "{$1}");
    // prose above keeps case and writes each <term> as {term}, like the model. names gets the
    // model's names and is sorted and deduplicated below, so each name is checked and reported
    // once.
    std::vector<std::string> names;
    named(model, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    static const std::regex placeholder(R"(\{[a-z]+\})");
    for (const std::string& name : names) {
        const std::string n = normal(name, true);
        // A text with placeholders ("{n} items left") is mentioned when its fixed pieces are;
        // one made of placeholders only (a record's own title) is no text of the description.
        bool mentioned = true;
        // Splits the name at its placeholders; any piece of two or more characters that the prose
        // lacks makes the name unmentioned. '{n} items left' needs 'items left', while '{title}'
        // has no such piece and always counts as mentioned.
        for (std::sregex_token_iterator p(n.begin(), n.end(), placeholder, -1), e; p != e; ++p) {
            const std::string piece = normal(p->str(), true);
            if (piece.size() > 1 && prose.find(piece) == std::string::npos)
                mentioned = false;
        }
        if (!mentioned)
            out.push_back("the description never mentions \"" + name + "\" of the model");
    }
    // Every string, integer and key of the whole model, exceptions and additions included, for the
    // reverse check.
    std::vector<std::string> known;
    collect(model, known, true);
    for (std::string& k : known)
        k = normal(k, true);
    // Model texts with placeholders, as patterns: "{n} items left" takes "2 items left".
    std::vector<std::regex> patterns;
    for (const std::string& k : known) {
        if (k.find('{') == std::string::npos)
            continue;
        std::string pattern;
        // Placeholders become [^ ]+, a single word, and literal pieces are escaped.
        for (std::sregex_token_iterator p(k.begin(), k.end(), placeholder, {-1, 0}), e; p != e; ++p)
            pattern += std::regex_match(p->str(), placeholder) ? std::string("[^ ]+") : escapeRegex(p->str());
        patterns.emplace_back(pattern);
    }
    // A text is in the model when it is a lone placeholder, part of any known text, or a whole
    // match of a placeholder pattern.
    auto inModel = [&](const std::string& text) {
        const std::string t = normal(text, true);
        if (std::regex_match(t, placeholder))
            return true;
        return std::any_of(known.begin(), known.end(), [&t](const std::string& k) { return k.find(t) != std::string::npos; })
               || std::any_of(patterns.begin(), patterns.end(), [&t](const std::regex& r) { return std::regex_match(t, r); });
    };
    // Quoted texts and marked names of the description.
    static const std::regex quoted("\"([^\"]+)\"");
    for (std::sregex_iterator it(prose.begin(), prose.end(), quoted), end; it != end; ++it) {
        if (!inModel((*it)[1]))
            out.push_back("the model lacks the text \"" + std::string((*it)[1]) + "\" of the description");
    }
    static const std::regex marked("`([^`]+)`");
    static const std::regex plainName(R"([A-Za-z0-9_/{}.-]+)");
    for (std::sregex_iterator it(prose.begin(), prose.end(), marked), end; it != end; ++it) {
        std::string span = (*it)[1];
        std::vector<std::string> parts;
        // A braced span is a field list, split at commas and at '?', and a part holding ':' is
        // skipped: `{ id, title? }` gives id and title.
        if (span.size() > 2 && span.front() == '{' && span.back() == '}') {
            // A field list: `{ id, title, completed }`.
            std::string rest = span.substr(1, span.size() - 2);
            std::regex comma("[,?]");
            for (std::sregex_token_iterator p(rest.begin(), rest.end(), comma, -1), e; p != e; ++p) {
                const std::string field = normal(p->str(), true);
                if (!field.empty() && field.find(':') == std::string::npos)
                    parts.push_back(field);
            }
        } else if (std::regex_match(span, plainName) && (span.front() == '/' || span.find('.') == std::string::npos)) {
            // Any other span counts only as a single plain name that starts with '/' or has no
            // '.': `/api/notes` and `title` are checked, while `page.goto` is not.
            parts.push_back(span);
        }
        for (const std::string& part : parts) {
            if (!inModel(part))
                out.push_back("the model lacks `" + part + "` of the description");
        }
    }
    return out;
}

} // namespace coursecheck
