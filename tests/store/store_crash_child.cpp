// Stores an increasing counter (and a larger draft beside it) until it is killed. It prints
// "s N" once the write of N has returned (the change is in the journal) and "c N" once a
// rewrite of the store file holding N has completed, so a test knows what must survive a kill.
#include "store/prefstore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto future = quorvel::PrefStore::open(QString::fromLocal8Bit(argv[1]));
    future.waitForFinished();
    auto store = future.result();
    if (!store)
        return 3;
    const QString filler(4096, QLatin1Char('x'));
    for (long i = 1;; ++i) {
        store->write(QStringLiteral("draft.1.0"), filler + QString::number(i));
        auto done = store->write(QStringLiteral("counter"), QString::number(i));
        std::printf("s %ld\n", i);
        std::fflush(stdout);
        if (i % 64 == 0) {
            done.waitForFinished();
            if (done.result())
                std::printf("c %ld\n", i);
            std::fflush(stdout);
        }
    }
}
