#include "update/fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>

namespace quorvel {

CheckResult checkBody(const QByteArray& body)
{
    CheckResult result;
    try {
        const std::string_view text(body.constData(), static_cast<std::size_t>(body.size()));
        if (!isValidUtf8(text))
            return result;
        const Json value = parseJsonText(text);
        auto info = UpdateInfo::fromJson(value);
        if (!info)
            return result;
        const bool newer = isNewer(info->version);
        result.answered = true;
        if (newer)
            result.offer = std::move(info);
    } catch (const std::exception&) {
        // Malformed JSON or a version number too large: no update.
    }
    return result;
}

std::optional<UpdateInfo> offerFromBody(const QByteArray& body)
{
    return checkBody(body).offer;
}

void fetchUpdate(const QUrl& url, QObject* context, std::function<void(std::optional<UpdateInfo>)> done,
                 std::chrono::milliseconds connectTimeout)
{
    checkForUpdate(url, context, [done = std::move(done)](CheckResult r) { done(std::move(r.offer)); }, connectTimeout);
}

void checkForUpdate(const QUrl& url, QObject* context, std::function<void(CheckResult)> done,
                    std::chrono::milliseconds connectTimeout)
{
    // A client of its own, so that closing it drops every connection it opened.
    auto* client = new QNetworkAccessManager(context);
    QNetworkReply* reply = client->get(QNetworkRequest(url));

    auto* connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    QObject::connect(connectTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    // Any of these means the connection stands; from then on there is no time limit.
    QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::encrypted, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::readyRead, connectTimer, &QTimer::stop);
    connectTimer->start(connectTimeout);

    QObject::connect(reply, &QNetworkReply::finished, client, [client, reply, done = std::move(done)] {
        CheckResult result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() == 200)
            result = checkBody(reply->readAll());
        reply->abort();
        client->clearConnectionCache();
        reply->deleteLater();
        client->deleteLater();
        done(std::move(result));
    });
}

} // namespace quorvel
