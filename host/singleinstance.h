#pragma once
// One copy of the program per user and data folder. A second start knocks on the running copy
// over a local socket and ends; the running copy brings its window forward.
//
// The socket lives in a folder only this user can enter (the session's runtime folder, else one
// of ours made private and checked), and the copy that answers holds a lock beside it for as
// long as it runs: a later copy never replaces the socket of a live one, however busy that is.
#include <QLocalServer>
#include <QObject>

#include <memory>

class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the running copy to look for (it becomes part of the socket's name).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The key for this user and data folder.
    static QString defaultKey();
    // The private folder for the socket: `XDG_RUNTIME_DIR` when it is this user's and closed to
    // others, else a folder made for it in the temporary folder or, failing that, the cache.
    // Empty when none could be had.
    static QString privateFolder();

    // True when a running copy answered: this process should end.
    bool handOver(int timeoutMs = 5000);

    enum class Listen {
        Listening,   // this copy answers later ones
        Taken,       // another live copy holds the name
        Unavailable, // no private place for the socket: no single-copy rule
    };
    // Starts answering later copies, unless a live copy does. A socket left behind by a copy that
    // was killed is replaced.
    Listen listen();

    QString serverName() const { return name_; }

signals:
    // A later copy was started.
    void activated();

private:
    QString name_;
    QLocalServer server_;
#ifdef Q_OS_UNIX
    int lockFd_ = -1;
#else
    std::unique_ptr<QLockFile> lock_;
#endif
};
