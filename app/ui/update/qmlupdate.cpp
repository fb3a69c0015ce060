/*
 * Exposes the update check to QML. check() runs once: it tidies earlier work folders on a worker
 * thread and asks the manifest server with the configured address and key. checkNow() asks again
 * on demand, exposes checking and reports every outcome. Both set started_, so a checkNow() makes
 * a later check() do nothing.
 */
#include "ui/update/qmlupdate.h"

#include "async/whenfinished.h"
#include "update/endpoint.h"
#include "update/fetch.h"
#include "update/workfolders.h"

#include "buildinfo.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quorvel {

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent), manifestUrl_(builtInManifestUrl()), publicKey_(builtInPublicKey())
{
}

QUrl UpdateChecker::builtInManifestUrl()
{
    return QUrl(QString::fromUtf8(quorvel_update_manifest_url()));
}

QByteArray UpdateChecker::builtInPublicKey()
{
    return QByteArray(quorvel_update_public_key());
}

void UpdateChecker::setManifestUrl(const QUrl& url)
{
    if (url == manifestUrl_)
        return;
    manifestUrl_ = url;
    emit manifestUrlChanged();
}

void UpdateChecker::setPublicKey(const QByteArray& key)
{
    if (key == publicKey_)
        return;
    publicKey_ = key;
    // The key and temp folder share manifestUrlChanged, their declared notifier.
    emit manifestUrlChanged();
}

void UpdateChecker::setTempFolder(const QString& folder)
{
    if (folder == tempFolder_)
        return;
    tempFolder_ = folder;
    emit manifestUrlChanged();
}

bool UpdateChecker::selfUpdate()
{
    return QP_SELF_UPDATE;
}

void UpdateChecker::check()
{
    // started_ is never reset, so a second call, or one after checkNow(), returns here.
    if (started_ || !selfUpdate())
        return;
    started_ = true;
    // Removing old packages and unpacked copies may take a while: off the UI thread.
    whenFinished(this, QtConcurrent::run([folder = tempFolder_] { return tidyWorkFolders(folder); }),
                 [this](const QString& message) {
                     // An empty message from tidying means there is nothing to report.
                     if (!message.isEmpty())
                         emit installFailed(message);
                 });

    // Started without waiting for the tidying; only a found offer is reported.
    checkForUpdate({manifestUrl_, publicKey_}, this, [this](CheckResult result) {
        if (result.offer)
            emit updateAvailable(UpdateInfoValue(std::move(*result.offer)));
    });
}

void UpdateChecker::checkNow()
{
    // Guarded by checking_, not started_, so it may follow check() but never overlaps itself.
    if (checking_ || !selfUpdate())
        return;
    started_ = true; // the check once per run is done by this one
    checking_ = true;
    emit checkingChanged();
    checkForUpdate({manifestUrl_, publicKey_}, this, [this](CheckResult result) {
        // Cleared before any outcome signal, so a handler may call checkNow() again.
        checking_ = false;
        emit checkingChanged();
        if (result.offer)
            emit updateAvailable(UpdateInfoValue(std::move(*result.offer)));
        else if (result.answered)
            emit upToDate();
        else
            emit checkFailed();
    });
}

} // namespace quorvel
