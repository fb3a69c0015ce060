// Where the program looks for its data: beside itself first, then in the installed prefix.
#include "paths/datafolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Each row makes a temporary root holding "bin", which stands for the program's folder, plus the
// row's folders. It expects `dataFolderFor(root/bin)` to return root joined with the expected
// path.
class DataFolderTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheDataFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the program") << QStringList{QStringLiteral("bin/data")} << QStringLiteral("bin/data");
        QTest::newRow("installed prefix") << QStringList{QStringLiteral("share/quorvel-path")}
                                          << QStringLiteral("share/quorvel-path");
        QTest::newRow("beside wins over the prefix")
            << QStringList{QStringLiteral("bin/data"), QStringLiteral("share/quorvel-path")} << QStringLiteral("bin/data");
        // With no candidate present, the answer is still bin/data, the first place looked. So the
        // result is never empty.
        QTest::newRow("neither: where it was looked for first") << QStringList{} << QStringLiteral("bin/data");
        QTest::newRow("a file named data is no folder")
            << QStringList{QStringLiteral("share/quorvel-path")} << QStringLiteral("share/quorvel-path");
    }
    void findsTheDataFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("bin")));
        for (const QString& f : folders)
            QVERIFY(dir.mkpath(f));
        // The row is chosen by its tag prefix, so renaming that row silently drops the regular
        // file it places at bin/data. That file must be skipped in favour of the prefix folder.
        if (QByteArray(QTest::currentDataTag()).startsWith("a file")) {
            QFile file(dir.filePath(QStringLiteral("bin/data")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Paths are compared as strings, so `dataFolderFor` must return the same form that
        // `QDir::filePath` builds.
        QCOMPARE(quorvel::dataFolderFor(dir.filePath(QStringLiteral("bin"))), dir.filePath(expected));
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
