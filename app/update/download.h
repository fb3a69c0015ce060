#pragma once
// Downloading the update package into a file, streamed: memory use does not grow with its size.
//
// One GET over HTTP/1.1 on a socket of its own, read on the thread of the download: the body goes
// from the socket's decrypted bytes straight into the file, with no network thread and no hand-over
// between threads (a general client's, measured on loopback, took twice the processor time
// of curl for the same package; see bench/update).
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QSslSocket;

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

    // GETs `url` (https, or http) on a connection of its own (no connection timeout; TLS with
    // the default configuration, so the peer is verified) and writes a 200 body to `filePath`,
    // replacing its content. Emits progress() per chunk and finished() once. A redirect (301,
    // 302, 303, 307, 308) is followed only to the same scheme and host, at most kMaxRedirects
    // times; a body longer than limit() is abandoned as soon as that is known. Bodies with a
    // length, chunked bodies and bodies that end with the connection are read.
    void start(const QUrl& url, const QString& filePath);

    qint64 limit() const { return limit_; }
    void setLimit(qint64 bytes) { limit_ = bytes; }

    Outcome outcome() const { return outcome_; }
    int status() const { return status_; }
    QString message() const { return message_; }
    qint64 received() const { return received_; }

    // How much of the body the socket may hold before the file catches up (also the largest
    // block written at once).
    static constexpr qint64 kReadBufferSize = 256 << 10;
    // Redirects followed at most; past them the download fails.
    static constexpr int kMaxRedirects = 10;
    // A response head (status line and headers) or chunk-size line longer than this is refused.
    static constexpr qsizetype kMaxHeadBytes = 64 << 10;
    // The limit when the manifest announces no size; far above any package.
    static constexpr qint64 kDefaultLimit = qint64(1) << 30;
    // Allowed beyond an announced size.
    static constexpr qint64 kLimitMargin = qint64(1) << 20;

signals:
    // `total` is the announced content length, or -1 when the server sent none.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    enum class Phase { head, body, chunkSize, chunkData, chunkEnd, trailer };

    void connectTo(const QUrl& url);
    void onReadyRead();
    void onClosed();
    // Takes `n` bytes from the socket; false once finished.
    bool take(const char* data, qint64 n);
    bool takeHead(const char*& data, qint64& n);
    bool takeHeadLine(const QByteArray& line);
    bool headDone();
    bool takeBody(const char* data, qint64 n);
    bool takeLine(const char*& data, qint64& n, QByteArray& line);
    void succeed();
    void finish(Outcome outcome, QString message = {});
    bool write(const char* data, qint64 n);
    void dropSocket();

    QSslSocket* socket_ = nullptr;
    QUrl url_;
    QUrl origin_;
    int redirects_ = 0;
    Phase phase_ = Phase::head;
    QByteArray line_;          // the unfinished line of a head or chunk size
    qsizetype headBytes_ = 0;  // of the current head
    QByteArray location_;
    qint64 remaining_ = -1;    // of the body with a length, or of the current chunk
    bool chunked_ = false;
    std::vector<char> buffer_;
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
