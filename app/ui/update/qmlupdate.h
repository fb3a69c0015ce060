#pragma once
// The updater's types in QML:
//
//   UpdateChecker { manifestUrl: "..."; onUpdateAvailable: (info) => ...
//                   onInstallFailed: (message) => ... }   check() once,
//                 checkNow() when the learner asks (then upToDate() or checkFailed() too)
//   updateInfo    the accepted manifest, a value type with the read-only properties
//                 version, url, sha256, notes (texts) and storeUrl (empty when absent)
//   UpdateDialogModel (updatedialogmodel.h) is the update dialog's state
#include "update/manifest.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

namespace quorvel {

class UpdateInfoValue {
    Q_GADGET
    QML_VALUE_TYPE(updateInfo)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QString sha256 READ sha256 CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString storeUrl READ storeUrl CONSTANT)

public:
    UpdateInfoValue() = default;
    explicit UpdateInfoValue(UpdateInfo info) : info_(std::move(info)) {}

    const UpdateInfo& info() const { return info_; }
    QString version() const { return QString::fromStdString(info_.version); }
    QString url() const { return QString::fromStdString(info_.url); }
    QString sha256() const { return QString::fromStdString(info_.sha256); }
    QString notes() const { return QString::fromStdString(info_.notes); }
    QString storeUrl() const { return info_.storeUrl ? QString::fromStdString(*info_.storeUrl) : QString(); }

    friend bool operator==(const UpdateInfoValue& a, const UpdateInfoValue& b) { return a.info_ == b.info_; }

private:
    UpdateInfo info_;
};

// Asks the update server once whether a newer version is published. Silent on every failure.
// In a build without the self-updater (QP_SELF_UPDATE off) it never asks.
class UpdateChecker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl manifestUrl READ manifestUrl WRITE setManifestUrl NOTIFY manifestUrlChanged)
    Q_PROPERTY(QByteArray publicKey READ publicKey WRITE setPublicKey NOTIFY manifestUrlChanged)
    Q_PROPERTY(QString tempFolder READ tempFolder WRITE setTempFolder NOTIFY manifestUrlChanged)
    Q_PROPERTY(bool selfUpdate READ selfUpdate CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    explicit UpdateChecker(QObject* parent = nullptr);

    // The address and the signing key fixed at build time (QP_UPDATE_MANIFEST_URL,
    // QP_UPDATE_PUBLIC_KEY; see endpoint.h).
    static QUrl builtInManifestUrl();
    static QByteArray builtInPublicKey();
    // Whether this build updates itself; recorded by the build.
    static bool selfUpdate();

    QUrl manifestUrl() const { return manifestUrl_; }
    void setManifestUrl(const QUrl& url);
    // Base64; empty takes manifests unsigned.
    QByteArray publicKey() const { return publicKey_; }
    void setPublicKey(const QByteArray& key);
    // Where earlier attempts left their work folders; empty means the system's temporary folder.
    QString tempFolder() const { return tempFolder_; }
    void setTempFolder(const QString& folder);
    // True while a check started by checkNow() runs.
    bool checking() const { return checking_; }

    // Starts the check; later calls do nothing. It first tidies the work folders of earlier
    // attempts (installFailed() follows when the last install was rolled back), then asks the
    // server: updateAvailable() follows when it publishes a valid manifest of a newer version,
    // and nothing otherwise.
    Q_INVOKABLE void check();
    // Checks now, whatever ran before (the learner asked). Ends with updateAvailable() when a
    // newer version is published, upToDate() when the server's valid manifest names no newer
    // one, and checkFailed() on any failure. A call while one runs does nothing.
    Q_INVOKABLE void checkNow();

signals:
    void manifestUrlChanged();
    void checkingChanged();
    void upToDate();
    void checkFailed();
    void updateAvailable(const quorvel::UpdateInfoValue& info);
    // "The update could not be installed: <reason>. Your version is unchanged."
    void installFailed(const QString& message);

private:
    QUrl manifestUrl_;
    QByteArray publicKey_;
    QString tempFolder_;
    bool started_ = false;
    bool checking_ = false;
};

} // namespace quorvel
