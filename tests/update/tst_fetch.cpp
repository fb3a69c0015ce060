// The manifest check against fake servers on loopback, plain and TLS: one offer, and silence on
// every failure.
#include "fakeserver.h"
#include "update/fetch.h"
#include "update/signature.h"
#include "versions.h"

#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

using namespace quorvel;

namespace {

// 64 characters, the length of a hex SHA-256 digest.
const QByteArray kDigest(64, 'b');
// A version newer than this build's.
const std::string kNewer = testversion::nextPatch();

// Builds a complete manifest with notes. Tests compare the notes to "New lessons.", and several
// rows rewrite that word to break, alter or bloat the body.
QByteArray manifestBody(const QByteArray& version)
{
    return "{\"version\":\"" + version + "\",\"url\":\"https://example.com/p.zip\",\"sha256\":\"" + kDigest
           + "\",\"notes\":\"New lessons.\"}";
}

// delivered tells whether the callback ran at all; info holds its offer and is empty on every
// failure.
struct Outcome {
    bool delivered = false;
    std::optional<UpdateInfo> info;
};

} // namespace

Q_DECLARE_METATYPE(FakeResponse::Mode)

class FetchTest : public QObject {
    Q_OBJECT

    QTemporaryDir certFolder_;
    // Made in initTestCase by TestCertificate::makeTrusted and shared by every TLS row.
    TestCertificate cert_;
    // A fresh key pair per test object. signedManifests signs with its secret key and hands its
    // public key to the fetch.
    const signing::KeyPair publisher_ = signing::generateKeyPair();

    // Fetches `url` and waits until the answer arrives (or `waitMs` passes).
    static Outcome fetch(const QUrl& url, int waitMs = 10000,
                         std::chrono::milliseconds connectTimeout = kManifestConnectTimeout,
                         const QByteArray& publicKey = {})
    {
        Outcome out;
        // context lives only for this call. As noCallbackAfterTheContextIsGone shows, a result
        // arriving after it is destroyed is dropped.
        QObject context;
        checkForUpdate({url, publicKey}, &context, [&](CheckResult result) {
            out.delivered = true;
            // The offer is moved out of the CheckResult; an empty optional means nothing was
            // offered.
            out.info = std::move(result.offer);
        }, connectTimeout);
        (void)QTest::qWaitFor([&] { return out.delivered; }, waitMs); // the caller looks at `delivered`
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(certFolder_.isValid());
        cert_ = TestCertificate::makeTrusted(certFolder_.path());
        // Without this certificate the TLS rows can't run, so the failure is reported here.
        QVERIFY2(cert_.valid(), "openssl could not make a test certificate");
    }

