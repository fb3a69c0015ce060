// Kills a process in the middle of its store writes, many times. After every kill the store
// file must be readable JSON holding a state no older than the last rewrite the process saw
// completed, and the store, opened again, must hold the last value the process stored.
#include "core/prefsfile.h"
#include "storetext.h"
#include "store/prefstore.h"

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
        for (int round = 0; round < 25; ++round) {
            QProcess child;
            child.start(QStringLiteral(QP_CRASH_CHILD), {path});
            QVERIFY(child.waitForStarted());
            QTest::qWait(int(random.bounded(30, 1200)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            long stored = 0, completed = 0;
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith("s "))
                    stored = std::max(stored, line.mid(2).toLong());
                else if (line.startsWith("c "))
                    completed = std::max(completed, line.mid(2).toLong());
            }

            QFile file(path);
            if (file.exists()) {
                QVERIFY(file.open(QIODevice::ReadOnly));
                const auto object = quorvel::prefsfile::read(file.readAll().toStdString());
                QVERIFY2(object.has_value(), "the store file must always be readable");
                if (completed > 0) {
                    const long inFile = std::stol((*object)["quorvel.counter"].get<std::string>());
                    QVERIFY2(inFile >= completed, qPrintable(QStringLiteral("file holds %1, a rewrite of %2 had completed").arg(inFile).arg(completed)));
                }
            } else {
                QCOMPARE(completed, 0L);
            }

            auto reopened = quorvel::PrefStore::open(path);
            reopened.waitForFinished();
            auto store = reopened.result();
            QVERIFY2(store, "the store opens after a kill");
            if (stored > 0) {
                const long kept = store->read(QStringLiteral("counter")).value_or(QStringLiteral("0")).toLong();
                QVERIFY2(kept >= stored, qPrintable(QStringLiteral("the store holds %1, %2 had been stored").arg(kept).arg(stored)));
                // The draft is written just before the counter, so it may be one ahead.
                const QString draft = store->read(QStringLiteral("draft.1.0")).value_or(QString());
                const long draftNumber = QStringView(draft).mid(4096).toLong(); // after 4096 x's
                QVERIFY2(draftNumber == kept || draftNumber == kept + 1, qPrintable(draft.right(12)));
            }
            // The next child counts from 1 again: start it from a clean folder.
            store.reset();
            QDir(QFileInfo(path).absolutePath()).removeRecursively();
        }
    }

    void aJournalLineCutOffByACrashIsPassedOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QFile main(path);
        QVERIFY(main.open(QIODevice::WriteOnly));
        main.write(R"({"quorvel.a":"1","other":true})");
        main.close();
        QFile journal(path + QStringLiteral(".journal.4"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("[\"quorvel.a\",\"2\"]\n[\"quorvel.b\",\"x\"]\n[\"quorvel.a\",\"3");
        journal.close();
        QFile older(path + QStringLiteral(".journal.3"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("[\"quorvel.b\",\"old\"]\n[\"quorvel.c\",\"kept\"]\n");
        older.close();

        auto opened = quorvel::PrefStore::open(path);
        opened.waitForFinished();
        auto store = opened.result();
        QVERIFY(store);
        QCOMPARE(store->read(QStringLiteral("a")).value(), QStringLiteral("2"));
        QCOMPARE(store->read(QStringLiteral("b")).value(), QStringLiteral("x"));
        QCOMPARE(store->read(QStringLiteral("c")).value(), QStringLiteral("kept"));

        // The next rewrite folds the journals into the file and removes them.
        store->write(QStringLiteral("d"), QStringLiteral("new"));
        store->flush();
        QVERIFY(!QFile::exists(path + QStringLiteral(".journal.3")));
        QVERIFY(!QFile::exists(path + QStringLiteral(".journal.4")));
        QVERIFY(main.open(QIODevice::ReadOnly));
        auto written = quorvel::prefsfile::read(main.readAll().toStdString());
        QVERIFY(written);
        written->erase("$store"); // ties the file to the journals written after it
        QCOMPARE(quorvel::prefsfile::write(*written), std::string(R"({"quorvel.a":"2","other":true,"quorvel.b":"x","quorvel.c":"kept","quorvel.d":"new"})"));
    }
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_storecrash.moc"
