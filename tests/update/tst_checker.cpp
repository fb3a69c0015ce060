// The QML-facing checker: the built-in address, one check per checker, the offer it emits, and
// the check the learner asks for, which tells "nothing newer" apart from a failure.
#include "fakeserver.h"
#include "ui/update/qmlupdate.h"
#include "update/workfolders.h"
#include "versions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSignalSpy>
#include <QTest>

using namespace quorvel;

namespace {
// Versions newer and older than this build's, and its own.
const QByteArray kNewer = QByteArray::fromStdString(testversion::laterPatch(1));
// Only kNewer leads to updateAvailable; kCurrent and kOlder both end in upToDate in
// checkNowTellsTheOutcome, so the same version and an older one are treated alike.
const QByteArray kOlder = QByteArray::fromStdString(testversion::previous());
const QByteArray kCurrent = QByteArray::fromStdString(testversion::current());
} // namespace

// Each slot builds its own UpdateChecker and, where the network is involved, its own FakeServer
// routed at /version.json, then watches the checker only through its signals, checking() and the
// server's hit count.
class CheckerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. On a build without the self-updater, every test is skipped
    // except two: the one proving no request goes out and the one reading the built-in address.
    void init()
    {
        const char* name = QTest::currentTestFunction();
        if (!UpdateChecker::selfUpdate() && qstrcmp(name, "neverAsksWithoutTheSelfUpdater") != 0
            && qstrcmp(name, "defaultsToTheBuiltInAddress") != 0)
            QSKIP("this build has no self-updater");
    }

    // Both check() and checkNow() are called on a checker pointed at a live server. What matters
    // is that the hit count stays 0 and checking() is false, not what the 500 route would have
    // answered.
    void neverAsksWithoutTheSelfUpdater()
    {
        if (UpdateChecker::selfUpdate())
            QSKIP("this build updates itself");
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {500, "{}"});
        UpdateChecker checker;
        checker.setManifestUrl(server.url(QStringLiteral("/version.json")));
        checker.check();
        checker.checkNow();
        QVERIFY(!checker.checking());
        // The 300 ms wait gives an asynchronously started request time to reach the server before
        // the hit count is read.
        QTest::qWait(300);
        QCOMPARE(server.hits(QStringLiteral("/version.json")), 0);
    }

    void defaultsToTheBuiltInAddress()
    {
        UpdateChecker checker;
        // The defaults must equal the QP_EXPECTED_MANIFEST_URL and QP_EXPECTED_PUBLIC_KEY macros,
        // and the path is pinned to /version.json on its own.
        QCOMPARE(checker.manifestUrl(), QUrl(QStringLiteral(QP_EXPECTED_MANIFEST_URL)));
        QCOMPARE(checker.manifestUrl().path(), QStringLiteral("/version.json"));
        QCOMPARE(checker.publicKey(), QByteArray(QP_EXPECTED_PUBLIC_KEY));
    }

    void checksOnceAndOffers()
    {
        FakeServer server;
        QVERIFY(server.listenOn());
        // The digest is served as 64 upper-case 'C's and read back below as 64 lower-case 'c's, so
        // the offer carries it lower-cased. The manifest has no notes, so notes() is an empty
        // QString.
        server.route(QStringLiteral("/version.json"),
                     {200, "{\"version\":\"" + kNewer + "\",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'C')
                               + "\",\"storeUrl\":\"ms-windows-store:x\"}"});
        UpdateChecker checker;
        checker.setManifestUrl(server.url(QStringLiteral("/version.json")));
        QSignalSpy offers(&checker, &UpdateChecker::updateAvailable);
        checker.check();
        // The second check() comes before the answer arrives, yet it must not start another
        // request: the server counts one hit and the spy one offer.
        checker.check();
        QVERIFY(offers.wait(10000));
        // This extra wait after the first signal would let a second offer, if one were emitted, be
        // counted.
        QTest::qWait(200);
        QCOMPARE(offers.count(), 1);
        QCOMPARE(server.hits(QStringLiteral("/version.json")), 1);
        // The signal's first argument arrives as an UpdateInfoValue inside a QVariant.
        const auto info = offers.at(0).at(0).value<UpdateInfoValue>();
        QCOMPARE(info.version(), QString::fromLatin1(kNewer));
        QCOMPARE(info.sha256(), QString(64, QLatin1Char('c')));
        QCOMPARE(info.storeUrl(), QStringLiteral("ms-windows-store:x"));
        QCOMPARE(info.notes(), QString());
    }

    // A new check first tidies earlier attempts: of the newest one only its transcript stays, and
    // a rolled-back install is reported once, in the words the learner sees.
    void tidiesWorkFoldersAndReportsARollback()
    {
        QTemporaryDir temp;
        // Builds one work folder as an install attempt leaves it: new/data, backup, an update.zip,
        // and optionally install.log aged by ageSeconds and install.status. A null QByteArray
        // skips that file, while an empty non-null one would still create it.
        auto make = [&](const QString& name, const QByteArray& log, const QByteArray& status, int ageSeconds) {
            QDir dir(temp.filePath(name));
            dir.mkpath(QStringLiteral("new/data"));
            dir.mkpath(QStringLiteral("backup"));
            QFile zip(dir.filePath(QStringLiteral("update.zip")));
            zip.open(QIODevice::WriteOnly);
            zip.write("package");
            zip.close();
            if (!log.isNull()) {
                QFile f(dir.filePath(QStringLiteral("install.log")));
                f.open(QIODevice::WriteOnly);
                f.write(log);
                f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
                f.close();
                // The time is set again after close(), so the log's age holds whatever closing
                // does to its timestamp.
                f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
            }
            if (!status.isNull()) {
                QFile f(dir.filePath(QStringLiteral("install.status")));
                f.open(QIODevice::WriteOnly);
                f.write(status);
            }
        };
        // The logs are aged one hour and ten seconds, which makes updateNew the newest attempt.
        // updateNoScript has neither log nor status. other_folder lacks the quorvel_path_update
        // prefix and is left alone.
        make(QStringLiteral("quorvel_path_updateOld"), "old log", "an older failure\n", 3600);
        make(QStringLiteral("quorvel_path_updateNew"), "new log",
             "\xEF\xBB\xBFthe new files could not be copied (disk full).\r\n", 10);
        make(QStringLiteral("quorvel_path_updateNoScript"), QByteArray(), QByteArray(), 0);
        QDir(temp.path()).mkpath(QStringLiteral("other_folder"));

        UpdateChecker checker;
        checker.setTempFolder(temp.path());
        // The manifest address is port 9 on loopback. Only installFailed is awaited, so whatever
        // the check itself gets there plays no part.
        checker.setManifestUrl(QUrl(QStringLiteral("http://127.0.0.1:9/version.json")));
        QSignalSpy failed(&checker, &UpdateChecker::installFailed);
        checker.check();
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("The update could not be installed: the new files could not be copied (disk full). "
                                "Your version is unchanged."));
        // Only other_folder and the newest attempt remain: the older attempt and the one without a
        // log are both removed. entryList returns the names sorted.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("other_folder"), QStringLiteral("quorvel_path_updateNew")}));
        // Inside the newest attempt only install.log is left; install.status, update.zip, new and
        // backup are all gone. With the status gone, the next checker has nothing to report.
        QCOMPARE(QDir(temp.filePath(QStringLiteral("quorvel_path_updateNew"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("install.log")});

        // Reported once: the next start finds nothing to say.
        UpdateChecker again;
        again.setTempFolder(temp.path());
        again.setManifestUrl(QUrl(QStringLiteral("http://127.0.0.1:9/version.json")));
        QSignalSpy none(&again, &UpdateChecker::installFailed);
        again.check();
        QTest::qWait(300);
        // The second checker, over the same folder, emits no installFailed, yet the kept
        // transcript is still there.
        QCOMPARE(none.count(), 0);
        QVERIFY(QFile::exists(temp.filePath(QStringLiteral("quorvel_path_updateNew/install.log"))));
    }

    void installFailedMessage()
    {
        QCOMPARE(quorvel::installFailedMessage(QStringLiteral("x")),
                 QStringLiteral("The update could not be installed: x. Your version is unchanged."));
        // A null reason falls back to the generic copying failure instead of leaving an empty
        // clause before the period.
        QCOMPARE(quorvel::installFailedMessage(QString()),
                 QStringLiteral("The update could not be installed: the new files could not be copied. Your version is unchanged."));
    }

    void silentWithoutAnOffer()
    {
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {500, "{}"});
        UpdateChecker checker;
        checker.setManifestUrl(server.url(QStringLiteral("/version.json")));
        QSignalSpy offers(&checker, &UpdateChecker::updateAvailable);
        checker.check();
        // QTRY_COMPARE waits until check() has reached the server once. The 500 answer must leave
        // the updateAvailable spy empty even after a further 300 ms.
        QTRY_COMPARE(server.hits(QStringLiteral("/version.json")), 1);
        QTest::qWait(300);
        QCOMPARE(offers.count(), 0);
    }

    void checkNowTellsTheOutcome_data()
    {
        // Each row names exactly one of the three signals checkNow() must emit. A newer version
        // offers, and the same or an older version reports up to date. An error status, a body
        // that is not JSON, or a manifest carrying only a version all fail.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QByteArray rest = ",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'c') + "\"}";
        QTest::newRow("newer") << 200 << "{\"version\":\"" + kNewer + "\"" + rest << QStringLiteral("offer");
        QTest::newRow("same version") << 200 << "{\"version\":\"" + kCurrent + "\"" + rest << QStringLiteral("latest");
        QTest::newRow("older") << 200 << "{\"version\":\"" + kOlder + "\"" + rest << QStringLiteral("latest");
        // This row carries a valid newer manifest, so the 500 status alone must turn it into a
        // failure.
        QTest::newRow("server error") << 500 << "{\"version\":\"" + kNewer + "\"" + rest << QStringLiteral("failed");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringLiteral("failed");
        QTest::newRow("rejected manifest") << 200 << "{\"version\":\"" + kCurrent + "\"}" << QStringLiteral("failed");
    }
    void checkNowTellsTheOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"), {status, body});
        UpdateChecker checker;
        checker.setManifestUrl(server.url(QStringLiteral("/version.json")));
        QSignalSpy offers(&checker, &UpdateChecker::updateAvailable);
        QSignalSpy latest(&checker, &UpdateChecker::upToDate);
        QSignalSpy failed(&checker, &UpdateChecker::checkFailed);
        checker.checkNow();
        // checking() is true as soon as checkNow() returns and false once the outcome is out. The
        // sum of 1 below shows exactly one of the three signals fired.
        QVERIFY(checker.checking());
        QTRY_VERIFY_WITH_TIMEOUT(!checker.checking(), 10000);
        QCOMPARE(offers.count() + latest.count() + failed.count(), 1);
        QCOMPARE(offers.count(), outcome == QStringLiteral("offer") ? 1 : 0);
        QCOMPARE(latest.count(), outcome == QStringLiteral("latest") ? 1 : 0);
        QCOMPARE(failed.count(), outcome == QStringLiteral("failed") ? 1 : 0);
    }

    // Hits go 1 from check(), 1 from the first checkNow(), none from the second (one is still
    // running), 1 from the third, then none from the later check(). So checkNow() is not limited
    // to once per run, but check() is.
    void checkNowRunsAgainAfterTheFirstCheck()
    {
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"),
                     {200, "{\"version\":\"" + kCurrent + "\",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'c') + "\"}"});
        UpdateChecker checker;
        checker.setManifestUrl(server.url(QStringLiteral("/version.json")));
        QSignalSpy latest(&checker, &UpdateChecker::upToDate);
        checker.check();
        QTRY_COMPARE(server.hits(QStringLiteral("/version.json")), 1);
        checker.checkNow();
        checker.checkNow(); // while one runs: nothing more
        QVERIFY(latest.wait(10000));
        checker.checkNow();
        QVERIFY(latest.wait(10000));
        QCOMPARE(server.hits(QStringLiteral("/version.json")), 3);
        checker.check(); // the once-per-run check is done
        QTest::qWait(200);
        QCOMPARE(server.hits(QStringLiteral("/version.json")), 3);
    }

    void failsWhenNothingAnswers()
    {
        FakeServer server;
        QVERIFY(server.listenOn());
        const QUrl url = server.url(QStringLiteral("/version.json"));
        // The URL is taken before close(), so it names a port that was just listening. A refused
        // connection must still end in checkFailed, not in silence.
        server.close(); // the port refuses connections now
        UpdateChecker checker;
        checker.setManifestUrl(url);
        QSignalSpy failed(&checker, &UpdateChecker::checkFailed);
        checker.checkNow();
        QVERIFY(failed.wait(10000));
    }
};

QTEST_GUILESS_MAIN(CheckerTest)
#include "tst_checker.moc"
