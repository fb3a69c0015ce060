#include "update/download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

namespace quorvel {

qint64 downloadLimit(std::optional<qint64> announced)
{
    if (!announced || *announced < 0 || *announced > PackageDownload::kDefaultLimit)
        return PackageDownload::kDefaultLimit;
    return *announced + PackageDownload::kLimitMargin;
}

PackageDownload::PackageDownload(QObject* parent) : QObject(parent) {}

PackageDownload::~PackageDownload()
{
    if (reply_) {
        reply_->disconnect(this);
        delete reply_;
    }
}

void PackageDownload::start(const QUrl& url, const QString& filePath)
{
    file_.setFileName(filePath);
    // Unbuffered: a failed write is seen, with its reason, at the write that failed.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(this, [this] { finish(Outcome::FileError, file_.errorString()); },
                                  Qt::QueuedConnection);
        return;
    }
    client_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    reply_ = client_->get(request);
    reply_->setReadBufferSize(kReadBufferSize);
    // Another host or scheme could serve what the package address itself may not (plain http
    // from elsewhere than this computer, say): only the same scheme and host are followed.
    connect(reply_, &QNetworkReply::redirected, this, [this, url](const QUrl& target) {
        if (finished_)
            return;
        const QUrl to = url.resolved(target);
        if (to.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0
            && to.host().compare(url.host(), Qt::CaseInsensitive) == 0)
            emit reply_->redirectAllowed();
        else
            finish(Outcome::Redirected);
    });
    connect(reply_, &QNetworkReply::readyRead, this, &PackageDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &PackageDownload::onFinished);
}

void PackageDownload::onReadyRead()
{
    if (finished_)
        return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        // Not the package: discarded until the reply ends, which reports the status. (A
        // redirect the client follows reaches here only as its final answer.)
        status_ = status.toInt();
        reply_->skip(reply_->bytesAvailable());
        return;
    }
    if (contentLength_ < 0) {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        contentLength_ = length.isValid() ? length.toLongLong() : -1;
        if (contentLength_ > limit_) {
            finish(Outcome::TooLarge);
            return;
        }
    }
    for (;;) {
        // The client holds the body as the blocks it read from the connection, usually one at a
        // time here; asked for exactly a block's size, it hands the block over without copying.
        const qint64 available = std::min(reply_->bytesAvailable(), kReadBufferSize);
        if (available <= 0)
            break;
        const QByteArray block = reply_->read(available);
        const qint64 n = block.size();
        if (n <= 0)
            break;
        if (received_ + n > limit_) {
            finish(Outcome::TooLarge);
            return;
        }
        if (!write(block))
            return;
        received_ += n;
    }
    emit progress(received_, contentLength_);
}

void PackageDownload::onFinished()
{
    if (finished_)
        return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        status_ = status.toInt();
    if (status_ != 0 && status_ != 200) {
        finish(Outcome::HttpStatus);
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        finish(Outcome::NetworkError, reply_->errorString());
        return;
    }
    onReadyRead();
    if (finished_)
        return;
    if (!file_.flush()) {
        finish(Outcome::FileError, file_.errorString());
        return;
    }
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
        finish(Outcome::FileError, file_.errorString());
        return;
    }
    finish(Outcome::Done);
}

bool PackageDownload::write(const QByteArray& block)
{
    errno = 0;
    if (file_.write(block) == block.size())
        return true;
#ifdef Q_OS_WIN
    // No errno there: a disk with less room left than the block is full.
    const QStorageInfo disk(QFileInfo(file_).absolutePath());
    const bool full = disk.isValid() && disk.bytesAvailable() < block.size();
#else
    const bool full = errno == ENOSPC || errno == EDQUOT;
#endif
    finish(full ? Outcome::DiskFull : Outcome::FileError, file_.errorString());
    return false;
}

void PackageDownload::finish(Outcome outcome, QString message)
{
    finished_ = true;
    outcome_ = outcome;
    message_ = std::move(message);
    file_.close();
    if (reply_) {
        reply_->disconnect(this);
        // A reply that already failed has dropped its connection; deleting it closes any other.
        if (!reply_->isFinished() && reply_->error() == QNetworkReply::NoError)
            reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (client_) {
        // Closes the connections the client still holds.
        client_->clearConnectionCache();
        client_->deleteLater();
        client_ = nullptr;
    }
    emit finished();
}

} // namespace quorvel
