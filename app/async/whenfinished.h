#pragma once
// Continuing on the receiver's thread once a background result is there.
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace quorvel {

// Runs `done` with the future's result on the receiver's thread once `future` has finished (also
// when it already has). Nothing runs when the receiver is destroyed first.
template <typename T, typename F>
void whenFinished(QObject* receiver, QFuture<T> future, F done)
{
    auto* watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(std::move(future));
}

} // namespace quorvel
