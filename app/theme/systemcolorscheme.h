// The operating system's light/dark preference, followed while the program runs.
#pragma once

#include <QObject>
#include <QString>

class QDBusVariant;

namespace quorvel {

// Something that says whether the light or the dark theme is wanted, and announces changes.
class ColorSchemeWatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    using QObject::QObject;
    virtual bool dark() const = 0;

signals:
    void darkChanged();
};

// Linux and other desktops with D-Bus: the desktop portal's org.freedesktop.appearance
// color-scheme setting, read asynchronously at construction and followed through the portal's
// change signal. Windows: the AppsUseLightTheme registry value, read again whenever the
// application's palette or theme changes. Whatever cannot be read (no session bus, no portal, an
// error or no answer in time) leaves `dark` false: light is the fallback, silently.
class SystemColorScheme : public ColorSchemeWatcher
{
    Q_OBJECT

public:
    static QString defaultPortalService();

    explicit SystemColorScheme(QObject* parent = nullptr);
    // `portalService` is the D-Bus name the desktop portal is reached under (ignored on Windows).
    explicit SystemColorScheme(const QString& portalService, QObject* parent = nullptr);
    ~SystemColorScheme() override;

    bool dark() const override { return dark_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onPortalSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    void setDark(bool dark);
    void watchPortal();
    void readPortalSetting(const QString& method);

    QString portalService_;
    bool dark_ = false;
    // Set once the portal has reported a change: an answer to the first read that arrives later
    // is older and must not undo it.
    bool changeSeen_ = false;
};

} // namespace quorvel
