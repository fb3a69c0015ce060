// The QML-facing checker: the built-in address, one check per checker, and the offer it emits.
#include "fakeserver.h"
#include "update/qmlupdate.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvel;

class CheckerTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsToTheBuiltInAddress()
    {
        UpdateChecker checker;
        QCOMPARE(checker.manifestUrl(), QUrl(QStringLiteral(QP_EXPECTED_MANIFEST_URL)));
        QCOMPARE(checker.manifestUrl().path(), QStringLiteral("/version.json"));
    }

    void checksOnceAndOffers()
    {
        FakeServer server;
        QVERIFY(server.listenOn());
        server.route(QStringLiteral("/version.json"),
                     {200, "{\"version\":\"1.0.2+1\",\"url\":\"https://e.com/p.zip\",\"sha256\":\"" + QByteArray(64, 'C')
                               + "\",\"storeUrl\":\"ms-windows-store:x\"}"});
        UpdateChecker checker;
        checker.setManifestUrl(server.url(QStringLiteral("/version.json")));
        QSignalSpy offers(&checker, &UpdateChecker::updateAvailable);
        checker.check();
        checker.check();
        QVERIFY(offers.wait(10000));
        QTest::qWait(200);
        QCOMPARE(offers.count(), 1);
        QCOMPARE(server.hits(QStringLiteral("/version.json")), 1);
        const auto info = offers.at(0).at(0).value<UpdateInfoValue>();
        QCOMPARE(info.version(), QStringLiteral("1.0.2+1"));
        QCOMPARE(info.sha256(), QString(64, QLatin1Char('c')));
        QCOMPARE(info.storeUrl(), QStringLiteral("ms-windows-store:x"));
        QCOMPARE(info.notes(), QString());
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
        QTRY_COMPARE(server.hits(QStringLiteral("/version.json")), 1);
        QTest::qWait(300);
        QCOMPARE(offers.count(), 0);
    }
};

QTEST_GUILESS_MAIN(CheckerTest)
#include "tst_checker.moc"
