#include "update/download.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quorvel {

// Writes taken blocks to the file, in order, on a thread of its own: the event loop goes on
// taking the next block from the client while the disk takes this one, and never waits for the
// disk. The owner's thread hears of written bytes through onWritten(), one queued call for any
// number of blocks. The file is the writer's alone from construction until stop() returns.
class PackageDownload::Writer {
public:
    Writer(PackageDownload* owner, QFile* file) : owner_(owner), file_(file)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Writer() { stop(); }

    // Queues `block` behind the others; false once a write has failed (nothing more is written).
    bool push(QByteArray block)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!report_.failure.isNull())
                return false;
            report_.unwritten += block.size();
            queue_.push_back(std::move(block));
        }
        wake_.notify_one();
        return true;
    }

    struct Report {
        qint64 written = 0;    // bytes in the file
        qint64 unwritten = 0;  // bytes queued or being written
        QString failure;       // the file's error message after a failed write, else null
    };
    // What the writer has done. onWritten() passes `acknowledge`: writes after this post a new call.
    Report report(bool acknowledge = false)
    {
        const std::lock_guard lock(mutex_);
        if (acknowledge)
            notifyPending_ = false;
        return report_;
    }

    // Ends the thread once the block being written is; blocks still queued are dropped.
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void run()
    {
        for (;;) {
            QByteArray block;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_)
                    return;
                block = std::move(queue_.front());
                queue_.pop_front();
            }
            const qint64 size = block.size();
            const bool ok = file_->write(block.constData(), size) == size;
            block = QByteArray();  // the memory goes back before the owner hears of it
            bool notify = false;
            {
                const std::lock_guard lock(mutex_);
                report_.unwritten -= size;
                if (ok) {
                    report_.written += size;
                } else {
                    report_.failure = file_->errorString();
                    report_.unwritten = 0;
                    queue_.clear();
                }
                notify = !notifyPending_;
                notifyPending_ = true;
            }
            if (notify)
                QMetaObject::invokeMethod(owner_, [owner = owner_] { owner->onWritten(); }, Qt::QueuedConnection);
            if (!ok)
                return;
        }
    }

    PackageDownload* const owner_;
    QFile* const file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> queue_;
    Report report_;
    bool notifyPending_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is in place
};

PackageDownload::PackageDownload(QObject* parent) : QObject(parent) {}

PackageDownload::~PackageDownload()
{
    // First the thread that writes and posts calls to this object.
    writer_.reset();
    if (reply_) {
        reply_->disconnect(this);
        delete reply_;
    }
}

void PackageDownload::start(const QUrl& url, const QString& filePath)
{
    file_.setFileName(filePath);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(this, [this] { finish(Outcome::FileError, file_.errorString()); },
                                  Qt::QueuedConnection);
        return;
    }
    writer_ = std::make_unique<Writer>(this, &file_);
    client_ = new QNetworkAccessManager(this);
    reply_ = client_->get(QNetworkRequest(url));
    reply_->setReadBufferSize(kReadBufferSize);
    connect(reply_, &QNetworkReply::readyRead, this, &PackageDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &PackageDownload::onFinished);
}

void PackageDownload::onReadyRead()
{
    if (finished_ || !writer_)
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
    }
    take();
}

void PackageDownload::take()
{
    while (writer_->report().unwritten < kMaxUnwritten) {
        const qint64 available = std::min(reply_->bytesAvailable(), kReadBufferSize);
        if (available <= 0)
            break;
        // The client hands over a block it holds whole without copying it when asked for
        // exactly its size, which is what it usually holds.
        QByteArray block = reply_->read(available);
        if (block.isEmpty() || !writer_->push(std::move(block)))
            break;
    }
}

void PackageDownload::noteWritten(qint64 written)
{
    if (written != received_) {
        received_ = written;
        emit progress(received_, contentLength_);
    }
}

void PackageDownload::onWritten()
{
    if (finished_ || !writer_)
        return;
    const Writer::Report report = writer_->report(true);
    if (!report.failure.isNull()) {
        finish(Outcome::FileError, report.failure);
        return;
    }
    noteWritten(report.written);
    if (replyEnded_)
        completeIfWritten();
    else
        take();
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
    replyEnded_ = true;
    completeIfWritten();
}

void PackageDownload::completeIfWritten()
{
    take();
    const Writer::Report report = writer_->report();
    if (!report.failure.isNull()) {
        finish(Outcome::FileError, report.failure);
        return;
    }
    if (reply_->bytesAvailable() > 0 || report.unwritten > 0)
        return;  // onWritten() comes back here
    writer_.reset();  // the file is this thread's again
    noteWritten(report.written);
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

void PackageDownload::finish(Outcome outcome, QString message)
{
    finished_ = true;
    outcome_ = outcome;
    message_ = std::move(message);
    if (writer_) {
        writer_->stop();
        received_ = writer_->report().written;
        writer_.reset();
    }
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
