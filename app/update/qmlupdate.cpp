#include "update/qmlupdate.h"

#include "update/fetch.h"

namespace quorvel {

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent), manifestUrl_(builtInManifestUrl()) {}

QUrl UpdateChecker::builtInManifestUrl()
{
    return QUrl(QString::fromUtf8(QP_UPDATE_MANIFEST_URL));
}

void UpdateChecker::setManifestUrl(const QUrl& url)
{
    if (url == manifestUrl_)
        return;
    manifestUrl_ = url;
    emit manifestUrlChanged();
}

void UpdateChecker::check()
{
    if (started_)
        return;
    started_ = true;
    fetchUpdate(manifestUrl_, this, [this](std::optional<UpdateInfo> info) {
        if (info)
            emit updateAvailable(UpdateInfoValue(std::move(*info)));
    });
}

} // namespace quorvel
