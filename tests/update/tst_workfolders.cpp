// Tidying the work folders of earlier attempts when another local user may create entries in the
// same folder: nothing outside our own folders is read or removed, even when a folder is swapped
// for a link between the look and the removal.
#include "update/workfolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// Every file under `root` by its path and content.
QMap<QString, QByteArray> files(const QString& root)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found.insert(QDir(root).relativeFilePath(path), read(path));
    }
    return found;
}

// A work folder as an attempt leaves it; a status when `status` is not null.
void makeAttempt(const QString& folder, const QByteArray& status, int ageSeconds)
{
    QVERIFY(write(folder + QStringLiteral("/new/data/file"), "package file"));
    QVERIFY(write(folder + QStringLiteral("/update.zip"), "package"));
    const QString log = folder + QStringLiteral("/install.log");
    QVERIFY(write(log, "transcript"));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    if (!status.isNull())
        QVERIFY(write(folder + QStringLiteral("/install.status"), status));
}

// The learner's data, which another user would like to see removed or read as a status.
void makeLearnerData(const QString& folder)
{
    QVERIFY(write(folder + QStringLiteral("/preferences.json"), "{\"quorvel.progress\":\"8 days\"}"));
    QVERIFY(write(folder + QStringLiteral("/backups/preferences-1.json"), "{}"));
    QVERIFY(write(folder + QStringLiteral("/install.log"), "not a transcript"));
    QVERIFY(write(folder + QStringLiteral("/install.status"), "forged words"));
}

} // namespace

class WorkFoldersTest : public QObject {
    Q_OBJECT
private slots:
    // Between the look at the folders and the removal, an attempt's folder becomes a link to the
    // learner's data: the data stays whole, and nothing in it is read as a status.
    void folderSwappedForALink_data()
    {
        QTest::addColumn<QString>("swapped");
        QTest::newRow("an older attempt, removed") << QStringLiteral("quorvel_path_updateOld");
        QTest::newRow("the newest attempt, emptied") << QStringLiteral("quorvel_path_updateNew");
    }
    void folderSwappedForALink()
    {
        QFETCH(QString, swapped);
        QTemporaryDir temp;
        const QString root = temp.filePath(QStringLiteral("shared"));
        const QString learner = temp.filePath(QStringLiteral("learner"));
        makeAttempt(root + QStringLiteral("/quorvel_path_updateOld"), "old failure", 3600);
        makeAttempt(root + QStringLiteral("/quorvel_path_updateNew"), QByteArray(), 10);
        makeLearnerData(learner);
        const auto before = files(learner);

        const QString message = tidyWorkFolders(root, [&](const QString& folder) {
            if (QFileInfo(folder).fileName() != swapped)
                return;
            QVERIFY(QDir().rename(folder, temp.filePath(QStringLiteral("moved away"))));
            QVERIFY(QFile::link(learner, folder));
        });
        QCOMPARE(files(learner), before);
        QVERIFY2(!message.contains(QLatin1String("forged")), qPrintable(message));
    }

    // A folder of another user with our prefix is neither removed nor read, even when it looks
    // like the newest attempt.
    void anotherUsersFolderIsLeftAlone()
    {
        if (::geteuid() != 0)
            QSKIP("making a folder of another user needs root");
        QTemporaryDir temp;
        const QString theirs = temp.filePath(QStringLiteral("quorvel_path_updateTheirs"));
        makeAttempt(theirs, "forged words", 0);
        makeAttempt(temp.filePath(QStringLiteral("quorvel_path_updateMine")), QByteArray(), 3600);
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), theirs}), 0);
        const auto before = files(theirs);

        QCOMPARE(tidyWorkFolders(temp.path()), QString());
        QCOMPARE(files(theirs), before);
        // Our own newest attempt keeps its transcript.
        QCOMPARE(QDir(temp.filePath(QStringLiteral("quorvel_path_updateMine"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("install.log")});
    }

    // By default attempts work in a private folder of the user's cache; what older versions left
    // in the shared temporary folder is removed without being read.
    void privateRoot()
    {
        QTemporaryDir temp;
        const QString cache = temp.filePath(QStringLiteral("cache"));
        const QString shared = temp.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(shared));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        qputenv("TMPDIR", QFile::encodeName(shared));
        const auto restore = qScopeGuard([] {
            qunsetenv("XDG_CACHE_HOME");
            qunsetenv("TMPDIR");
        });

        const QString root = privateWorkRoot();
        QVERIFY2(root.startsWith(cache + QLatin1Char('/')), qPrintable(root));
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(root).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        // A folder that others may enter is made private again.
        QVERIFY(QFile::setPermissions(root, QFileDevice::Permissions(0x7755)));
        QCOMPARE(privateWorkRoot(), root);
        QCOMPARE(::lstat(QFile::encodeName(root).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        makeAttempt(root + QStringLiteral("/quorvel_path_updateA"), "the new files could not be copied (x)", 10);
        makeAttempt(shared + QStringLiteral("/quorvel_path_updateB"), "words from the shared folder", 0);
        const QString message = tidyWorkFolders({});
        QVERIFY2(message.contains(QLatin1String("could not be copied (x)")), qPrintable(message));
        QVERIFY(!QFileInfo::exists(shared + QStringLiteral("/quorvel_path_updateB")));

        // A link in its place is not used.
        QVERIFY(QDir(root).removeRecursively());
        QVERIFY(QFile::link(shared, root));
        QCOMPARE(privateWorkRoot(), QString());
    }
};

QTEST_GUILESS_MAIN(WorkFoldersTest)
#include "tst_workfolders.moc"
