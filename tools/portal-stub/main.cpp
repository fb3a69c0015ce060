// A stand-in for the desktop portal's appearance setting, for trying the program and for tests
// on machines without a desktop: it answers "color-scheme" on the session bus with the value
// given (1 dark, 2 light), and announces a change for each "dark" or "light" line on its input.
//
//   portal-stub dark|light
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {
const auto kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto kInterface = QStringLiteral("org.freedesktop.portal.Settings");
} // namespace

class PortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit PortalSettings(uint value) : value_(value) {}
    void set(uint value)
    {
        value_ = value;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(value_));
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    QDBusVariant ReadOne(const QString&, const QString&) { return QDBusVariant(value_); }
    QDBusVariant Read(const QString&, const QString&) { return QDBusVariant(QVariant::fromValue(QDBusVariant(value_))); }

private:
    uint value_;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    auto parse = [](const QByteArray& word) { return word.trimmed() == "dark" ? 1u : 2u; };
    PortalSettings settings(argc > 1 ? parse(argv[1]) : 2u);
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(kPath, &settings, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "portal-stub: cannot register on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            app.quit();
            return;
        }
        settings.set(parse(QByteArray(line, int(n))));
    });
    return app.exec();
}

#include "main.moc"
