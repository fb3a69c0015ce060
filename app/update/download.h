#pragma once
// Downloading the update package into a file, streamed: memory use does not grow with its size.
#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace quorvel {

class PackageDownload : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,         // the whole body is in the file
        HttpStatus,   // the server answered with a status other than 200 (see status())
        FileError,    // the file could not be opened or written
        NetworkError, // no connection, TLS failure, an interrupted body... (see message())
        DiskFull,     // the file's disk ran out of space
        TooLarge,     // the body (or its announced length) passed the limit
        Redirected,   // the server sent the request to another host or scheme
    };
    Q_ENUM(Outcome)

    explicit PackageDownload(QObject* parent = nullptr);
    ~PackageDownload() override;

    // GETs `url` with a client of its own (no connection timeout) and writes a 200 body to
    // `filePath`, replacing its content. Emits progress() per chunk and finished() once. A
    // redirect is followed only to the same scheme and host; a body longer than limit() is
    // abandoned as soon as that is known.
    void start(const QUrl& url, const QString& filePath);

    qint64 limit() const { return limit_; }
    void setLimit(qint64 bytes) { limit_ = bytes; }

    Outcome outcome() const { return outcome_; }
    int status() const { return status_; }
    QString message() const { return message_; }
    qint64 received() const { return received_; }

    // How much of the body the client may hold before the file catches up (also the largest
    // block written at once). Larger values measured no faster on loopback, took more processor
    // time and hold more memory.
    static constexpr qint64 kReadBufferSize = 256 << 10;
    // The limit when the manifest announces no size; far above any package.
    static constexpr qint64 kDefaultLimit = qint64(1) << 30;
    // Allowed beyond an announced size.
    static constexpr qint64 kLimitMargin = qint64(1) << 20;

signals:
    // `total` is the announced content length, or -1 when the server sent none.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void onReadyRead();
    void onFinished();
    void finish(Outcome outcome, QString message = {});
    bool write(const QByteArray& block);

    QNetworkAccessManager* client_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QFile file_;
    Outcome outcome_ = Outcome::NetworkError;
    int status_ = 0;
    QString message_;
    qint64 received_ = 0;
    qint64 contentLength_ = -1;
    qint64 limit_ = kDefaultLimit;
    bool finished_ = false;
};

// The download limit for a package the manifest announces as `announced` bytes (or not at all).
qint64 downloadLimit(std::optional<qint64> announced);

} // namespace quorvel
