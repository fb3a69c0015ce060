/*
 * Fetches the update manifest over HTTP and, when a public key is set, its detached signature,
 * then turns the bytes into a CheckResult. checkForUpdate gives each check a private network
 * client and calls getSmall for the manifest. Only when that succeeds and a key is set does it
 * call getSmall again for the ".sig" address. Both paths meet in finish, which disposes of the
 * client and runs checkSignedBody on a worker thread. whenFinished hands the answer back to the
 * context's thread, and the context's QPointer guard decides whether done runs at all.
 */
#include "update/fetch.h"

#include "update/signature.h"

#include "async/whenfinished.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>

namespace quorvel {

CheckResult checkBody(const QByteArray& body)
{
    CheckResult result;
    // The size cap is checked here too, so a body passed in directly meets the same limit as a
    // fetched one; an oversized body leaves answered false.
    if (body.size() > kMaxManifestBytes)
        return result;
    try {
        const std::string_view text(body.constData(), static_cast<std::size_t>(body.size()));
        auto info = UpdateInfo::fromJson(decodeManifest(text));
        if (!info)
            return result;
        // isNewer runs before answered is set, so if it throws on an oversized component the catch
        // below returns a fully empty result.
        const bool newer = isNewer(info->version);
        result.answered = true;
        if (newer)
            result.offer = std::move(info);
    } catch (const std::exception&) {
        // Malformed JSON or a version number too large: no update.
    }
    return result;
}

CheckResult checkSignedBody(const QByteArray& body, const QByteArray& signature, const QByteArray& publicKey)
{
    try {
        // With an empty key the signature is ignored and the body goes straight to checkBody; with
        // a key, a failed or throwing verify gives an empty result.
        if (!publicKey.isEmpty() && !signing::verify(body, signature, publicKey))
            return {};
    } catch (const std::exception&) {
        return {};
    }
    return checkBody(body);
}

namespace {

// One GET of a small file: `done(ok, body)` once, where ok means status 200 and a complete body
// of at most `limit` bytes. A larger body is abandoned as soon as its size is known.
void getSmall(QNetworkAccessManager* client, const QUrl& url, qint64 limit, std::chrono::milliseconds connectTimeout,
              std::function<void(bool, QByteArray)> done)
{
    QNetworkReply* reply = client->get(QNetworkRequest(url));
    // A buffer one byte past the limit lets take tell an oversized body apart from one of exactly
    // limit bytes.
    reply->setReadBufferSize(limit + 1);

    auto* connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    QObject::connect(connectTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    // Any of these means the connection stands; from then on there is no time limit.
    QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::encrypted, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::readyRead, connectTimer, &QTimer::stop);
    connectTimer->start(connectTimeout);

    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    auto take = [reply, body, tooLarge, limit] {
        if (*tooLarge)
            return;
        // A declared Content-Length over the limit abandons the transfer before any body is read;
        // without the header, the count of bytes read decides.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) {
            *tooLarge = true;
        } else {
            // Reads at most one byte beyond the limit: with limit 1024 and 1000 bytes held, up to
            // 25 are read, and reaching 1025 marks the body too large.
            body->append(reply->read(limit + 1 - body->size()));
            *tooLarge = body->size() > limit;
        }
        if (*tooLarge) {
            body->clear();
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, client, take);
    QObject::connect(reply, &QNetworkReply::readyRead, client, take);
    QObject::connect(reply, &QNetworkReply::finished, client, [reply, body, tooLarge, take, done = std::move(done)] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool ok = reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() == 200;
        if (ok)
            take();
        reply->abort();
        reply->deleteLater();
        // A 200 response whose body went over the limit still reports false with an empty body.
        done(ok && !*tooLarge, ok && !*tooLarge ? *body : QByteArray());
    });
}

} // namespace

void checkForUpdate(const ManifestSource& source, QObject* context, std::function<void(CheckResult)> done,
                    std::chrono::milliseconds connectTimeout)
{
    // A client of its own, so that closing it drops every connection it opened.
    auto* client = new QNetworkAccessManager(context);
    QPointer<QObject> guard(context);
    auto finish = [client, guard](std::function<void(CheckResult)> done, bool ok, QByteArray body,
                                  QByteArray signature, QByteArray publicKey) {
        // Clearing the cache closes pooled connections before done runs; deleteLater defers
        // deleting the client until control returns to the event loop.
        client->clearConnectionCache();
        client->deleteLater();
        if (!ok || !guard) {
            if (guard)
                done({});
            return;
        }
        // Decoding and checking take the worker thread; the answer comes back on the context's.
        whenFinished(guard.data(),
                     QtConcurrent::run([body = std::move(body), signature = std::move(signature),
                                        publicKey = std::move(publicKey)] {
                         return checkSignedBody(body, signature, publicKey);
                     }),
                     std::move(done));
    };

    const QByteArray publicKey = source.publicKey;
    const QUrl signatureUrl = [&] {
        QUrl u = source.url;
        // Only the path is extended, so a query stays on the signature address: /m.json?x=1
        // becomes /m.json.sig?x=1.
        u.setPath(u.path() + QStringLiteral(".sig"));
        return u;
    }();
    getSmall(client, source.url, kMaxManifestBytes, connectTimeout,
             [client, finish, publicKey, signatureUrl, connectTimeout, done = std::move(done)](bool ok,
                                                                                              QByteArray body) mutable {
                 // A failed manifest fetch, or a missing key, skips the signature request; finish
                 // then receives an empty signature.
                 if (!ok || publicKey.isEmpty())
                     return finish(std::move(done), ok, std::move(body), {}, publicKey);
                 getSmall(client, signatureUrl, kMaxSignatureBytes, connectTimeout,
                          [finish, publicKey, body = std::move(body), done = std::move(done)](
                              bool signed_, QByteArray signature) mutable {
                              finish(std::move(done), signed_, std::move(body), std::move(signature), publicKey);
                          });
             });
}

} // namespace quorvel
