/*
 * Exposes the update check to QML. check() asks the manifest quietly at most once per run;
 * checkNow() asks on demand and reports each outcome. Both do nothing when QP_SELF_UPDATE is off.
 */
#include "update/qmlupdate.h"

#include "update/fetch.h"

#include "buildinfo.h"

namespace quorvel {

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent), manifestUrl_(builtInManifestUrl()) {}

QUrl UpdateChecker::builtInManifestUrl()
{
    return QUrl(QString::fromUtf8(QP_UPDATE_MANIFEST_URL));
}

void UpdateChecker::setManifestUrl(const QUrl& url)
{
    // Emits only on a real change, so a binding that writes the same URL back raises no further
    // notification.
    if (url == manifestUrl_)
        return;
    manifestUrl_ = url;
    emit manifestUrlChanged();
}

bool UpdateChecker::selfUpdate()
{
    return QP_SELF_UPDATE;
}

void UpdateChecker::check()
{
    if (started_ || !selfUpdate())
        return;
    started_ = true;
    fetchUpdate(manifestUrl_, this, [this](std::optional<UpdateInfo> info) {
        if (info)
            emit updateAvailable(UpdateInfoValue(std::move(*info)));
    });
}

void UpdateChecker::checkNow()
{
    // checking_ keeps a second manual check from starting while one is still waiting for its
    // answer.
    if (checking_ || !selfUpdate())
        return;
    started_ = true; // the check once per run is done by this one
    checking_ = true;
    emit checkingChanged();
    checkForUpdate(manifestUrl_, this, [this](CheckResult result) {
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
