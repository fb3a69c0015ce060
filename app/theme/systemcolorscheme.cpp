#include "theme/systemcolorscheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QLoggingCategory>
#include <QVariant>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace quorvel {

namespace {

Q_LOGGING_CATEGORY(lcSystemScheme, "qp.theme", QtInfoMsg)

const auto kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const auto kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const auto kColorSchemeKey = QStringLiteral("color-scheme");
const auto kReadOneMethod = QStringLiteral("ReadOne");
// The older method, whose answer wraps the value in one more variant.
const auto kReadMethod = QStringLiteral("Read");

// The portal's color-scheme values: 0 no preference, 1 prefer dark, 2 prefer light.
constexpr qlonglong kPreferDark = 1;

// How long a read may take; the portal may first have to be started by the bus.
constexpr int kPortalTimeoutMs = 5000;

// Variants nest when the answer is a variant inside a variant; deeper than this is not a setting.
constexpr int kMaxVariantDepth = 4;

bool isIntegerType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Whether a portal color-scheme value asks for dark; anything but the number 1 is light.
bool prefersDark(QVariant value)
{
    for (int depth = 0; depth < kMaxVariantDepth && value.typeId() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return isIntegerType(value) && value.toLongLong() == kPreferDark;
}

// Errors that the older Read method would meet just the same.
bool retryWithOlderMethod(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::NoNetwork:
        return false;
    default:
        return true;
    }
}

#ifdef Q_OS_WIN
bool windowsAppsUseDarkTheme()
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant value = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // The value is a REG_DWORD; 0 means dark. Missing means light.
    bool ok = false;
    const int appsUseLightTheme = value.toInt(&ok);
    return ok && appsUseLightTheme == 0;
}
#endif

} // namespace

QString SystemColorScheme::defaultPortalService()
{
    return QStringLiteral("org.freedesktop.portal.Desktop");
}

SystemColorScheme::SystemColorScheme(QObject* parent)
    : SystemColorScheme(defaultPortalService(), parent)
{
}

SystemColorScheme::SystemColorScheme(const QString& portalService, QObject* parent)
    : ColorSchemeWatcher(parent), portalService_(portalService)
{
#ifdef Q_OS_WIN
    dark_ = windowsAppsUseDarkTheme();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this); // on the application object it sees every object's events
#else
    watchPortal();
#endif
}

SystemColorScheme::~SystemColorScheme() = default;

bool SystemColorScheme::eventFilter(QObject* watched, QEvent* event)
{
#ifdef Q_OS_WIN
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        setDark(windowsAppsUseDarkTheme());
#endif
    return QObject::eventFilter(watched, event);
}

void SystemColorScheme::setDark(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    emit darkChanged();
}

void SystemColorScheme::watchPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcSystemScheme) << "no session bus; staying light";
        return;
    }
    // The slot is looked up by its signature, which needs QDBusVariant known by name first.
    qRegisterMetaType<QDBusVariant>();
    if (!bus.connect(portalService_, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(onPortalSettingChanged(QString,QString,QDBusVariant))))
        qCWarning(lcSystemScheme) << "cannot follow changes of the setting:" << bus.lastError().message();
    readPortalSetting(kReadOneMethod);
}

void SystemColorScheme::readPortalSetting(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService_, kPortalPath, kSettingsInterface, method);
    call << kAppearanceNamespace << kColorSchemeKey;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kPortalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (finished->isError()) {
            const QDBusError error = finished->error();
            qCDebug(lcSystemScheme) << "portal" << method << "failed:" << error.name() << error.message();
            if (method == kReadOneMethod && retryWithOlderMethod(error))
                readPortalSetting(kReadMethod);
            return;
        }
        const QList<QVariant> arguments = finished->reply().arguments();
        if (!changeSeen_ && !arguments.isEmpty())
            setDark(prefersDark(arguments.constFirst()));
    });
}

void SystemColorScheme::onPortalSettingChanged(const QString& settingNamespace, const QString& key,
                                               const QDBusVariant& value)
{
    if (settingNamespace != kAppearanceNamespace || key != kColorSchemeKey)
        return;
    changeSeen_ = true;
    setDark(prefersDark(QVariant::fromValue(value)));
}

} // namespace quorvel
