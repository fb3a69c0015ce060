#pragma once
// Downloading the update package into a file, streamed: memory use does not grow with its size.
// The file is written on a thread of its own, so the event loop never waits for the disk.
#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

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
    };
    Q_ENUM(Outcome)

    explicit PackageDownload(QObject* parent = nullptr);
    ~PackageDownload() override;

    // GETs `url` with a client of its own (no connection timeout) and writes a 200 body to
    // `filePath`, replacing its content. Emits progress() as the body reaches the file and
    // finished() once, after the last byte is written.
    void start(const QUrl& url, const QString& filePath);

    Outcome outcome() const { return outcome_; }
    int status() const { return status_; }
    QString message() const { return message_; }
    // Bytes of the body written to the file.
    qint64 received() const { return received_; }

    // How much of the body the client may hold before it is taken (also the largest block taken
    // at once). Larger values measured no faster on loopback and hold more memory.
    static constexpr qint64 kReadBufferSize = 256 << 10;
    // How much taken body may wait for the disk. While it is full the client's buffer fills and
    // the client stops reading from the connection; at most about both together are in memory.
    static constexpr qint64 kMaxUnwritten = 4 * kReadBufferSize;

signals:
    // `total` is the announced content length, or -1 when the server sent none.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    class Writer;

    void onReadyRead();
    void onFinished();
    void onWritten();
    void noteWritten(qint64 written);
    // Hands what the client holds to the writer, as long as the writer has room.
    void take();
    // Closes the file once the reply has ended and the writer has written all of it.
    void completeIfWritten();
    void finish(Outcome outcome, QString message = {});

    QNetworkAccessManager* client_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QFile file_;
    std::unique_ptr<Writer> writer_;  // writes to file_ on a thread of its own while it exists
    Outcome outcome_ = Outcome::NetworkError;
    int status_ = 0;
    QString message_;
    qint64 received_ = 0;
    qint64 contentLength_ = -1;
    bool replyEnded_ = false;  // the whole body is in the client or taken
    bool finished_ = false;
};

} // namespace quorvel
