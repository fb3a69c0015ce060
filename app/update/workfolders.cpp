#include "update/workfolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>
#endif

namespace quorvel {

namespace {

// A reason shown to the learner is one line of plain text of reasonable length.
constexpr qsizetype kMaxReasonLength = 300;
constexpr qint64 kMaxStatusBytes = 4096;

QString reasonFrom(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))  // Windows PowerShell writes UTF-8 with a byte-order mark
        bytes.remove(0, 3);
    QString reason = QString::fromUtf8(bytes).simplified();
    if (reason.size() > kMaxReasonLength)
        reason = reason.left(kMaxReasonLength) + QChar(0x2026);
    return reason;
}

QString updatesFolderPath()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("updates"));
}

#ifndef Q_OS_WIN

// A file descriptor closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Folders nested deeper than this are left in place (a package has nothing near it).
constexpr int kMaxDepth = 64;

// Opens the folder `name` of `dirFd` itself: a link, a file or anything else fails.
int openFolderAt(int dirFd, const char* name)
{
    return ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

std::vector<std::string> entryNames(int fd)
{
    std::vector<std::string> names;
    // fdopendir takes over a descriptor of its own, so that `fd` stays usable.
    const int copy = ::dup(fd);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool emptyFolder(int fd, int depth, const char* keep = nullptr);

// Removes the entry `name` of the opened folder `dirFd`. A link is removed as a link; a folder
// is emptied through a descriptor of its own, so that whatever replaces it meanwhile is never
// followed.
bool removeAt(int dirFd, const char* name, int depth)
{
    Fd fd(openFolderAt(dirFd, name));
    if (!fd.valid()) {
        if (errno == ENOTDIR || errno == ELOOP)
            return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
        return errno == ENOENT;
    }
    if (depth >= kMaxDepth || !emptyFolder(fd.get(), depth + 1))
        return false;
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Removes everything in the opened folder `fd` except the entry named `keep`.
bool emptyFolder(int fd, int depth, const char* keep)
{
    bool ok = true;
    for (const std::string& name : entryNames(fd)) {
        if (keep && name == keep)
            continue;
        ok = removeAt(fd, name.c_str(), depth) && ok;
    }
    return ok;
}

// A regular file of the opened folder `dirFd`, read up to `limit` bytes; never through a link.
QByteArray readFileAt(int dirFd, const char* name, qint64 limit)
{
    Fd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QByteArray bytes(limit, Qt::Uninitialized);
    qint64 got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, static_cast<size_t>(limit - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

// One work folder as the first look found it.
struct Candidate {
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
    bool hasLog = false;
    timespec logTime{};
};

bool later(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Opens the work folder `name` of `rootFd` when it is a folder of this user.
int openOwnFolder(int rootFd, const char* name, struct stat& st)
{
    Fd fd(openFolderAt(rootFd, name));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid())
        return -1;
    return fd.release();
}

QString tidy(const QString& root, bool keepNewest, const std::function<void(const QString&)>& beforeEach)
{
    Fd rootFd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return {};
    std::vector<Candidate> found;
    const std::string prefix = kWorkFolderPrefix;
    for (const std::string& name : entryNames(rootFd.get())) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat st {};
        Fd fd(openOwnFolder(rootFd.get(), name.c_str(), st));
        if (!fd.valid())
            continue;  // a link, a file, or another user's: not ours to touch
        Candidate c{name, st.st_dev, st.st_ino, false, {}};
        struct stat log {};
        if (::fstatat(fd.get(), kInstallLogFile, &log, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(log.st_mode)) {
            c.hasLog = true;
            c.logTime = log.st_mtim;
        }
        found.push_back(std::move(c));
    }
    const Candidate* newest = nullptr;
    if (keepNewest) {
        for (const Candidate& c : found) {
            if (c.hasLog && (!newest || later(c.logTime, newest->logTime)))
                newest = &c;
        }
    }
    QString message;
    for (const Candidate& c : found) {
        if (beforeEach)
            beforeEach(QDir(root).filePath(QFile::decodeName(c.name.c_str())));
        struct stat st {};
        Fd fd(openOwnFolder(rootFd.get(), c.name.c_str(), st));
        if (!fd.valid())
            continue;
        if (&c != newest) {
            if (emptyFolder(fd.get(), 1))
                ::unlinkat(rootFd.get(), c.name.c_str(), AT_REMOVEDIR);
            continue;
        }
        if (st.st_dev != c.dev || st.st_ino != c.ino)
            continue;  // not the folder looked at a moment ago: left for the next start
        struct stat status {};
        if (::fstatat(fd.get(), kInstallStatusFile, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            message = installFailedMessage(reasonFrom(readFileAt(fd.get(), kInstallStatusFile, kMaxStatusBytes)));
        emptyFolder(fd.get(), 1, kInstallLogFile);
    }
    return message;
}

#else

QString readReason(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return reasonFrom(file.read(kMaxStatusBytes));
}

// The per-user folders of Windows are private to their user already.
QString tidy(const QString& root, bool keepNewest, const std::function<void(const QString&)>& beforeEach)
{
    const QDir temp(root);
    const QFileInfoList folders = temp.entryInfoList({QLatin1String(kWorkFolderPrefix) + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The newest attempt that reached the install script.
    QFileInfo newest;
    QDateTime newestTime;
    for (const QFileInfo& folder : folders) {
        const QFileInfo log(QDir(folder.filePath()).filePath(QLatin1String(kInstallLogFile)));
        if (!keepNewest || folder.isSymLink() || !log.isFile())
            continue;
        if (!newestTime.isValid() || log.lastModified() > newestTime) {
            newest = folder;
            newestTime = log.lastModified();
        }
    }
    QString message;
    for (const QFileInfo& folder : folders) {
        if (beforeEach)
            beforeEach(folder.filePath());
        if (folder.isSymLink())
            continue;
        QDir dir(folder.filePath());
        if (folder != newest) {
            dir.removeRecursively();
            continue;
        }
        const QString status = dir.filePath(QLatin1String(kInstallStatusFile));
        if (QFileInfo(status).isFile())
            message = installFailedMessage(readReason(status));
        const QFileInfoList inside = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : inside) {
            if (entry.fileName() == QLatin1String(kInstallLogFile))
                continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    return message;
}

#endif

} // namespace

QString installFailedMessage(const QString& reason)
{
    QString r = reason.trimmed();
    while (r.endsWith(QLatin1Char('.')))
        r.chop(1);
    if (r.isEmpty())
        r = QStringLiteral("the new files could not be copied");
    return QCoreApplication::translate(
            "quorvel::UpdateAttempt", "The update could not be installed: %1. Your version is unchanged.").arg(r);
}

QString privateWorkRoot()
{
    const QString path = updatesFolderPath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
#ifndef Q_OS_WIN
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Checked and tightened through one descriptor, so that the folder judged is the one changed.
    Fd fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return {};
#else
    if (!QDir().mkpath(path))
        return {};
#endif
    return path;
}

QString tidyWorkFolders(const QString& root, const std::function<void(const QString&)>& beforeEach)
{
    if (!root.isEmpty())
        return tidy(root, true, beforeEach);
    const QString own = privateWorkRoot();
    const QString message = own.isEmpty() ? QString() : tidy(own, true, beforeEach);
    // What older versions left in the shared temporary folder: removed, never read.
    tidy(QDir::tempPath(), false, beforeEach);
    return message;
}

} // namespace quorvel
