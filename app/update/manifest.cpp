#include "update/manifest.h"

#include <QString>
#include <QUrl>

#include <charconv>
#include <regex>
#include <stdexcept>
#include <system_error>

namespace quorvel {

namespace {

// UTF-8 forms of the Unicode White_Space characters outside ASCII.
constexpr std::string_view kWideSpaces[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trimWhiteSpace(std::string_view s)
{
    for (bool changed = true; changed && !s.empty();) {
        changed = false;
        if (isAsciiSpace(s.front())) {
            s.remove_prefix(1);
            changed = true;
            continue;
        }
        for (std::string_view w : kWideSpaces) {
            if (s.starts_with(w)) {
                s.remove_prefix(w.size());
                changed = true;
                break;
            }
        }
    }
    for (bool changed = true; changed && !s.empty();) {
        changed = false;
        if (isAsciiSpace(s.back())) {
            s.remove_suffix(1);
            changed = true;
            continue;
        }
        for (std::string_view w : kWideSpaces) {
            if (s.ends_with(w)) {
                s.remove_suffix(w.size());
                changed = true;
                break;
            }
        }
    }
    return s;
}

std::int64_t toComponent(std::string_view digits)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw std::out_of_range("version component out of range: " + std::string(digits));
    return value;
}

const std::regex& versionPattern()
{
    static const std::regex re(R"(^(\d+)\.(\d+)\.(\d+)(?:\+(\d+))?$)", std::regex::ECMAScript);
    return re;
}

const std::regex& digestPattern()
{
    static const std::regex re("^[0-9a-fA-F]{64}$", std::regex::ECMAScript);
    return re;
}

const std::string* stringAt(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        return nullptr;
    return it->get_ptr<const std::string*>();
}

bool acceptablePackageUrl(const std::string& text)
{
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // QUrl keeps scheme and host in lower case, so these tests ignore case.
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return scheme == QLatin1String("http")
           && (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1"));
}

} // namespace

std::optional<VersionTuple> parseVersion(std::string_view text)
{
    const std::string trimmed(trimWhiteSpace(text));
    std::smatch m;
    if (!std::regex_match(trimmed, m, versionPattern()))
        return std::nullopt;
    VersionTuple v{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& group = m[i + 1];
        v[i] = group.matched ? toComponent(std::string_view(&*group.first, group.length())) : 0;
    }
    return v;
}

bool isNewer(std::string_view version)
{
    const auto given = parseVersion(version);
    const auto current = parseVersion(currentVersion);
    if (!given || !current)
        return false;
    return *given > *current;  // lexicographic: major, minor, patch, build
}

std::string_view withoutBuild(std::string_view version)
{
    return version.substr(0, version.find('+'));
}

std::optional<UpdateInfo> UpdateInfo::fromJson(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    const std::string* version = stringAt(j, "version");
    if (!version || !parseVersion(*version))
        return std::nullopt;
    const std::string* url = stringAt(j, "url");
    const std::string* sha256 = stringAt(j, "sha256");
    if (!url || !sha256)
        return std::nullopt;
    if (!std::regex_match(*sha256, digestPattern()))
        return std::nullopt;
    if (!acceptablePackageUrl(*url))
        return std::nullopt;

    UpdateInfo info;
    info.version = *version;
    info.url = *url;
    info.sha256 = *sha256;
    for (char& c : info.sha256) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (const std::string* store = stringAt(j, "storeUrl"); store && store->starts_with("ms-windows-store:"))
        info.storeUrl = *store;
    if (const std::string* notes = stringAt(j, "notes"))
        info.notes = *notes;
    return info;
}

} // namespace quorvel
