/*
 * Streams one HTTP/1.1 GET into a file over a socket of its own, parsing the response by hand as
 * the bytes arrive. start opens the file and calls connectTo, which resets the parse state, opens
 * a TLS or plain socket and queues the request. onReadyRead feeds each read block to take, which
 * runs the head parser (takeHead, takeHeadLine, headDone) and then takeBody, whose Phase walks
 * bodies with a length, chunked bodies and bodies that end with the connection. Every outcome goes
 * through finish, which acts only once, closes the file, drops the socket and emits finished; a
 * followed redirect instead drops the socket and calls connectTo again, keeping redirects_ and
 * origin_.
 */
#include "update/download.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSslError>
#include <QSslSocket>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace quorvel {

namespace {

QString text(const char* message)
{
    return QCoreApplication::translate("quorvel::PackageDownload", message);
}

bool isRedirect(int status)
{
    // Only these five statuses are followed; any other 3xx, such as 300 or 304, reaches the
    // non-200 failure in headDone.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A whole number of decimal digits that fits in 63 bits.
std::optional<qint64> decimal(const QByteArray& digits)
{
    // At most 18 digits keeps the value below 10^18, so value * 10 + digit cannot overflow qint64;
    // an empty string, a sign or a space is refused. Example: "0042" gives 42.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

qint64 downloadLimit(std::optional<qint64> announced)
{
    // Example: announced 5,000,000 gives 5,000,000 + 1,048,576 = 6,048,576; absent, negative or
    // above kDefaultLimit (2^30) gives kDefaultLimit itself.
    if (!announced || *announced < 0 || *announced > PackageDownload::kDefaultLimit)
        return PackageDownload::kDefaultLimit;
    return *announced + PackageDownload::kLimitMargin;
}

PackageDownload::PackageDownload(QObject* parent) : QObject(parent) {}

PackageDownload::~PackageDownload()
{
    // Detaches and aborts a socket still open, so none of its signals reach this object after
    // destruction.
    dropSocket();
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
    // Sized like the socket's own read buffer, so one read can empty what the socket holds.
    buffer_.resize(std::size_t(kReadBufferSize));
    // Redirects are compared with this first address, not the latest hop, so a chain of redirects
    // cannot move step by step to another host.
    origin_ = url;
    connectTo(url);
}

void PackageDownload::connectTo(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Refused from the event loop like the file error, so finished() always comes after start() or
    // a redirect has returned.
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { finish(Outcome::NetworkError, text("The package address is not an http(s) address.")); },
            Qt::QueuedConnection);
        return;
    }
    url_ = url;
    // Each connection starts a fresh head; after a redirect nothing of the previous response is
    // kept.
    phase_ = Phase::head;
    line_.clear();
    headBytes_ = 0;
    location_.clear();
    remaining_ = -1;
    chunked_ = false;
    status_ = 0;
    contentLength_ = -1;

    socket_ = new QSslSocket(this);
    socket_->setReadBufferSize(kReadBufferSize);
    connect(socket_, &QSslSocket::readyRead, this, &PackageDownload::onReadyRead);
    connect(socket_, &QSslSocket::disconnected, this, &PackageDownload::onClosed);
    // No TLS error is ignored: any problem with the server's certificate ends the download, with
    // every reason joined by "; ".
    connect(socket_, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList reasons;
        for (const QSslError& error : errors)
            reasons << error.errorString();
        finish(Outcome::NetworkError, text("The update server's identity could not be checked: %1")
                                          .arg(reasons.join(QLatin1String("; "))));
    });
    connect(socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A remote close goes to onClosed, which may accept a body that ends with the connection;
        // other errors end the download unless it has already finished.
        if (error == QAbstractSocket::RemoteHostClosedError)
            onClosed();
        else if (!finished_)
            finish(Outcome::NetworkError, socket_->errorString());
    });

    const bool tls = scheme == QLatin1String("https");
    // The explicit port if the address has one, otherwise 443 for https and 80 for http.
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    if (tls)
        socket_->connectToHostEncrypted(url.host(), port);
    else
        socket_->connectToHost(url.host(), port);
    // Written once the connection (and its TLS) stands.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal contains ':' and must be bracketed in the Host header, e.g. [::1]:8443.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0)
        host += ':' + QByteArray::number(url.port());
    // Connection: close makes the server end the connection after this one response, which is what
    // lets a body without a length end at the close.
    socket_->write("GET " + target + " HTTP/1.1\r\nHost: " + host
                   + "\r\nAccept: */*\r\nUser-Agent: QuorvelPath\r\nConnection: close\r\n\r\n");
}

void PackageDownload::onReadyRead()
{
    const qint64 before = received_;
    while (!finished_ && socket_) {
        // Kept because take() may follow a redirect and replace socket_; the loop then stops, and
        // bytes left on the old socket go with it.
        QSslSocket* from = socket_;
        const qint64 n = from->read(buffer_.data(), qint64(buffer_.size()));
        if (n <= 0)
            break;
        if (!take(buffer_.data(), n) || socket_ != from)
            break;
    }
    // One progress signal per readyRead, not per block, and none when only head bytes arrived.
    if (!finished_ && received_ != before)
        emit progress(received_, contentLength_);
}

