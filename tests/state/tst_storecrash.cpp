// Kills a process in the middle of its store writes, many times; the store file must always
// open and hold a state no older than the last write the process saw completed.
#include "core/prefsfile.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestStoreCrash : public QObject {
    Q_OBJECT
private slots:
    void survivesKillsAtRandomMoments()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs/preferences.json"));
        QRandomGenerator random(20261216);
        long lastSeen = 0;
        for (int round = 0; round < 40; ++round) {
            QProcess child;
            child.start(QStringLiteral(QP_CRASH_CHILD), {path});
            QVERIFY(child.waitForStarted());
            QTest::qWait(int(random.bounded(30, 250)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
            for (const QByteArray& line : lines) {
                if (!line.isEmpty())
                    lastSeen = std::max(lastSeen, line.toLong());
            }
            QFile file(path);
            if (!file.exists()) {
                QCOMPARE(lastSeen, 0L); // killed before its first write
                continue;
            }
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto object = quorvel::prefsfile::read(file.readAll().toStdString());
            QVERIFY2(object.has_value(), "the store file must always be readable");
            QVERIFY(object->contains("quorvel.counter"));
            const long stored = std::stol((*object)["quorvel.counter"].get<std::string>());
            QVERIFY2(stored >= lastSeen, qPrintable(QStringLiteral("file holds %1, a write of %2 had completed").arg(stored).arg(lastSeen)));
            lastSeen = 0; // the next child counts from 1 again
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_storecrash.moc"
