#pragma once
// One copy of the program per user and data folder. A second start hands its arguments to the
// running copy over a local socket and ends; the running copy brings its window forward.
#include <QLocalServer>
#include <QObject>
#include <QStringList>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the running copy to look for (it becomes part of the socket's name).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // The key for this user and data folder.
    static QString defaultKey();

    // True when a running copy took `arguments`: this process should end.
    bool handOver(const QStringList& arguments, int timeoutMs = 5000);
    // Starts answering later copies. Without `force`, false when the name is taken (by a copy
    // that has just started, or one that was killed); with it, a name left behind is taken over.
    bool listen(bool force);

signals:
    // A later copy was started with `arguments`.
    void activated(const QStringList& arguments);

private:
    QString name_;
    QLocalServer server_;
};
