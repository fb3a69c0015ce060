/*
 * Implements the manifest rules: the version grammar and its comparison, the package address rule,
 * a streaming JSON decode and the conversion into UpdateInfo. decodeManifest first requires valid
 * UTF-8. It then feeds the text to ManifestReader, a SAX handler that tracks nesting depth and
 * keeps only the top-level members named in kManifestKeys plus an unsigned size. From those it
 * rebuilds a small Json object. fromJson reads that object through stringAt and applies the
 * version, digest and address rules. parseVersion trims the text, splits it into digit runs and
 * converts them, throwing on overflow.
 */
#include "update/manifest.h"

#include <QString>
#include <QUrl>

#include <array>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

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
    // Repeats until a pass removes nothing, so mixed runs of ASCII and multi-byte spaces are all
    // stripped; the empty check ends the loop on an all-space text.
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
    // Only overflow can fail here, since takeDigits supplies a non-empty run of ASCII digits:
    // 9223372036854775807 is accepted, 9223372036854775808 throws.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw std::out_of_range("version component out of range: " + std::string(digits));
    return value;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Takes a run of one or more ASCII digits from the front of `s`; empty when there is none.
std::string_view takeDigits(std::string_view& s)
{
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n]))
        ++n;
    const std::string_view digits = s.substr(0, n);
    s.remove_prefix(n);
    return digits;
}

// ^[0-9a-fA-F]{64}$
bool isDigest(std::string_view s)
{
    if (s.size() != 64)
        return false;
    for (char c : s) {
        if (!isHexDigit(c))
            return false;
    }
    return true;
}

const std::string* stringAt(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        return nullptr;
    return it->get_ptr<const std::string*>();
}

} // namespace

