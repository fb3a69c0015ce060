// The light/dark watcher against a fake desktop portal on the session bus.
//
// The fake lives on a connection of its own, so the watcher's calls travel through the bus daemon
// as they would to the real portal. Run under a session bus (tools/with-display starts one).
#include "theme/systemcolorscheme.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

using quorvel::SystemColorScheme;

namespace {

const auto kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const auto kAppearance = QStringLiteral("org.freedesktop.appearance");
const auto kColorScheme = QStringLiteral("color-scheme");

} // namespace

// The portal's Settings interface, answering color-scheme with a value the test chooses.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    enum class Kind {
        Current, // ReadOne and Read
        Older,   // only Read (portals before ReadOne existed)
        Delayed, // ReadOne answers only when the test says so
    };

    FakePortal(QVariant value, Kind kind)
        : value_(std::move(value)), kind_(kind),
          connectionName_(QStringLiteral("fake-portal-%1").arg(++s_instances)),
          service_(QStringLiteral("org.quorvel.test.Portal%1").arg(s_instances)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_))
    {
    }

    ~FakePortal() override
    {
        bus_.unregisterService(service_);
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    bool start()
    {
        return bus_.isConnected() && bus_.registerObject(kPortalPath, this, QDBusConnection::ExportAllSlots)
            && bus_.registerService(service_);
    }

    QString service() const { return service_; }
    int readCalls() const { return readCalls_; }

    void emitSettingChanged(const QString& settingNamespace, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kSettingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(bus_.send(signal));
    }

    void answerDelayedRead()
    {
        QVERIFY(delayedCall_.type() == QDBusMessage::MethodCallMessage);
        QVERIFY(bus_.send(delayedCall_.createReply(QVariant::fromValue(QDBusVariant(value_)))));
    }

public slots:
    QDBusVariant ReadOne(const QString& settingNamespace, const QString& key)
    {
        ++readCalls_;
        if (kind_ == Kind::Older) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            return {};
        }
        if (kind_ == Kind::Delayed) {
            setDelayedReply(true);
            delayedCall_ = message();
            return {};
        }
        return answer(settingNamespace, key);
    }

    // The older method wraps the value in one more variant.
    QDBusVariant Read(const QString& settingNamespace, const QString& key)
    {
        ++readCalls_;
        const QDBusVariant inner = answer(settingNamespace, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }

    // Does nothing; a call to it returns once every call before it has been answered.
    void Sync() {}

private:
    QDBusVariant answer(const QString& settingNamespace, const QString& key)
    {
        if (settingNamespace != kAppearance || key != kColorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found"));
            return {};
        }
        return QDBusVariant(value_);
    }

    static inline int s_instances = 0;
    QVariant value_;
    Kind kind_;
    QString connectionName_;
    QString service_;
    QDBusConnection bus_;
    QDBusMessage delayedCall_;
    int readCalls_ = 0;
};

class SystemColorSchemeTest : public QObject
{
    Q_OBJECT

private:
    // Waits until every message sent on the session bus connection before this call to `service`
    // has been answered and its answer handled: the bus keeps the order of messages between two
    // connections, and queued answers are handled in order.
    static void settle(const QString& service, const QString& interface, const QString& method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/"), interface, method);
        if (service != QStringLiteral("org.freedesktop.DBus"))
            call = QDBusMessage::createMethodCall(service, kPortalPath, interface, method);
        QDBusPendingCallWatcher probe(QDBusConnection::sessionBus().asyncCall(call));
        QSignalSpy finished(&probe, &QDBusPendingCallWatcher::finished);
        QVERIFY(finished.wait(5000));
        QVERIFY2(!probe.isError(), qPrintable(probe.error().message()));
    }

    static void settle(const FakePortal& portal)
    {
        settle(portal.service(), kSettingsInterface, QStringLiteral("Sync"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "these tests need a D-Bus session bus: run them under tools/with-display");
    }

    void initialValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dark");

        const int current = int(FakePortal::Kind::Current);
        const int older = int(FakePortal::Kind::Older);
        QTest::newRow("prefer dark") << QVariant(1u) << current << true;
        QTest::newRow("no preference") << QVariant(0u) << current << false;
        QTest::newRow("prefer light") << QVariant(2u) << current << false;
        QTest::newRow("older portal, prefer dark") << QVariant(1u) << older << true;
        QTest::newRow("older portal, prefer light") << QVariant(2u) << older << false;
        QTest::newRow("signed integer, prefer dark") << QVariant(1) << current << true;
        QTest::newRow("not a number") << QVariant(QStringLiteral("1")) << current << false;
        QTest::newRow("unknown value") << QVariant(7u) << current << false;
    }

    void initialValue()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(bool, dark);

        FakePortal portal(value, FakePortal::Kind(kind));
        QVERIFY(portal.start());
        SystemColorScheme watcher(portal.service());
        QSignalSpy changed(&watcher, &SystemColorScheme::darkChanged);
        QCOMPARE(watcher.dark(), false); // light until the portal has answered

        settle(portal);
        settle(portal); // once more for the older portal, asked again after the first answer
        QCOMPARE(watcher.dark(), dark);
        QCOMPARE(changed.count(), dark ? 1 : 0);
        // The older portal is asked twice: ReadOne fails, Read answers.
        QCOMPARE(portal.readCalls(), FakePortal::Kind(kind) == FakePortal::Kind::Older ? 2 : 1);
    }

    void followsChangeSignal()
    {
        FakePortal portal(QVariant(0u), FakePortal::Kind::Current);
        QVERIFY(portal.start());
        SystemColorScheme watcher(portal.service());
        QSignalSpy changed(&watcher, &SystemColorScheme::darkChanged);
        settle(portal);
        QCOMPARE(watcher.dark(), false);

        portal.emitSettingChanged(kAppearance, kColorScheme, QVariant(1u));
        QTRY_COMPARE(watcher.dark(), true);
        QCOMPARE(changed.count(), 1);

        // Other settings, in the same namespace or another, leave it alone.
        portal.emitSettingChanged(kAppearance, QStringLiteral("accent-color"), QVariant(2u));
        portal.emitSettingChanged(QStringLiteral("org.gnome.desktop.interface"), kColorScheme, QVariant(2u));
        settle(portal);
        QCOMPARE(watcher.dark(), true);

        portal.emitSettingChanged(kAppearance, kColorScheme, QVariant(2u));
        QTRY_COMPARE(watcher.dark(), false);
        QCOMPARE(changed.count(), 2);
    }

    void changeBeforeFirstAnswerWins()
    {
        // The portal reports "prefer light" late, after it has already announced a change to dark:
        // the late answer is older news and must not switch back.
        FakePortal portal(QVariant(2u), FakePortal::Kind::Delayed);
        QVERIFY(portal.start());
        SystemColorScheme watcher(portal.service());
        QTRY_COMPARE(portal.readCalls(), 1);

        portal.emitSettingChanged(kAppearance, kColorScheme, QVariant(1u));
        QTRY_COMPARE(watcher.dark(), true);
        portal.answerDelayedRead();
        settle(portal);
        QCOMPARE(watcher.dark(), true);
    }

    void noPortalIsLight()
    {
        SystemColorScheme watcher(QStringLiteral("org.quorvel.test.NobodyHere"));
        QSignalSpy changed(&watcher, &SystemColorScheme::darkChanged);
        // The bus daemon answers the watcher's call with an error before it answers this one.
        settle(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("org.freedesktop.DBus"),
               QStringLiteral("GetId"));
        QCOMPARE(watcher.dark(), false);
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(SystemColorSchemeTest)
#include "systemcolorscheme_test.moc"
