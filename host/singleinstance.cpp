#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The byte the running copy answers with once it has taken the message.
constexpr char kTaken = '1';

#ifdef Q_OS_UNIX
// A real folder (not a link), owned by this user, that nobody else may enter.
bool isPrivate(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & 077) == 0;
}

// Makes `path` a private folder of this user's. One that exists is used only when it is this
// user's and nobody else can write into it; it is then closed to others as well.
bool makePrivate(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 022) != 0)
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return isPrivate(p);
}
#endif

} // namespace

QString SingleInstance::privateFolder()
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivate(QFile::encodeName(runtime)))
        return runtime;
    const QString leaf = QStringLiteral("quorvel_path-") + QString::number(::getuid());
    const QString temporary = QDir::tempPath() + QLatin1Char('/') + leaf;
    if (makePrivate(temporary))
        return temporary;
    // The name in the temporary folder is someone else's: the cache is this user's own.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache) && makePrivate(cache + QLatin1Char('/') + leaf))
        return cache + QLatin1Char('/') + leaf;
    return {};
#else
    return QDir::tempPath(); // the user's own temporary folder
#endif
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    const QString leaf = QStringLiteral("quorvel_path-") + key;
#ifdef Q_OS_UNIX
    const QString folder = privateFolder();
    if (!folder.isEmpty())
        name_ = folder + QLatin1Char('/') + leaf;
#else
    name_ = leaf;
#endif
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                // The message is a list of strings, as copies that passed on their command lines
                // sent; its contents are not used.
                QStringList message;
                in >> message;
                if (!in.commitTransaction())
                    return; // wait for the rest
                socket->write(&kTaken, 1);
                socket->flush();
                emit activated();
            });
        }
    });
}

SingleInstance::~SingleInstance()
{
    server_.close(); // removes the socket while the lock still keeps the name
#ifdef Q_OS_UNIX
    if (lockFd_ >= 0)
        ::close(lockFd_);
#endif
}

QString SingleInstance::defaultKey()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QString::fromLatin1(QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::handOver(int timeoutMs)
{
    if (name_.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << QStringList(); // the running copy waits for a whole message of this form
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}

SingleInstance::Listen SingleInstance::listen()
{
    if (name_.isEmpty())
        return Listen::Unavailable;
    if (server_.isListening())
        return Listen::Listening;
#ifdef Q_OS_UNIX
    // Held until the process ends, however it ends: the system lets go of it then.
    if (lockFd_ < 0) {
        const QByteArray lockPath = QFile::encodeName(name_ + QStringLiteral(".lock"));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return Listen::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? Listen::Taken : Listen::Unavailable;
        }
        lockFd_ = fd;
    }
#else
    if (!lock_) {
        auto lock = std::make_unique<QLockFile>(QDir::tempPath() + QLatin1Char('/') + name_ + QStringLiteral(".lock"));
        lock->setStaleLockTime(0); // a live holder keeps it; a dead one's is taken over
        if (!lock->tryLock(0))
            return lock->error() == QLockFile::LockFailedError ? Listen::Taken : Listen::Unavailable;
        lock_ = std::move(lock);
    }
#endif
    // With the lock held no live copy answers on the name: what is there was left behind.
    QLocalServer::removeServer(name_);
    return server_.listen(name_) ? Listen::Listening : Listen::Unavailable;
}
