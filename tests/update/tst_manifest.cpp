// The version grammar and comparison, and every rule of the manifest.
#include "update/fetch.h"
#include "update/manifest.h"
#include "update/signature.h"
#include "update/updateattempt.h"

#include "versions.h"

#include <QTest>

#include <stdexcept>

using namespace quorvel;

namespace {

// Builds a JSON object by assigning each pair in order through j[k], so the rows below can write a
// manifest as a short list of members.
Json manifest(std::initializer_list<std::pair<const char*, Json>> members)
{
    Json j = Json::object();
    for (const auto& [k, v] : members)
        j[k] = v;
    return j;
}

// Sixty-four hex digits: the only digest length fromJson accepts, as the "63 digits" and "65
// digits" rows show.
const std::string kDigest(64, 'a');
// An https address, which fromJson accepts for any host; plain http passes only for the loopback
// hosts tested below.
const std::string kUrl = "https://example.com/quorvel_path.zip";
// A version newer than this build's, and its body member.
const std::string kNewer = testversion::nextPatch();
// The version member as raw JSON text, spliced into hand-written bodies. checkBody offers an
// update only when the version is newer than this build, so every body meant to be offered uses
// it.
const QByteArray kNewerMember = "\"version\":\"" + QByteArray::fromStdString(kNewer) + "\"";

// The baseline manifest with the three required members. Its version, 1.0.2, need not be newer:
// fromJson checks form only, and the "older version still parses" row relies on that.
Json valid()
{
    return manifest({{"version", "1.0.2"}, {"url", kUrl}, {"sha256", kDigest}});
}

} // namespace

// QTest::addColumn and QFETCH can carry only registered metatypes, so the std::string and Json
// columns below need these declarations.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Json)

class ManifestTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a text, whether it parses, and the expected four parts: major, minor, patch,
    // build.
    void parseVersion_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<qint64>>("tuple");
        QTest::newRow("full") << std::string("1.2.3+4") << true << QList<qint64>{1, 2, 3, 4};
        // A missing "+build" part reads as build 0, so 1.0.2 and 1.0.2+0 are the same version.
        QTest::newRow("no build is 0") << std::string("1.0.2") << true << QList<qint64>{1, 0, 2, 0};
        // Parts are read as numbers, so leading zeros vanish: 01.002.0003+04 gives {1, 2, 3, 4}.
        QTest::newRow("leading zeros") << std::string("01.002.0003+04") << true << QList<qint64>{1, 2, 3, 4};
        // White space is trimmed only around the whole text; the "inner space" row shows that a
        // space between parts rejects it.
        QTest::newRow("spaces around") << std::string("  1.0.2 \t\n") << true << QList<qint64>{1, 0, 2, 0};
        QTest::newRow("unicode spaces around") << std::string("\xC2\xA0\xE3\x80\x80" "1.0.2\xE2\x80\xA8") << true
                                               << QList<qint64>{1, 0, 2, 0};
        // INT64_MAX is the largest part accepted. One more, in componentTooLargeThrows, throws
        // instead of returning empty.
        QTest::newRow("largest component") << std::string("9223372036854775807.0.0") << true
                                           << QList<qint64>{INT64_MAX, 0, 0, 0};
        QTest::newRow("two parts") << std::string("1.0") << false << QList<qint64>{};
        QTest::newRow("v prefix") << std::string("v1.0.2") << false << QList<qint64>{};
        QTest::newRow("pre-release") << std::string("1.0.2-beta") << false << QList<qint64>{};
        QTest::newRow("plus without digits") << std::string("1.0.2+") << false << QList<qint64>{};
        QTest::newRow("five parts") << std::string("1.0.2.3") << false << QList<qint64>{};
        QTest::newRow("inner space") << std::string("1. 0.2") << false << QList<qint64>{};
        QTest::newRow("empty") << std::string("") << false << QList<qint64>{};
        QTest::newRow("negative") << std::string("-1.0.2") << false << QList<qint64>{};
        // Only ASCII digits count; a digit from another script is rejected rather than read as a
        // number.
        QTest::newRow("arabic-indic digit") << std::string("1.0.\xD9\xA2") << false << QList<qint64>{};
        QTest::newRow("trailing newline inside") << std::string("1.0.2\nx") << false << QList<qint64>{};
    }
    // The four parts are compared only for texts that parse; a rejected text is checked just for
    // the empty result.
    void parseVersion()
    {
        QFETCH(std::string, text);
        QFETCH(bool, ok);
        QFETCH(QList<qint64>, tuple);
        const auto v = quorvel::parseVersion(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE((QList<qint64>{(*v)[0], (*v)[1], (*v)[2], (*v)[3]}), tuple);
    }

    // A part too large for qint64 is reported by throwing std::out_of_range rather than by an
    // empty result, unlike the malformed texts above.
    void componentTooLargeThrows_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::newRow("twenty digits") << std::string("1.0.99999999999999999999");
        QTest::newRow("one past the largest") << std::string("9223372036854775808.0.0");
        QTest::newRow("build too large") << std::string("1.0.2+99999999999999999999");
    }
    void componentTooLargeThrows()
    {
        QFETCH(std::string, text);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, quorvel::parseVersion(text));
        // isNewer with one argument parses the same text, so it lets the same exception through.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, quorvel::isNewer(text));
    }

    // Against a running version of 3.0.4+2.
    void isNewer_data()
    {
        // Each version is compared against 3.0.4+2, passed as the second argument of isNewer in
        // the test below.
        QTest::addColumn<std::string>("version");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << std::string("3.0.4+2") << false;
        QTest::newRow("next build") << std::string("3.0.4+3") << true;
        // No build part means build 0, and 0 < 2, so 3.0.4 is older than 3.0.4+2.
        QTest::newRow("build 0 is older") << std::string("3.0.4") << false;
        QTest::newRow("next major") << std::string("4.0.0+0") << true;
        // Parts are compared left to right and the first difference decides: patch 3 < 4 wins over
        // build 99 > 2.
        QTest::newRow("older patch, larger build") << std::string("3.0.3+99") << false;
        QTest::newRow("next patch") << std::string("3.0.5") << true;
        QTest::newRow("next minor") << std::string("3.1.0") << true;
        QTest::newRow("minor wins over patch") << std::string("3.1.0+0") << true;
        QTest::newRow("older major") << std::string("2.9.9+9") << false;
        QTest::newRow("not a version") << std::string("3.0") << false;
        // Compared as numbers, 10 > 4, although "3.0.10" sorts before "3.0.4" as text.
        QTest::newRow("numeric, not textual") << std::string("3.0.10") << true;
    }
    void isNewer()
    {
        QFETCH(std::string, version);
        QFETCH(bool, newer);
        QCOMPARE(quorvel::isNewer(version, "3.0.4+2"), newer);
        // If the running version does not parse, nothing is reported as newer.
        QCOMPARE(quorvel::isNewer("3.0.4+2", "not a version"), false);
    }

    // Without a running version given, the build's own counts.
    void isNewerThanThisBuild()
    {
        // currentVersion must itself parse; the testversion helpers derive older and newer
        // versions from it.
        QVERIFY(quorvel::parseVersion(currentVersion));
        QVERIFY(!quorvel::isNewer(currentVersion));
        QVERIFY(!quorvel::isNewer(testversion::previous()));
        QVERIFY(quorvel::isNewer(testversion::nextBuild()));
        QVERIFY(quorvel::isNewer(testversion::nextPatch()));
    }

    // Cuts at the '+' and leaves everything else, spaces included. A text without a build comes
    // back unchanged.
    void withoutBuild()
    {
        QCOMPARE(quorvel::withoutBuild("1.2.0+7"), std::string_view("1.2.0"));
        QCOMPARE(quorvel::withoutBuild(" 1.2.0 "), std::string_view(" 1.2.0 "));
        QCOMPARE(quorvel::withoutBuild("1.2.0"), std::string_view("1.2.0"));
    }

    void fromJson_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<bool>("accepted");

        // Copies of valid() with one member replaced or removed, so each row changes exactly one
        // rule.
        auto with = [](const char* key, Json value) {
            Json j = valid();
            j[key] = std::move(value);
            return j;
        };
        auto without = [](const char* key) {
            Json j = valid();
            j.erase(key);
            return j;
        };
        QTest::newRow("three required keys") << valid() << true;
        // The top level must be an object; arrays, strings, numbers and null are all refused.
        QTest::newRow("array") << Json::array({valid()}) << false;
        QTest::newRow("string") << Json("1.0.2") << false;
        QTest::newRow("number") << Json(3) << false;
        QTest::newRow("null") << Json() << false;
        QTest::newRow("no version") << without("version") << false;
        QTest::newRow("version a number") << with("version", 102) << false;
        QTest::newRow("version 1.0") << with("version", "1.0") << false;
        QTest::newRow("version v1.0.2") << with("version", "v1.0.2") << false;
        QTest::newRow("version 1.0.2-beta") << with("version", "1.0.2-beta") << false;
        QTest::newRow("version 1.0.2+") << with("version", "1.0.2+") << false;
        // Spaces around the version pass, because parseVersion trims them.
        QTest::newRow("version with spaces") << with("version", " 1.0.2 ") << true;
        QTest::newRow("older version still parses") << with("version", "0.1.0") << true;
        QTest::newRow("no url") << without("url") << false;
        QTest::newRow("url a number") << with("url", 5) << false;
        QTest::newRow("no sha256") << without("sha256") << false;
        QTest::newRow("sha256 a number") << with("sha256", 5) << false;
        // The digest must be exactly 64 hex digits, of either case, with nothing after them, not
        // even a newline.
        QTest::newRow("63 digits") << with("sha256", std::string(63, 'a')) << false;
        QTest::newRow("65 digits") << with("sha256", std::string(65, 'a')) << false;
        QTest::newRow("digit g") << with("sha256", std::string(63, 'a') + "g") << false;
        QTest::newRow("digest with newline") << with("sha256", std::string(64, 'a') + "\n") << false;
        QTest::newRow("upper-case digits") << with("sha256", std::string(32, 'A') + std::string(32, 'F')) << true;
        QTest::newRow("http localhost") << with("url", "http://localhost:8080/p.zip") << true;
        QTest::newRow("http 127.0.0.1") << with("url", "http://127.0.0.1/p.zip") << true;
        QTest::newRow("http LOCALHOST") << with("url", "HTTP://LOCALHOST/p.zip") << true;
        QTest::newRow("HTTPS upper case") << with("url", "HTTPS://example.com/p.zip") << true;
        QTest::newRow("http elsewhere") << with("url", "http://example.com/p.zip") << false;
        QTest::newRow("http 127.0.0.2") << with("url", "http://127.0.0.2/p.zip") << false;
        QTest::newRow("http localhost.example") << with("url", "http://localhost.example.com/p.zip") << false;
        QTest::newRow("ftp") << with("url", "ftp://example.com/p.zip") << false;
        QTest::newRow("file") << with("url", "file:///tmp/p.zip") << false;
        QTest::newRow("no scheme") << with("url", "example.com/p.zip") << false;
        // A space inside the host makes the address invalid, even though the scheme is https.
        QTest::newRow("not a url") << with("url", "https://exa mple.com/p.zip") << false;
        QTest::newRow("empty url") << with("url", "") << false;
        // A store link that is not allowed, or notes of the wrong type, do not reject the
        // manifest; optionalKeysDropOnly shows they are dropped.
        QTest::newRow("store link an https page") << with("storeUrl", "https://example.com") << true;
        QTest::newRow("notes a list") << with("notes", Json::array({"a"})) << true;
    }
    void fromJson()
    {
        QFETCH(Json, json);
        QFETCH(bool, accepted);
        QCOMPARE(UpdateInfo::fromJson(json).has_value(), accepted);
    }

    // The version and url come back verbatim, with spaces, upper case and percent escapes intact.
    // Only the digest is lowered, and the unknown "extra" member is ignored.
    void fromJsonKeepsAndConvertsFields()
    {
        Json j = manifest({{"version", " 1.2.0+7 "},
                           {"url", "HTTPS://Example.com/a%20b.zip"},
                           {"sha256", std::string(60, 'A') + "bCdE"},
                           {"notes", "Faster.\nFixes."},
                           {"storeUrl", "ms-windows-store://pdp/?productid=X"},
                           {"extra", 1}});
        const auto info = UpdateInfo::fromJson(j);
        QVERIFY(info);
        QCOMPARE(info->version, std::string(" 1.2.0+7 "));
        QCOMPARE(info->url, std::string("HTTPS://Example.com/a%20b.zip"));
        QCOMPARE(info->sha256, std::string(60, 'a') + "bcde");
        QCOMPARE(info->notes, std::string("Faster.\nFixes."));
        QCOMPARE(info->storeUrl, std::optional<std::string>("ms-windows-store://pdp/?productid=X"));
    }

    // Optional members of the wrong form are dropped, not rejected: storeUrl becomes empty and
    // notes become an empty string, while the manifest is still accepted.
    void optionalKeysDropOnly_data()
    {
        QTest::addColumn<Json>("storeUrl");
        QTest::addColumn<Json>("notes");
        QTest::addColumn<bool>("keepsStore");
        QTest::addColumn<std::string>("expectedNotes");
        QTest::newRow("absent") << Json() << Json() << false << std::string();
        // An https store page is dropped; only a link with the ms-windows-store: prefix is kept.
        QTest::newRow("https store page") << Json("https://apps.example.com") << Json(7) << false << std::string();
        // The prefix is matched case-sensitively, so the upper-case form is dropped.
        QTest::newRow("upper-case prefix") << Json("MS-WINDOWS-STORE://x") << Json::array() << false << std::string();
        QTest::newRow("store link a number") << Json(1) << Json::object() << false << std::string();
        // "ms-windows-store:x" is kept without a following "//", and string notes survive.
        QTest::newRow("store link taken") << Json("ms-windows-store:x") << Json("n") << true << std::string("n");
    }
    void optionalKeysDropOnly()
    {
        QFETCH(Json, storeUrl);
        QFETCH(Json, notes);
        QFETCH(bool, keepsStore);
        QFETCH(std::string, expectedNotes);
        Json j = valid();
        // A null column means the member is left out, so the "absent" row tests a missing member
        // rather than a JSON null.
        if (!storeUrl.is_null())
            j["storeUrl"] = storeUrl;
        if (!notes.is_null())
            j["notes"] = notes;
        const auto info = UpdateInfo::fromJson(j);
        QVERIFY(info);
        QCOMPARE(info->storeUrl.has_value(), keepsStore);
        QCOMPARE(info->notes, expectedNotes);
    }

    // fromJson lets the parse overflow escape as an exception. checkBody catches it, as the
    // "twenty digits" row in bodyOffer shows.
    void fromJsonPassesOnTooLargeVersions()
    {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 UpdateInfo::fromJson(manifest({{"version", "1.0.99999999999999999999"},
                                                                {"url", kUrl},
                                                                {"sha256", kDigest}})));
    }

    // The body as the check receives it: nothing on every failure, and no exception escapes.
    void bodyOffer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offered");
        const QByteArray digest = QByteArray(64, 'a');
        // The smallest body that can be offered: the three required members around the given
        // version.
        auto doc = [&](const QByteArray& version) {
            return "{\"version\":\"" + version + "\",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + digest + "\"}";
        };
        QTest::newRow("newer") << doc(QByteArray::fromStdString(kNewer)) << true;
        // An update is offered only when its version is strictly newer than the build's own.
        QTest::newRow("equal") << doc(currentVersion.data()) << false;
        QTest::newRow("older") << doc(QByteArray::fromStdString(testversion::previous())) << false;
        // Here the overflow that fromJson throws yields no offer and no exception.
        QTest::newRow("twenty digits") << doc("1.0.99999999999999999999") << false;
        // One invalid UTF-8 sequence anywhere rejects the whole body, even inside the optional
        // notes.
        QTest::newRow("invalid utf-8") << QByteArray("{\"version\":\"1.0.2\",\"notes\":\"\xC3\x28\",\"url\":"
                                                     "\"https://e.com/p.zip\",\"sha256\":\"" + digest + "\"}")
                                       << false;
        QTest::newRow("utf-8 notes") << "{" + kNewerMember + ",\"notes\":\"caf\xC3\xA9\",\"url\":"
                                                   "\"https://e.com/p.zip\",\"sha256\":\"" + digest + "\"}"
                                     << true;
        QTest::newRow("not json") << QByteArray("<html>") << false;
        // The first 30 bytes stop partway through the body, so the JSON is unterminated.
        QTest::newRow("truncated json") << doc("1.0.2").left(30) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void bodyOffer()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, offered);
        QCOMPARE(quorvel::checkBody(body).offer.has_value(), offered);
    }

    // Hostile bodies: no crash (a recursing version pattern overflowed the stack on 30,000
    // digits), no offer, and time linear in the size (a quadratic parse of many members took
    // seconds). Bodies over the size limit are not read at all.
    void hostileBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray rest = ",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'a') + "\"}";
        // Builds an object of n distinct members "k0" to "k(n-1)", each set to 1, to measure parse
        // time against member count.
        auto members = [](int n) {
            QByteArray b = "{";
            for (int i = 0; i < n; ++i)
                b += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
            return b + "}";
        };
        QTest::newRow("1 MB of digits") << "{\"version\":\"1.0." + QByteArray(1 << 20, '7') + "\"" + rest;
        QTest::newRow("30,000 digits") << "{\"version\":\"1.0." + QByteArray(30000, '7') + "\"" + rest;
        QTest::newRow("30,000 digits, then +1") << "{\"version\":\"" + QByteArray(30000, '1') + ".0.0+1\"" + rest;
        QTest::newRow("100,000 members") << members(100000);
        QTest::newRow("5,000 members") << members(5000);
        // Over a million nested arrays exceed the size limit and are refused before parsing.
        QTest::newRow("deep arrays") << QByteArray(1 << 20, '[') + QByteArray(1 << 20, ']');
        // Sixty thousand bytes fit under the size limit, so the nesting depth itself must be
        // handled without exhausting the stack.
        QTest::newRow("deep arrays within the limit") << QByteArray(30000, '[') + QByteArray(30000, ']');
        QTest::newRow("deep objects in notes")
            << "{\"version\":\"1.0.1\",\"notes\":" + QByteArray(10000, '{').replace("{", "{\"a\":") + "1"
                   + QByteArray(10000, '}') + rest;
        // The notes alone are 65,536 bytes, so the whole body exceeds 64 KiB and is refused
        // despite a valid, newer version.
        QTest::newRow("over 64 KiB, otherwise valid")
            << "{" + kNewerMember + ",\"notes\":\"" + QByteArray(64 * 1024, 'n') + "\"" + rest;
    }
    void hostileBodies()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(quorvel::checkBody(body).offer.has_value(), false);
    }

    void decodeManifestKeepsOnlyTheFiveMembers()
    {
        // A nested "version" inside "x" and an early top-level "version" of "0.1" are both
        // overridden: the later kNewerMember is the one kept.
        QByteArray body = "{\"x\":{\"version\":\"9.9.9\"},\"version\":\"0.1\",\"notes\":[1,{\"a\":2}],";
        for (int i = 0; i < 3000; ++i)
            body += "\"k" + QByteArray::number(i) + "\":[" + QByteArray::number(i) + "],";
        // storeUrl as a number and notes as an array are decoded as null rather than rejected.
        body += "\"storeUrl\":7,\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'a')
                + "\"," + kNewerMember + "}";
        const Json j = decodeManifest(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        // The last "version" counts; nested members and other keys are not kept.
        QCOMPARE(j.dump(), "{\"version\":\"" + kNewer + "\",\"url\":\"https://e.com/p.zip\",\"sha256\":\""
                               + std::string(64, 'a') + "\",\"storeUrl\":null,\"notes\":null}");
        // The same body is still offered, because the wrong-typed optional members only drop out.
        const auto offer = quorvel::checkBody(body).offer;
        QVERIFY(offer);
        QCOMPARE(offer->notes, std::string());
        QVERIFY(!offer->storeUrl);
        // A top level that is not an object decodes to null rather than throwing.
        QVERIFY(decodeManifest("[{\"version\":\"1.0.2\"}]").is_null());
        QVERIFY(decodeManifest("\"1.0.2\"").is_null());
        // Syntax errors do throw std::runtime_error: an unclosed object, a second value after the
        // first, and invalid UTF-8.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeManifest("{\"version\":\"1.0.2\""));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeManifest("{} {}"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeManifest("{\"notes\":\"\xC3\x28\"}"));
    }

    // "size": a whole count of bytes, else absent; the last top-level one counts.
    void announcedSize_data()
    {
        QTest::addColumn<QByteArray>("members");
        // -1 in this column stands for an absent size.
        QTest::addColumn<qint64>("size");  // -1: absent
        QTest::newRow("count") << QByteArray(",\"size\":1234") << qint64(1234);
        QTest::newRow("zero") << QByteArray(",\"size\":0") << qint64(0);
        QTest::newRow("none") << QByteArray() << qint64(-1);
        QTest::newRow("negative") << QByteArray(",\"size\":-5") << qint64(-1);
        QTest::newRow("fraction") << QByteArray(",\"size\":1.5") << qint64(-1);
        QTest::newRow("text") << QByteArray(",\"size\":\"12\"") << qint64(-1);
        // 2^64 - 1 does not fit a signed 64-bit count, so the size is treated as absent.
        QTest::newRow("past 64 bits") << QByteArray(",\"size\":18446744073709551615") << qint64(-1);
        QTest::newRow("last counts") << QByteArray(",\"size\":7,\"size\":9") << qint64(9);
        // A later invalid "size" does not fall back to the earlier good one; it removes the size
        // altogether.
        QTest::newRow("a later bad one drops it") << QByteArray(",\"size\":7,\"size\":null") << qint64(-1);
        QTest::newRow("nested only") << QByteArray(",\"x\":{\"size\":7},\"y\":[{\"size\":8}]") << qint64(-1);
    }
    void announcedSize()
    {
        QFETCH(QByteArray, members);
        QFETCH(qint64, size);
        const QByteArray body = "{" + kNewerMember + ",\"url\":\"https://e.com/p.zip\",\"sha256\":\""
                                + QByteArray(64, 'a') + "\"" + members + "}";
        const auto offer = quorvel::checkBody(body).offer;
        QVERIFY(offer);
        // Maps the -1 marker to std::nullopt so both cases compare against the offer's optional
        // size.
        QCOMPARE(offer->size, size < 0 ? std::nullopt : std::optional<std::int64_t>(size));
    }

    void longVersionTextsAreNotRead()
    {
        // Texts longer than kMaxVersionLength are refused with an empty result before any part is
        // converted, so no exception is thrown.
        QCOMPARE(quorvel::parseVersion(std::string(100000, '1')), std::nullopt);
        // Even these digits, which would overflow, return empty instead of throwing, because the
        // length check comes first.
        QCOMPARE(quorvel::parseVersion("1.0." + std::string(kMaxVersionLength, '1')), std::nullopt);
        // isNewer gives false for an over-long text instead of throwing.
        QVERIFY(!quorvel::isNewer("2.0." + std::string(1 << 20, '0')));
        // Within the limit, long texts still parse.
        QCOMPARE(quorvel::parseVersion(std::string(200, ' ') + "1.0.2"), std::optional<VersionTuple>(VersionTuple{1, 0, 2, 0}));
    }

    // The signature is over the exact bytes of the manifest, by the key built into the program.
    void signatures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("offered");
        const QByteArray body = "{" + kNewerMember + ",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'a')
                                + "\"}\n";
        // Fresh key pairs on every run: one signs the body, the other supplies a signature from
        // the wrong key.
        const signing::KeyPair publisher = signing::generateKeyPair();
        const signing::KeyPair stranger = signing::generateKeyPair();
        const QByteArray sig = *signing::sign(body, publisher.secretKey);
        QByteArray flipped = body;
        const qsizetype at = flipped.indexOf("p.zip");
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);  // "p.zip" becomes "q.zip"
        // The flipped body is still a valid offer on its own, so its rejection below can come only
        // from the signature check.
        QVERIFY(quorvel::checkBody(flipped).offer);
        QTest::newRow("valid") << body << sig << publisher.publicKey << true;
        // A trailing line feed after the signature is tolerated.
        QTest::newRow("valid, with a line feed") << body << sig + "\n" << publisher.publicKey << true;
        QTest::newRow("missing") << body << QByteArray() << publisher.publicKey << false;
        QTest::newRow("wrong key") << body << *signing::sign(body, stranger.secretKey) << publisher.publicKey << false;
        QTest::newRow("one flipped byte in the manifest") << flipped << sig << publisher.publicKey << false;
        // The first character is replaced with '*', which is not base64, so the signature cannot
        // be decoded.
        QTest::newRow("signature not base64") << body << QByteArray("*") + sig.mid(1) << publisher.publicKey << false;
        QTest::newRow("signature cut short") << body << sig.left(40) << publisher.publicKey << false;
        // With an empty key, no signature is checked and the unsigned body is offered.
        QTest::newRow("no key built in: unsigned taken") << body << QByteArray() << QByteArray() << true;
    }
    void signatures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, key);
        QFETCH(bool, offered);
        QCOMPARE(quorvel::checkSignedBody(body, signature, key).offer.has_value(), offered);
    }

    // The package's version file is compared as a version: white space and leading zeros
    // do not count.
    void packageVersionMatches_data()
    {
        // Rows compare a package's version file with the version the manifest announced.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::string>("announced");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QByteArray("1.0.2+5\n") << std::string("1.0.2+5") << true;
        QTest::newRow("spaces in the manifest") << QByteArray("1.0.2+5") << std::string(" 1.0.2+5 ") << true;
        // Only the first line is read, a trailing carriage return is dropped, and zeros are
        // ignored: 01.0.2+05 equals 1.0.2+5.
        QTest::newRow("CRLF and zeros") << QByteArray("01.0.2+05\r\nmore") << std::string("1.0.2+5") << true;
        QTest::newRow("no build is build 0") << QByteArray("1.0.2\n") << std::string("1.0.2+0") << true;
        QTest::newRow("older") << QByteArray("1.0.1\n") << std::string("1.0.2") << false;
        QTest::newRow("empty") << QByteArray() << std::string("1.0.2") << false;
        // An overflowing part yields a mismatch rather than an exception.
        QTest::newRow("too large") << QByteArray("1.0.99999999999999999999") << std::string("1.0.2") << false;
    }
    void packageVersionMatches()
    {
        QFETCH(QByteArray, content);
        QFETCH(std::string, announced);
        QFETCH(bool, matches);
        QCOMPARE(quorvel::packageVersionMatches(content, announced), matches);
    }

    void keys()
    {
        const signing::KeyPair pair = signing::generateKeyPair();
        QVERIFY(signing::isPublicKey(pair.publicKey));
        // 44 base64 characters, which encode 32 bytes with padding.
        QCOMPARE(pair.publicKey.size(), 44);
        // A secret key is not accepted as a public key, and signing with a public key yields no
        // signature.
        QVERIFY(!signing::isPublicKey(pair.secretKey));
        QVERIFY(!signing::isPublicKey("abc"));
        QVERIFY(!signing::sign("x", pair.publicKey));
        // Two generated pairs differ, so the keys are not fixed.
        QVERIFY(pair.publicKey != signing::generateKeyPair().publicKey);
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(ManifestTest)
#include "tst_manifest.moc"
