// Stores an increasing counter (and a larger draft beside it) until it is killed. After each
// completed write it prints the counter that write carried, so a test knows what the file holds
// at the least.
#include "state/prefstore.h"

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
        if (i % 16 == 0) {
            done.waitForFinished();
            if (done.result()) {
                std::printf("%ld\n", i);
                std::fflush(stdout);
            }
        }
    }
}