void PackageDownload::onClosed()
{
    if (finished_ || !socket_)
        return;
    QSslSocket* closed = socket_;
    // Pending bytes are drained first; they may finish the download or redirect to a new socket,
    // and then this close means nothing.
    onReadyRead();
    if (finished_ || socket_ != closed)
        return;
    // remaining_ < 0 in the body phase means no Content-Length was sent; in any other phase the
    // close cut the response short.
    if (phase_ == Phase::body && remaining_ < 0)
        return succeed();  // a body without a length ends with the connection
    finish(Outcome::NetworkError, text("The connection closed before the whole package arrived."));
}

bool PackageDownload::take(const char* data, qint64 n)
{
    while (n > 0) {
        if (phase_ == Phase::head) {
            // Head lines are taken until headDone moves phase_ on; the rest of the same block then
            // goes to takeBody. After an interim answer phase_ stays head and the loop goes on.
            if (!takeHead(data, n))
                return false;
            continue;
        }
        return takeBody(data, n);
    }
    return true;
}

bool PackageDownload::takeLine(const char*& data, qint64& n, QByteArray& line)
{
    // A partial line waits in line_ across reads. Returns false both when no newline has come yet
    // (all of n is taken) and when the line is refused (finished_ is set); callers tell the two
    // apart by finished_.
    const void* end = std::memchr(data, '\n', std::size_t(n));
    const qint64 upTo = end ? static_cast<const char*>(end) - data : n;
    // Counts what is already pending, so a peer that never sends a newline cannot make line_ grow
    // past kMaxHeadBytes.
    if (line_.size() + upTo > kMaxHeadBytes) {
        finish(Outcome::NetworkError, text("The update server's answer is not HTTP."));
        return false;
    }
    line_.append(data, upTo);
    if (!end) {
        data += n;
        n = 0;
        return false;
    }
    data += upTo + 1;
    n -= upTo + 1;
    // Both CRLF and a bare LF end a line.
    if (line_.endsWith('\r'))
        line_.chop(1);
    line = std::move(line_);
    line_.clear();
    return true;
}

bool PackageDownload::takeHead(const char*& data, qint64& n)
{
    QByteArray line;
    while (n > 0) {
        if (!takeLine(data, n, line))
            return !finished_;
        // The 2 counts the line end; e.g. a 30-byte header adds 32 toward kMaxHeadBytes for the
        // whole head.
        headBytes_ += line.size() + 2;
        if (headBytes_ > kMaxHeadBytes) {
            finish(Outcome::NetworkError, text("The update server's answer is not HTTP."));
            return false;
        }
        // A blank line ends the head only after a status line; a blank line before one reaches
        // takeHeadLine and is refused.
        if (line.isEmpty() && status_ != 0)
            return headDone();
        if (!takeHeadLine(line))
            return false;
    }
    return true;
}

bool PackageDownload::takeHeadLine(const QByteArray& line)
{
    auto malformed = [this] {
        finish(Outcome::NetworkError, text("The update server's answer is not HTTP."));
        return false;
    };
    if (status_ == 0) {
        // HTTP/1.x SSS reason
        if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
            return malformed();
        const auto status = decimal(line.mid(9, 3));
        if (!status || *status < 100)
            return malformed();
        status_ = int(*status);
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return malformed();
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        const auto length = decimal(value);
        // A repeated Content-Length passes only with the same value.
        if (!length || (contentLength_ >= 0 && contentLength_ != *length))
            return malformed();
        contentLength_ = *length;
    } else if (name == "transfer-encoding") {
        const QByteArray coding = value.toLower();
        // Any coding other than chunked or identity is refused.
        if (coding == "chunked")
            chunked_ = true;
        else if (coding != "identity")
            return malformed();
    } else if (name == "location") {
        location_ = value;
    }
    return true;
}