    void answers_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeResponse::Mode>("mode");
        QTest::addColumn<bool>("offered");
        using M = FakeResponse::Mode;
        // Every case runs twice, over http and over https. Only a newer version delivered whole,
        // with or without a length, is offered; the other cases give nothing.
        for (const bool tls : {false, true}) {
            const char* p = tls ? "https " : "http ";
            // row starts a row named with the scheme prefix and fills the tls column, so the rest
            // of each line fills the remaining four columns in order.
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow((QByteArray(p) + name).constData()) << tls; };
            row("newer") << 200 << manifestBody(QByteArray::fromStdString(kNewer)) << M::Normal << true;
            row("no content length") << 200 << manifestBody(QByteArray::fromStdString(kNewer)) << M::NoLength << true;
            row("404") << 404 << manifestBody(QByteArray::fromStdString(kNewer)) << M::Normal << false;
            row("500") << 500 << manifestBody(QByteArray::fromStdString(kNewer)) << M::Normal << false;
            row("204") << 204 << QByteArray() << M::Normal << false;
            row("body cut off half-way") << 200 << manifestBody(QByteArray::fromStdString(kNewer)) << M::CutOff << false;
            row("invalid utf-8") << 200 << QByteArray(manifestBody(QByteArray::fromStdString(kNewer))).replace("New", "N\xC3\x28w") << M::Normal
                                 << false;
            row("not json") << 200 << QByteArray("<html></html>") << M::Normal << false;
            row("equal version") << 200 << manifestBody(currentVersion.data()) << M::Normal << false;
            // A twenty-digit last component is larger than any 64-bit integer, and that version
            // gets no offer.
            row("version of twenty digits") << 200 << manifestBody("1.0.99999999999999999999") << M::Normal << false;
        }
    }
    void answers()
    {
        QFETCH(bool, tls);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(FakeResponse::Mode, mode);
        QFETCH(bool, offered);
        // A default TestCertificate gives a plain-http server.
        FakeServer server(tls ? cert_ : TestCertificate{});
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {status, body, mode, "application/json"});

        const Outcome out = fetch(server.url(QStringLiteral("/version.json")));
        QVERIFY(out.delivered);
        // Exactly one request per check, whatever the answer.
        QCOMPARE(server.hits(QStringLiteral("/version.json")), 1);
        QCOMPARE(out.info.has_value(), offered);
        if (offered) {
            QCOMPARE(out.info->version, kNewer);
            QCOMPARE(out.info->notes, std::string("New lessons."));
        }
        // The client is closed in every case: the server sees its connection end.
        QTRY_COMPARE(server.openConnections(), 0);
    }

    // With a key built in, the manifest counts only with a valid signature at its address + ".sig".
    void signedManifests_data()
    {
        QTest::addColumn<QByteArray>("served");     // the manifest as served
        QTest::addColumn<int>("signatureStatus");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("offered");
        const QByteArray body = manifestBody(QByteArray::fromStdString(kNewer));
        const QByteArray sig = *signing::sign(body, publisher_.secretKey);
        QByteArray flipped = body;
        // Turning the "N" of "New" into "M" makes the served bytes differ from the signed ones, so
        // the good signature no longer fits.
        flipped[flipped.indexOf("New")] = 'M';
        QTest::newRow("valid") << body << 200 << sig << true;
        QTest::newRow("missing (404)") << body << 404 << QByteArray() << false;
        QTest::newRow("empty") << body << 200 << QByteArray() << false;
        QTest::newRow("wrong key") << body << 200 << *signing::sign(body, signing::generateKeyPair().secretKey) << false;
        QTest::newRow("one flipped byte in the manifest") << flipped << 200 << sig << false;
        // The 2000 appended spaces push the signature file past the size the fetch accepts.
        QTest::newRow("signature file over its limit") << body << 200 << sig + QByteArray(2000, ' ') << false;
    }
    void signedManifests()
    {
        QFETCH(QByteArray, served);
        QFETCH(int, signatureStatus);
        QFETCH(QByteArray, signature);
        QFETCH(bool, offered);
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {200, served});
        server.route(QStringLiteral("/version.json.sig"), {signatureStatus, signature});
        const Outcome out = fetch(server.url(QStringLiteral("/version.json")), 10000, kManifestConnectTimeout,
                                  publisher_.publicKey);
        QVERIFY(out.delivered);
        QCOMPARE(out.info.has_value(), offered);
        // The .sig address is asked exactly once in every row, even when it answers 404 or empty.
        QCOMPARE(server.hits(QStringLiteral("/version.json.sig")), 1);
        QTRY_COMPARE(server.openConnections(), 0);
    }

    // Hostile manifests over the network: nothing is offered and nothing breaks. (What decoding
    // them costs is measured in bench/update; it runs off the UI thread.)
    void hostileManifests_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeResponse::Mode>("mode");
        const QByteArray rest = ",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + kDigest + "\"}";
        // members(n) builds an object with n members named by their index, for example members(2)
        // is {"0":1,"1":1}. Each body is served both with and without a Content-Length.
        auto members = [](int n) {
            QByteArray b = "{";
            for (int i = 0; i < n; ++i)
                b += (i ? ",\"" : "\"") + QByteArray::number(i) + "\":1";
            return b + "}";
        };
        for (const auto mode : {FakeResponse::Mode::Normal, FakeResponse::Mode::NoLength}) {
            const char* m = mode == FakeResponse::Mode::Normal ? "" : ", no length";
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow((QByteArray(name) + m).constData()); };
            row("1 MB of digits") << "{\"version\":\"1.0." + QByteArray(1 << 20, '7') + "\"" + rest << mode;
            row("100,000 members") << members(100000) << mode;
            row("6,000 members") << members(6000) << mode;
            // 1 MiB of '[' then 1 MiB of ']', next to the row with 32,000 of each.
            row("deep nesting") << QByteArray(1 << 20, '[') + QByteArray(1 << 20, ']') << mode;
            row("deep nesting within the limit") << QByteArray(32000, '[') + QByteArray(32000, ']') << mode;
            // A well-formed manifest whose notes are 70,000 'N's, so only its size, past 64 KiB,
            // stands against it.
            row("valid but over 64 KiB") << QByteArray(manifestBody(QByteArray::fromStdString(kNewer))).replace("New", QByteArray(70000, 'N')) << mode;
        }
    }
    void hostileManifests()
    {
        QFETCH(QByteArray, body);
        QFETCH(FakeResponse::Mode, mode);
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {200, body, mode});
        const Outcome out = fetch(server.url(QStringLiteral("/version.json")));
        QVERIFY(out.delivered);
        QVERIFY(!out.info);
    }

    void untrustedCertificateGivesNothing()
    {
        QTemporaryDir other;
        // Made but not trusted: the default configuration is restored afterwards.
        const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        const TestCertificate stranger = TestCertificate::makeTrusted(other.path());
        QSslConfiguration::setDefaultConfiguration(trusted);
        QVERIFY(stranger.valid());
        // The server presents that untrusted certificate, so the handshake fails and the callback
        // still delivers with no offer.
        FakeServer server(stranger);
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {200, manifestBody(QByteArray::fromStdString(kNewer))});
        const Outcome out = fetch(server.url(QStringLiteral("/version.json")));
        QVERIFY(out.delivered);
        QVERIFY(!out.info);
    }

    void noServerGivesNothing()
    {
        quint16 port = 0;
        {
            // A loopback port is bound and released at once, leaving a port that was just free.
            // The refused connection must still deliver, with no offer.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        const Outcome out = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/version.json").arg(port)));
        QVERIFY(out.delivered);
        QVERIFY(!out.info);
    }

    // A TLS server that takes the connection and never finishes the handshake is not connected:
    // the connection timeout ends the check.
    void connectionTimeoutEndsTheCheck()
    {
        // With handshake false the server accepts the TCP connection but never completes TLS.
        FakeServer server(cert_, /*handshake=*/false);
        QVERIFY(server.listenOn());
        QElapsedTimer clock;
        clock.start();
        const Outcome out = fetch(server.url(QStringLiteral("/version.json")), 10000, std::chrono::milliseconds(300));
        QVERIFY(out.delivered);
        QVERIFY(!out.info);
        // At least 250 ms against the 300 ms timeout shows the check ended by the timer, not by an
        // early error.
        QVERIFY(clock.elapsed() >= 250);
    }

    // Once connected there is no time limit: a server that never answers keeps the check
    // waiting, past the connection timeout, while the event loop goes on.
    void connectedServerThatNeverAnswers()
    {
        for (const bool tls : {false, true}) {
            FakeServer server(tls ? cert_ : TestCertificate{});
            QVERIFY(server.listenOn());
            // Silent mode receives the request, counted as one hit, and never answers.
            server.route(QStringLiteral("/version.json"), {200, {}, FakeResponse::Mode::Silent});
            int ticks = 0;
            QTimer tick;
            connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
            tick.start(50);
            const Outcome out =
                fetch(server.url(QStringLiteral("/version.json")), 1500, std::chrono::milliseconds(300));
            QVERIFY2(!out.delivered, tls ? "https" : "http");
            QCOMPARE(server.hits(QStringLiteral("/version.json")), 1);
            QVERIFY(ticks >= 10);
        }
    }

    void noCallbackAfterTheContextIsGone()
    {
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {200, manifestBody(QByteArray::fromStdString(kNewer))});
        bool called = false;
        {
            QObject context;
            // The context is destroyed as soon as checkForUpdate returns, before any answer is
            // read. So the callback must never run, even though the server answers with a newer
            // manifest.
            checkForUpdate({server.url(QStringLiteral("/version.json")), {}}, &context, [&](auto) { called = true; });
        }
        QTest::qWait(300);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(FetchTest)
#include "tst_fetch.moc"
