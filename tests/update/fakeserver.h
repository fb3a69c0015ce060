#pragma once
// A small HTTP/1.1 server on loopback for the updater's tests, plain or TLS, whose answers can
// misbehave on purpose.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

struct FakeResponse {
    enum class Mode {
        Normal,    // status line, Content-Length, body
        NoLength,  // no Content-Length: the body ends when the server closes the connection
        CutOff,    // announces the whole length, sends half of the body and closes
        Silent,    // reads the request and never answers
        Chunked,   // the body in chunks of 1000 bytes (chunked transfer coding), then a trailer
        Raw,       // `body` is the whole answer, head included, and the server closes after it
    };
    int status = 200;
    QByteArray body;
    Mode mode = Mode::Normal;
    QByteArray contentType = "application/octet-stream";
    QByteArray location = QByteArray();  // sent as the Location header when not empty
};

// A certificate for 127.0.0.1 and localhost made with the openssl command, trusted by this
// process's default TLS configuration once made.
struct TestCertificate {
    // Initialised explicitly: the default constructors are explicit, and `{}` would use them.
    QSslCertificate certificate = QSslCertificate();
    QSslKey key = QSslKey();
    bool valid() const { return !certificate.isNull() && !key.isNull(); }
    static TestCertificate makeTrusted(const QString& folder);
};

class FakeServer : public QTcpServer {
    Q_OBJECT
public:
    // TLS when `tls` is valid; `handshake` false accepts connections and never answers the
    // TLS client hello.
    explicit FakeServer(const TestCertificate& tls = {}, bool handshake = true, QObject* parent = nullptr);

    bool listenOn(quint16 port = 0);
    void route(const QString& path, FakeResponse response);
    QUrl url(const QString& path) const;

    int hits(const QString& path) const { return hits_.value(path); }
    // Connections that the client has not closed yet.
    int openConnections() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket);

    TestCertificate tls_;
    bool handshake_;
    QHash<QString, FakeResponse> routes_;
    QHash<QString, int> hits_;
    QList<QPointer<QTcpSocket>> sockets_;
};
