/*
 * Implements the loopback test server. makeTrusted runs the openssl command to make a short-lived
 * self-signed EC certificate and adds it to the process's default CA list, so TLS clients made
 * afterwards trust it. incomingConnection wraps each accepted descriptor in a plain or TLS socket
 * and keeps a guarded pointer to it for openConnections. It hands every readyRead to serve, which
 * gathers bytes until a full request head arrives, counts the hit by path and writes the routed
 * answer in that route's mode. serve looks routes up per request, so a route added later applies
 * to later requests.
 */
#include "fakeserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

TestCertificate TestCertificate::makeTrusted(const QString& folder)
{
    const QString certPath = QDir(folder).filePath(QStringLiteral("cert.pem"));
    const QString keyPath = QDir(folder).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // A missing openssl command, a run longer than 30 seconds or a nonzero exit yields an empty
    // certificate, which is invalid and so makes a server built with it plain HTTP.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return {};
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return {};
    TestCertificate made{QSslCertificate(certFile.readAll(), QSsl::Pem), QSslKey(keyFile.readAll(), QSsl::Ec)};
    if (made.valid()) {
        // Only a valid pair is trusted; the default configuration is read, extended and written
        // back, so CAs already in it stay.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(made.certificate);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    return made;
}

FakeServer::FakeServer(const TestCertificate& tls, bool handshake, QObject* parent)
    : QTcpServer(parent), tls_(tls), handshake_(handshake)
{
}

bool FakeServer::listenOn(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

void FakeServer::route(const QString& path, FakeResponse response)
{
    routes_.insert(path, std::move(response));
}

QUrl FakeServer::url(const QString& path) const
{
    QUrl u;
    // The scheme follows the certificate, so URLs match how the server answers.
    u.setScheme(tls_.valid() ? QStringLiteral("https") : QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    // serverPort() is 0 until listenOn succeeds, so call this after listening.
    u.setPort(serverPort());
    u.setPath(path);
    return u;
}

int FakeServer::openConnections() const
{
    int n = 0;
    // Entries become null once deleteLater removes a disconnected socket; null entries stay in the
    // list.
    for (const auto& s : sockets_) {
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

void FakeServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket* socket = nullptr;
    if (tls_.valid()) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        socket = ssl;
        sockets_.append(socket);
        // The socket is still recorded, so openConnections counts it, but it gets no readyRead
        // handler and no certificate.
        if (!handshake_)
            return;  // holds the connection and never answers
        ssl->setLocalCertificate(tls_.certificate);
        ssl->setPrivateKey(tls_.key);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        sockets_.append(socket);
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void FakeServer::serve(QTcpSocket* socket)
{
    // Bytes left from earlier reads come first. Example: "GET /m HTTP/1.1\r\nHost" then
    // "\r\n\r\n": the first call stores the partial head, the second finds the blank line.
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("request", buffer);
        return;
    }
    // Bytes after the blank line are kept as the start of the next request.
    socket->setProperty("request", buffer.mid(end + 4));
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    // The path is the request line's second field, query included; a line without one counts under
    // the empty path.
    hits_[path] += 1;

    const auto it = routes_.constFind(path);
    // An unrouted path gets a 404 with a short body in Normal mode.
    const FakeResponse r = it != routes_.constEnd() ? *it : FakeResponse{404, "not here", FakeResponse::Mode::Normal};
    if (r.mode == FakeResponse::Mode::Silent)
        return;

    if (r.mode == FakeResponse::Mode::Raw) {
        socket->write(r.body);
        socket->disconnectFromHost();
        return;
    }
    // The reason phrase is always "Status", whatever the code.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\nContent-Type: " + r.contentType + "\r\n";
    if (!r.location.isEmpty())
        head += "Location: " + r.location + "\r\n";
    switch (r.mode) {
    case FakeResponse::Mode::Normal:
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
        socket->write(head + r.body);
        break;
    case FakeResponse::Mode::NoLength:
        head += "Connection: close\r\n\r\n";
        socket->write(head + r.body);
        socket->disconnectFromHost();
        break;
    case FakeResponse::Mode::CutOff:
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
        // Example: a 10-byte body announces 10 and sends 5 before closing.
        socket->write(head + r.body.left(r.body.size() / 2));
        socket->disconnectFromHost();
        break;
    case FakeResponse::Mode::Chunked: {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        QByteArray out = head;
        // Example: 2500 bytes go as chunks sized 3e8, 3e8 and 1f4 in hex, each with an extension,
        // then the zero chunk and a trailer header.
        for (qsizetype at = 0; at < r.body.size(); at += 1000) {
            const QByteArray chunk = r.body.mid(at, 1000);
            out += QByteArray::number(chunk.size(), 16) + ";ext=1\r\n" + chunk + "\r\n";
        }
        socket->write(out + "0\r\nX-Trailer: yes\r\n\r\n");
        break;
    }
    // Both returned earlier; listed so the switch names every mode.
    case FakeResponse::Mode::Silent:
    case FakeResponse::Mode::Raw:
        break;
    }
}