bool isAcceptablePackageUrl(std::string_view text)
{
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // QUrl keeps scheme and host in lower case, so these tests ignore case.
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = url.host();
    // Plain http is accepted only for a loopback host; any other scheme, or http to another host,
    // is refused.
    return scheme == QLatin1String("http")
           && (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1"));
}

std::optional<VersionTuple> parseVersion(std::string_view text)
{
    // Read by hand, in one pass: a pattern matcher that recurses per character would overflow
    // the stack on a long enough text.
    if (text.size() > kMaxVersionLength)
        return std::nullopt;
    std::string_view s = trimWhiteSpace(text);
    std::array<std::string_view, 4> groups{};
    // Reads three dot-separated digit runs: " 1.20.3+7\n" trims to "1.20.3+7", gives 1, 20 and 3,
    // and the plus sign below yields build 7.
    for (std::size_t i = 0; i < 3; ++i) {
        groups[i] = takeDigits(s);
        if (groups[i].empty())
            return std::nullopt;
        if (i < 2) {
            if (s.empty() || s.front() != '.')
                return std::nullopt;
            s.remove_prefix(1);
        }
    }
    // After the patch only a plus sign and a non-empty digit run may follow, up to the end:
    // "1.2.3+" and "1.2.3-rc" both give nothing.
    if (!s.empty()) {
        if (s.front() != '+')
            return std::nullopt;
        s.remove_prefix(1);
        groups[3] = takeDigits(s);
        if (groups[3].empty() || !s.empty())
            return std::nullopt;
    }
    VersionTuple v{};
    for (std::size_t i = 0; i < 4; ++i)
        v[i] = groups[i].empty() ? 0 : toComponent(groups[i]);
    return v;
}

bool isNewer(std::string_view version, std::string_view current)
{
    const auto given = parseVersion(version);
    const auto ours = parseVersion(current);
    if (!given || !ours)
        return false;
    // std::array compares element by element: 1.10.0 beats 1.9.99 because 10 > 9, and 1.2.3+5
    // beats 1.2.3, whose build is 0.
    return *given > *ours;  // lexicographic: major, minor, patch, build
}

std::string_view withoutBuild(std::string_view version)
{
    return version.substr(0, version.find('+'));
}

namespace {

// The members of a manifest, in the order they are written.
constexpr std::array<const char*, 5> kManifestKeys{"version", "url", "sha256", "storeUrl", "notes"};

// Collects the top-level members of a manifest as the parser reads them; nothing nested is kept.
class ManifestReader {
public:
    using Sax = nlohmann::json;

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Sax::number_integer_t) { return scalar(); }
    bool number_unsigned(Sax::number_unsigned_t value)
    {
        // Non-negative integers arrive as unsigned; a value above the int64 maximum leaves size_
        // empty, since key() cleared it, and a negative one never reaches here.
        if (depth_ == 1 && sizeNamed_ && value <= Sax::number_unsigned_t(std::numeric_limits<std::int64_t>::max()))
            size_ = static_cast<std::int64_t>(value);
        return scalar();
    }
    bool number_float(Sax::number_float_t, const Sax::string_t&) { return scalar(); }
    bool binary(Sax::binary_t&) { return scalar(); }
    bool string(Sax::string_t& value)
    {
        sizeNamed_ = false;
        if (depth_ == 1 && slot_)
            members_[*slot_].emplace(std::move(value));
        slot_.reset();
        return true;
    }
    bool start_object(std::size_t)
    {
        // Only a container at depth 0 can set this; a top-level array leaves it false, so result
        // gives null.
        if (depth_ == 0)
            topIsObject_ = true;
        // container calls scalar first, so an object or array as a named member's value records
        // that member as present but not a string.
        container();
        return true;
    }
    bool start_array(std::size_t)
    {
        container();
        return true;
    }
    bool end_object()
    {
        --depth_;
        return true;
    }
    bool end_array()
    {
        --depth_;
        return true;
    }
    bool key(Sax::string_t& name)
    {
        slot_.reset();
        sizeNamed_ = false;
        if (depth_ != 1)
            return true;
        if (name == "size") {
            sizeNamed_ = true;
            size_.reset();  // the last "size" counts, and only when it is a count of bytes
            return true;
        }
        for (std::size_t i = 0; i < kManifestKeys.size(); ++i) {
            if (name == kManifestKeys[i])
                slot_ = i;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Json result() const
    {
        if (!topIsObject_)
            return Json();
        Json j = Json::object();
        for (std::size_t i = 0; i < kManifestKeys.size(); ++i) {
            if (members_[i])
                j[kManifestKeys[i]] = *members_[i] ? Json(**members_[i]) : Json();
        }
        if (size_)
            j["size"] = *size_;
        return j;
    }

private:
    // A value other than a string for the member just named.
    bool scalar()
    {
        if (depth_ == 1 && slot_)
            members_[*slot_].emplace();
        slot_.reset();
        sizeNamed_ = false;
        return true;
    }
    void container()
    {
        scalar();
        ++depth_;
    }

    // Nesting level: 0 outside any container, 1 directly inside the top-level value, the only
    // level where members are captured.
    std::size_t depth_ = 0;
    bool topIsObject_ = false;
    // Index into kManifestKeys of the top-level key just read, cleared as soon as its value is
    // consumed.
    std::optional<std::size_t> slot_;
    // Set by a top-level "size" key so that the next unsigned number is captured; any other value
    // clears it.
    bool sizeNamed_ = false;
    std::optional<std::int64_t> size_;
    // Per member: absent, present but not a string (an empty inner value), or its string.
    std::array<std::optional<std::optional<std::string>>, 5> members_{};
};

} // namespace

Json decodeManifest(std::string_view text)
{
    if (!isValidUtf8(text))
        throw std::runtime_error("the manifest is not valid UTF-8");
    ManifestReader reader;
    // In strict mode the whole text must be one JSON value, with nothing but white space after it.
    if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true))
        throw std::runtime_error("the manifest is not JSON");
    return reader.result();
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
    if (!isDigest(*sha256))
        return std::nullopt;
    if (!isAcceptablePackageUrl(*url))
        return std::nullopt;

    UpdateInfo info;
    info.version = *version;
    info.url = *url;
    info.sha256 = *sha256;
    // isDigest already allowed only hex digits, so folding A–F is enough to make the stored digest
    // lower case.
    for (char& c : info.sha256) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // A store address without the required prefix only drops storeUrl; the manifest is still
    // accepted.
    if (const std::string* store = stringAt(j, "storeUrl"); store && store->starts_with("ms-windows-store:"))
        info.storeUrl = *store;
    if (const std::string* notes = stringAt(j, "notes"))
        info.notes = *notes;
    // A negative, fractional or missing size is ignored rather than rejecting the manifest.
    if (const auto it = j.find("size"); it != j.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0)
        info.size = it->get<std::int64_t>();
    return info;
}

} // namespace quorvel