bool PackageDownload::headDone()
{
    if (status_ < 200) {
        // An interim answer (100 Continue, 103 Early Hints): the real one follows.
        status_ = 0;
        headBytes_ = 0;
        contentLength_ = -1;
        chunked_ = false;
        location_.clear();
        return true;
    }
    if (isRedirect(status_) && !location_.isEmpty()) {
        // Another host or scheme could serve what the package address itself may not (plain
        // http from elsewhere than this computer, say): only the same scheme and host are followed.
        const QUrl to = url_.resolved(QUrl::fromEncoded(location_));
        if (to.scheme().compare(origin_.scheme(), Qt::CaseInsensitive) != 0
            || to.host().compare(origin_.host(), Qt::CaseInsensitive) != 0) {
            finish(Outcome::Redirected);
            return false;
        }
        if (++redirects_ > kMaxRedirects) {
            finish(Outcome::NetworkError, text("The download was sent on too many times."));
            return false;
        }
        // Returns false with finished_ still unset: the old connection's bytes are no longer fed,
        // and the download goes on over the new socket.
        dropSocket();
        connectTo(to);
        return false;
    }
    if (status_ != 200) {
        finish(Outcome::HttpStatus);
        return false;
    }
    // chunked wins over Content-Length; the size limit is then kept by write() alone.
    if (chunked_) {
        contentLength_ = -1;  // the chunks say how long the body is
        phase_ = Phase::chunkSize;
        return true;
    }
    // An announced length over the limit ends the download before a byte is written; an unknown
    // length (-1) passes here and is checked in write().
    if (contentLength_ > limit_) {
        finish(Outcome::TooLarge);
        return false;
    }
    phase_ = Phase::body;
    remaining_ = contentLength_;
    if (remaining_ == 0) {
        succeed();
        return false;
    }
    return true;
}

bool PackageDownload::takeBody(const char* data, qint64 n)
{
    QByteArray line;
    while (n > 0) {
        switch (phase_) {
        case Phase::head:
            return true;  // not reached: the head is taken first
        case Phase::body:
        case Phase::chunkData: {
            // Example: remaining_ 100 and a block of 256 write 100 and succeed; the other 156
            // bytes are not written.
            const qint64 m = remaining_ < 0 ? n : std::min(n, remaining_);
            if (!write(data, m))
                return false;
            data += m;
            n -= m;
            if (remaining_ > 0)
                remaining_ -= m;
            if (remaining_ == 0) {
                if (phase_ == Phase::body) {
                    succeed();
                    return false;
                }
                // After a chunk's data comes an empty line, then the next chunk size.
                phase_ = Phase::chunkEnd;
            }
            break;
        }
        case Phase::chunkSize: {
            if (!takeLine(data, n, line))
                return !finished_;
            const qsizetype extension = line.indexOf(';');
            const QByteArray hex = (extension < 0 ? line : line.left(extension)).trimmed();
            // At most 15 hex digits keeps the size below 2^60; an extension after ';' is dropped.
            // Example: "1a;x=y" gives 26.
            bool ok = !hex.isEmpty() && hex.size() <= 15;
            const qint64 size = ok ? hex.toLongLong(&ok, 16) : 0;
            if (!ok || size < 0) {
                finish(Outcome::NetworkError, text("The update server's answer is not HTTP."));
                return false;
            }
            remaining_ = size;
            // A size 0 chunk ends the body; trailer lines follow until an empty one.
            phase_ = size == 0 ? Phase::trailer : Phase::chunkData;
            break;
        }
        case Phase::chunkEnd:
            if (!takeLine(data, n, line))
                return !finished_;
            if (!line.isEmpty()) {
                finish(Outcome::NetworkError, text("The update server's answer is not HTTP."));
                return false;
            }
            phase_ = Phase::chunkSize;
            break;
        case Phase::trailer:
            if (!takeLine(data, n, line))
                return !finished_;
            if (line.isEmpty()) {
                succeed();
                return false;
            }
            break;
        }
    }
    return true;
}

void PackageDownload::succeed()
{
    // The last progress is sent here, since onReadyRead sends none once finished; for an empty
    // body it is the only one.
    emit progress(received_, contentLength_);
    if (finished_)
        return;
    // A failing flush or close is reported as FileError, never as Done.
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

bool PackageDownload::write(const char* data, qint64 n)
{
    // Checked before writing, so the file never passes limit_. Example: limit 6,048,576 with
    // 6,000,000 received and a 262,144-byte block: 6,262,144 exceeds it, so TooLarge, with none of
    // that block written.
    if (received_ + n > limit_) {
        finish(Outcome::TooLarge);
        return false;
    }
    // Cleared so a value left from earlier cannot be read as ENOSPC.
    errno = 0;
    if (file_.write(data, n) == n) {
        received_ += n;
        return true;
    }
#ifdef Q_OS_WIN
    // No errno there: a disk with less room left than the block is full.
    const QStorageInfo disk(QFileInfo(file_).absolutePath());
    const bool full = disk.isValid() && disk.bytesAvailable() < n;
#else
    // EDQUOT, a user's disk quota running out, also counts as full.
    const bool full = errno == ENOSPC || errno == EDQUOT;
#endif
    finish(full ? Outcome::DiskFull : Outcome::FileError, file_.errorString());
    return false;
}

void PackageDownload::dropSocket()
{
    if (!socket_)
        return;
    // Disconnected before abort, so the signals that abort sends reach neither onClosed nor the
    // error handler.
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

void PackageDownload::finish(Outcome outcome, QString message)
{
    // Only the first outcome counts; a later error, such as one from a socket being torn down, is
    // dropped.
    if (finished_)
        return;
    finished_ = true;
    outcome_ = outcome;
    message_ = std::move(message);
    file_.close();
    dropSocket();
    emit finished();
}

} // namespace quorvel
