/*
 * Exercises PrefStore end to end against real files in temporary folders. Each slot opens a store
 * through openStore, writes, flushes or resets it, and then checks the raw store file, its
 * journals, backups and lock file, or reopens the path to see what a later start would read.
 * Writes return futures of bool that say whether the change reached disk; flush waits for the
 * pending rewrite; resetting the last shared pointer closes the store and releases its lock.
 * Health reports and retryNow cover a missing folder, a file size limit and a second store on the
 * same file, and on POSIX systems FileSizeLimit lowers RLIMIT_FSIZE so writes fail partway with
 * EFBIG.
 */
#include "core/prefsfile.h"
#include "storetext.h"
#include "store/backups.h"
#include "store/prefstore.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <csignal>
#include <atomic>
#include <mutex>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using quorvel::PrefStore;

namespace {

// Six hundred opening brackets followed by six hundred closing ones: one JSON value nested 600
// arrays deep, used to see how depth is treated inside and outside the store's own prefix.
QByteArray deep600()
{
    return QByteArray(600, '[') + QByteArray(600, ']');
}

// Blocks on the asynchronous open and hands back the store; some slots still check the result for
// null with QVERIFY.
std::shared_ptr<PrefStore> openStore(const QString& path)
{
    auto future = PrefStore::open(path);
    future.waitForFinished();
    auto store = future.result();
    // The pool's task holds the future's copy until it is deleted: once it is, the caller's
    // pointer is the only one, and resetting it closes the store there and then.
    future = {};
    // waitForDone waits for every task in the global pool, not only the open, so any other pool
    // work still running is drained too.
    QThreadPool::globalInstance()->waitForDone();
    return store;
}



// The store file without the member that ties journals to it.
QByteArray withoutState(const QString& path)
{
    // Parses with the same reader the store uses; on a parse failure the marker text makes a
    // QCOMPARE against expected JSON fail with a readable difference.
    auto object = quorvel::prefsfile::read(read(path).toStdString());
    if (!object)
        return "unreadable";
    // "$store" holds the store id and journal number, and the test cannot predict the id of a
    // freshly created store, so comparisons against fixed text drop it.
    object->erase("$store");
    return QByteArray::fromStdString(quorvel::prefsfile::write(*object));
}

// Waits until the store reports `ok` health; gives the reason of the last failure seen.
bool waitForHealth(PrefStore& store, bool ok, QString* reason = nullptr)
{
    // qWaitFor keeps the event loop running and polls until the predicate holds, giving false
    // after 10000 ms.
    const bool reached = QTest::qWaitFor([&] { return store.health().ok == ok; }, 10000);
    // The reason is read after the wait, so on a timeout it is whatever the store reports now.
    if (reason)
        *reason = store.health().reason;
    return reached;
}

#ifdef Q_OS_UNIX
// Limits the size of the files this process writes, as a full disk does, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // past the limit a write fails with EFBIG
        // Only the soft limit is lowered; the hard limit is kept, so lift can raise the soft limit
        // back to its saved value.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit tight = old_;
        tight.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    // The destructor restores the limit, so a failing QVERIFY that returns early from a slot still
    // lifts it.
    ~FileSizeLimit() { lift(); }
    // Calling lift and then the destructor is harmless: both set the same saved limits.
    void lift() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_ {};
};
#endif

} // namespace

// Each private slot is one QTest case, and a slot with a _data twin runs once for each row added
// there.
class TestPrefStore : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsAnEmptyStoreAndFoldersAreCreatedOnWrite()
    {
        QTemporaryDir dir;
        // Two missing folder levels show that a write creates the whole chain of parents.
        const QString path = dir.filePath(QStringLiteral("a/b/preferences.json"));
        auto store = openStore(path);
        QVERIFY(store);
        // A missing file opens as an empty store, not as a failure, so read gives an empty
        // optional.
        QVERIFY(!store->read(QStringLiteral("progress")));
        auto done = store->write(QStringLiteral("progress"), QStringLiteral("{\"done\":[1]}"));
        done.waitForFinished();
        QVERIFY(done.result());
        // The key is stored under the store's prefix with its value as a JSON string, so the inner
        // JSON comes out escaped.
        QCOMPARE(withoutState(path), QByteArray("{\"quorvel.progress\":\"{\\\"done\\\":[1]}\"}"));
        // Only the learner may enter the folders made for the store or read what is in them.
        for (const QString& folder : {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a/b"))})
            QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFile::Permissions());
        // The file itself allows only the owner to read and write it.
        QCOMPARE(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    // Each row pairs file content with whether opening must set the file aside as unreadable, and
    // with what "progress" should read afterwards.
    void openingReadsTheFile_data()
    {
        const QByteArray deep = QByteArray(600, '[') + QByteArray(600, ']');
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<QString>("progress"); // expected value of "progress", "-" for none
        // A top-level array is not set aside even though it yields no values.
        QTest::newRow("array at the top") << QByteArray("[1,2]") << false << QStringLiteral("-");
        QTest::newRow("ours") << QByteArray(R"({"quorvel.progress":"x"})") << false << QStringLiteral("x");
        // Members outside the prefix and non-string values inside it are ignored rather than
        // treated as damage.
        QTest::newRow("other prefix only") << QByteArray(R"({"other.progress":"x"})") << false << QStringLiteral("-");
        QTest::newRow("not a string") << QByteArray(R"({"quorvel.progress":5})") << false << QStringLiteral("-");
        // Deep nesting in a foreign member is carried along; the same depth under the store's own
        // prefix sets the file aside in a later row.
        QTest::newRow("other prefix nested 600 deep") << "{\"other.x\":" + deep + R"(,"quorvel.progress":"x"})" << false << QStringLiteral("x");
        QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("-");
        QTest::newRow("white space only") << QByteArray(" \n") << true << QStringLiteral("-");
        // A page of zero bytes is unreadable and is set aside.
        QTest::newRow("zeros") << QByteArray(4096, '\0') << true << QStringLiteral("-");
        QTest::newRow("truncated") << QByteArray("{\"quorvel.progress\":\"x") << true << QStringLiteral("-");
        QTest::newRow("invalid UTF-8") << QByteArray("{\"quorvel.a\":\"\xff\"}") << true << QStringLiteral("-");
        QTest::newRow("ours nested 600 deep") << "{\"quorvel.x\":" + deep + "}" << true << QStringLiteral("-");
        // The content is valid; the slot removes every permission from the file before opening it.
        QTest::newRow("not readable by the learner") << QByteArray(R"({"quorvel.progress":"x"})") << true << QStringLiteral("-");
    }
    // Opening always gives a store. One that cannot be read is moved into the backups as it was,
    // a fresh store takes its place, and what is stored next is saved and read back.
    void openingReadsTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, setAside);
        QFETCH(QString, progress);
        // The row is recognised by its tag because the data table has no column for it.
        const bool locked = QByteArray(QTest::currentDataTag()) == "not readable by the learner";
        // Permission bits do not stop an effective uid of 0, so this row could not produce an
        // unreadable file.
        if (locked && ::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, content));
        // An empty permission set leaves the file unreadable to anyone but root.
        if (locked)
            QVERIFY(QFile::setPermissions(path, {}));
        auto store = openStore(path);
        QVERIFY(store);
        // Even after a file is set aside, the fresh store is healthy.
        QVERIFY(store->health().ok);
        QCOMPARE(store->read(QStringLiteral("progress")).value_or(QStringLiteral("-")), progress);
        QCOMPARE(store->recovery().has_value(), setAside);
        if (setAside) {
            // Setting aside moves the file, so nothing remains at the store path until the next
            // write.
            QVERIFY(!QFile::exists(path));
            const QString kept = store->recovery()->keptAs;
            QVERIFY(kept.startsWith(store->backupFolder()));
            QVERIFY(kept.endsWith(QStringLiteral("-unreadable.json")));
            // The kept copy is made readable again before its bytes are compared with what was
            // written.
            if (locked)
                QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner));
            QCOMPARE(read(kept), content);
        }
        // A value written and flushed, then read back by a second store, shows that a fresh store
        // replaced the unreadable one and that the expected values survive.
        store->write(QStringLiteral("draft.1.0"), QStringLiteral("after"));
        store->flush();
        // Resetting closes the store so that the next open is not kept out by its lock.
        store.reset();
        auto again = openStore(path);
        // The second open found a readable file, so it offers nothing to recover.
        QVERIFY(!again->recovery());
        QCOMPARE(again->read(QStringLiteral("draft.1.0")).value_or(QString()), QStringLiteral("after"));
        QCOMPARE(again->read(QStringLiteral("progress")).value_or(QStringLiteral("-")), progress);
        // The foreign member nested 600 deep is written back unchanged by the rewrite.
        if (QByteArray(QTest::currentDataTag()) == "other prefix nested 600 deep")
            QVERIFY(read(path).contains("\"other.x\":" + deep600()));
    }

    void theNewestReadableBackupIsOfferedForAnUnreadableFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QString backups = dir.filePath(QStringLiteral("backups/"));
        const QString offered = backups + QStringLiteral("preferences-20261210T100000000Z.json");
        // A member of another prefix, however deep, does not make a backup unreadable.
        QVERIFY(write(offered, "{\"other\":" + deep600() + ",\"quorvel.progress\":\"{\\\"done\\\":[1,2]}\"}"));
        // A newer backup with invalid UTF-8 under the store's prefix is unreadable and is skipped.
        QVERIFY(write(backups + QStringLiteral("preferences-20261211T100000000Z.json"), "{\"quorvel.progress\":\"\xff\"}"));
        // This tagged backup is newer by name and readable, yet the check below requires the older
        // one to be offered.
        QVERIFY(write(backups + QStringLiteral("preferences-20261212T100000000Z-before-update.json"), R"({"other":1})"));
        // A hundred zero bytes make the store file unreadable, which starts recovery.
        QVERIFY(write(path, QByteArray(100, '\0')));
        auto store = openStore(path);
        QVERIFY(store->recovery());
        // The backup offered is the oldest of the three written above, since the two newer ones do
        // not qualify.
        QCOMPARE(store->recovery()->backup, offered);
        // backupWhen matches the time stamp in the file name, not the file's modification time,
        // which would be the moment of the test.
        QCOMPARE(store->recovery()->backupWhen.toUTC(), QDateTime(QDate(2026, 12, 10), QTime(10, 0), Qt::UTC));

        // With nothing readable there is nothing to offer.
        QVERIFY(QFile::remove(offered));
        // The first store is closed before the file is rewritten, so the second open is not
        // refused by its lock.
        store.reset();
        // An empty file is unreadable too, so recovery runs again; with no readable backup left,
        // the backup path is empty.
        QVERIFY(write(path, ""));
        auto fresh = openStore(path);
        QVERIFY(fresh->recovery());
        QCOMPARE(fresh->recovery()->backup, QString());
    }

    void otherMembersAreKeptInFirstStoredOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // Two foreign members surround one of the store's own, so their positions show whether
        // order is kept.
        QVERIFY(write(path, R"({"other.x":[1,{"a":2}],"quorvel.draft.1.0":"old","zz":null})"));
        auto store = openStore(path);
        QVERIFY(store);
        // "progress" is new, so it goes after every existing member, while draft.1.0 keeps its
        // place.
        store->write(QStringLiteral("progress"), QStringLiteral("p"));
        store->write(QStringLiteral("draft.1.0"), QStringLiteral("new \"quoted\"\nline"));
        store->flush();
        // Quotes and the newline in the value appear escaped, and the foreign members are left in
        // place unchanged.
        QCOMPARE(withoutState(path),
                 QByteArray("{\"other.x\":[1,{\"a\":2}],\"quorvel.draft.1.0\":\"new \\\"quoted\\\"\\nline\",\"zz\":null,\"quorvel.progress\":\"p\"}"));
        // The escaped value reads back as it was written.
        auto again = openStore(path);
        QCOMPARE(again->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("new \"quoted\"\nline"));
    }

    void valuesAreEscapedAsTheJsonWriterDoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // The value mixes characters that JSON must escape with characters it may write as they
        // are, including multi-byte ones.
        const QString value = QString::fromUtf8("q\" b\\ \b\f\n\r\t \x01\x1f\x7f \xc3\xa9 \xf0\x9f\x98\x80 </script> \xe4\xb8\xad\xc2\xa0\xe2\x80\xa9 and a longer run of plain text");
        auto store = openStore(path);
        store->write(QStringLiteral("draft.3.1"), value);
        store->flush();
        // The expected bytes come from the Json type's own dump, so the store's output must match
        // its escaping byte for byte.
        const quorvel::Json expected = {{"quorvel.draft.3.1", value.toStdString()}};
        QCOMPARE(withoutState(path), QByteArray::fromStdString(expected.dump()));
        // Reopening gives back the exact value.
        QCOMPARE(openStore(path)->read(QStringLiteral("draft.3.1")).value(), value);
    }

    // A long draft changed key by key, anywhere in it, then another key between: each value is
    // stored as written, and reads back so after reopening.
    void aDraftTypedKeyByKeyReadsBackAsTyped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto store = openStore(path);
        QString draft;
        // A draft of 120 lines containing multi-byte text.
        for (int i = 0; i < 120; ++i)
            draft += QString::fromUtf8("  expect(\"caf\xc3\xa9 \xf0\x9f\x98\x80\").toBe(1);\n");
        // The last two pieces are the two halves of a surrogate pair inserted on their own, so the
        // draft can hold lone halves.
        const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("\"\\"),
                                  QString::fromUtf8("\xe4\xb8\xad"), QString(QChar(0xD83D)), QString(QChar(0xDE00))};
        // A fixed seed gives the same sequence of edits on every run.
        QRandomGenerator random(7);
        for (int key = 0; key < 300; ++key) {
            // Positions run from 0 to the length inclusive, so edits can also land at the end.
            const int at = int(random.bounded(draft.size() + 1));
            // Every fourth key deletes; QString::remove stops at the end, so a deletion near the
            // end removes fewer than three characters.
            if (key % 4 == 3)
                draft.remove(at, 3);
            else
                draft.insert(at, pieces[random.bounded(int(std::size(pieces)))]);
            store->write(QStringLiteral("draft.1.0"), draft);
            // Every 50th key also writes a second draft between edits of the first; at key 0 that
            // value is empty, since left(0) gives an empty string.
            if (key % 50 == 0)
                store->write(QStringLiteral("draft.2.0"), draft.left(key));
            // A read right after a write must already give the new value, without waiting on the
            // future.
            QCOMPARE(store->read(QStringLiteral("draft.1.0")).value(), draft);
        }
        store->flush();
        store.reset();
        // A lone half of a pair is stored as '?', as the toolkit encodes it.
        const QString expected = QString::fromUtf8(draft.toUtf8());
        QCOMPARE(openStore(path)->read(QStringLiteral("draft.1.0")).value(), expected);
    }

    void everyWriteCompletesAndTheLastFileHoldsEverything()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto store = openStore(path);
        QList<QFuture<bool>> results;
        // 300 writes over 7 keys: keys 0 to 5 get 43 writes each, and key 6 gets 42.
        for (int i = 0; i < 300; ++i)
            results << store->write(QStringLiteral("draft.%1.0").arg(i % 7), QString::number(i));
        // Every future must report success, not only the last one.
        for (auto& r : results) {
            r.waitForFinished();
            QVERIFY(r.result());
        }
        // Once every future has finished, the file already holds the last values without a flush.
        const auto object = quorvel::prefsfile::read(read(path).toStdString());
        QVERIFY(object.has_value());
        for (int k = 0; k < 7; ++k) {
            // This is the last i below 300 with i % 7 == k; for k = 3, 299 - (296 % 7) = 299 - 2 =
            // 297, and 297 % 7 is 3.
            const int last = 299 - ((299 - k) % 7);
            QCOMPARE(QString::fromStdString((*object)["quorvel.draft." + std::to_string(k) + ".0"].get<std::string>()),
                     QString::number(last));
        }
    }

    void aFailedWriteReportsFailureAndKeepsMemory()
    {
        QTemporaryDir dir;
        // A regular file sits where the store's folder would have to be.
        QVERIFY(write(dir.filePath(QStringLiteral("blocker")), "file, not a folder"));
        // The store's folder would have to be created inside a regular file: this fails even for root.
        auto store = openStore(dir.filePath(QStringLiteral("blocker/sub/preferences.json")));
        // Opening still gives a store; the failure only shows at the first write.
        QVERIFY(store);
        auto done = store->write(QStringLiteral("progress"), QStringLiteral("kept"));
        done.waitForFinished();
        // The disk write fails, yet the value stays in memory for reads and for later attempts.
        QVERIFY(!done.result());
        QCOMPARE(store->read(QStringLiteral("progress")).value(), QStringLiteral("kept"));
        // The health reason names the cause in words a learner can follow.
        QCOMPARE(store->health().reason, QStringLiteral("its folder is missing or is not a folder"));
    }

    void aFolderThatGoesAwayIsReportedRetriedAndNothingIsLost()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("store"));
        const QString path = folder + QStringLiteral("/preferences.json");
        auto store = openStore(path);
        QVERIFY(store->health().ok);
        // The mutex guards the list because the listener may run on a thread other than the
        // test's.
        QList<PrefStore::Health> reports;
        std::mutex m;
        store->setHealthListener([&](const PrefStore::Health& h) {
            std::lock_guard lock(m);
            reports << h;
        });

        // The folder is replaced by a regular file of the same name, so the next write cannot
        // recreate it.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(write(folder, "a file where the folder was"));
        auto done = store->write(QStringLiteral("draft.1.0"), QStringLiteral("typed while saving failed"));
        done.waitForFinished();
        QVERIFY(!done.result());
        QString reason;
        // Health is polled rather than read once, so the report can arrive after the future has
        // finished.
        QVERIFY(waitForHealth(*store, false, &reason));
        QCOMPARE(reason, QStringLiteral("its folder is missing or is not a folder"));
        QCOMPARE(store->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("typed while saving failed"));

        // With the file gone, retryNow can create the folder again and write the value kept in
        // memory.
        QVERIFY(QFile::remove(folder));
        store->retryNow();
        QVERIFY(waitForHealth(*store, true));
        const auto object = quorvel::prefsfile::read(read(path).toStdString());
        QVERIFY(object);
        QCOMPARE(object->value("quorvel.draft.1.0", ""), "typed while saving failed");
        std::lock_guard lock(m);
        // At least one failure followed by a recovery; other reports in between are allowed.
        QVERIFY(reports.size() >= 2);
        QVERIFY(!reports.front().ok);
        QVERIFY(reports.back().ok);
    }

    void aFileSizeLimitIsReportedAndRetried()
    {
#ifdef Q_OS_UNIX
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto store = openStore(path);
        rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit tight = old;
        // 300 bytes are too few for the 1000-character draft, so the rewrite cannot fit.
        tight.rlim_cur = 300;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        auto done = store->write(QStringLiteral("draft.1.0"), QString(1000, QLatin1Char('x')));
        done.waitForFinished();
        // The limit is restored before any check that could return early, so later slots do not
        // run under it.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!done.result());
        QCOMPARE(store->health().reason, QStringLiteral("the file has grown larger than this system allows"));

        // The retry writes the full value once the limit is lifted.
        store->retryNow();
        QVERIFY(waitForHealth(*store, true));
        const auto object = quorvel::prefsfile::read(read(path).toStdString());
        QCOMPARE(object->value("quorvel.draft.1.0", ""), std::string(1000, 'x'));
#else
        QSKIP("file size limits are a POSIX facility");
#endif
    }

    void journalsOfAnotherStateOfTheStoreAreSetAsideNotReplayed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // A newer file copied back from elsewhere, and the journal a killed run left over the old one.
        QVERIFY(write(path, R"({"$store":{"id":"newer","journal":7},"quorvel.progress":"8 days"})"));
        QVERIFY(write(path + QStringLiteral(".journal.3"), "{\"store\":\"older\"}\n[\"quorvel.progress\",\"3 days\"]\n"));
        // This file's own chain: 8 continues it; 10 follows a gap, so it continues some other state.
        QVERIFY(write(path + QStringLiteral(".journal.8"), "{\"store\":\"newer\"}\n[\"quorvel.draft.1.0\",\"typed\"]\n"));
        // Journal 10 leaves a gap after 8, so opening does not replay it.
        QVERIFY(write(path + QStringLiteral(".journal.10"), "{\"store\":\"newer\"}\n[\"quorvel.draft.1.0\",\"not this\"]\n"));

        // Opening replays journal 8, whose header matches the file's id and whose number follows
        // the file's 7, and sets aside 3 and 10.
        auto store = openStore(path);
        QCOMPARE(store->read(QStringLiteral("progress")).value(), QStringLiteral("8 days"));
        QCOMPARE(store->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("typed"));
        const QDir folder(dir.path());
        // Journals that are set aside are renamed with a suffix, not deleted.
        QCOMPARE(folder.entryList({QStringLiteral("preferences.json.journal.3.set-aside-*")}).size(), 1);
        QCOMPARE(folder.entryList({QStringLiteral("preferences.json.journal.10.set-aside-*")}).size(), 1);

        // The change is journaled right after the file's chain (8), as journal 9, so that after a
        // kill before the next rewrite it would be replayed: one past the set-aside journal 10
        // would follow a gap and be set aside too. The rewrite then covers journals up to 9.
        store->write(QStringLiteral("progress"), QStringLiteral("9 days"));
        // The flush makes the rewrite happen, so the "$store" member checked next reflects it.
        store->flush();
        const auto written = quorvel::prefsfile::read(read(path).toStdString());
        QVERIFY(written && written->contains("$store"));
        // The file now records journal 9 as the last one it covers.
        QCOMPARE(QByteArray::fromStdString(written->at("$store").dump()), QByteArray(R"({"id":"newer","journal":9})"));
        // The two set-aside journals stay on disk after the rewrite.
        QCOMPARE(folder.entryList({QStringLiteral("preferences.json.journal.*.set-aside-*")}).size(), 2);
        store.reset();
        auto again = openStore(path);
        QCOMPARE(again->read(QStringLiteral("progress")).value(), QStringLiteral("9 days"));
        // The value from the replayed journal 8 survives the rewrite and the reopen.
        QCOMPARE(again->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("typed"));
    }

    void aStoreFromBeforeJournalsWereTiedOpensWithItsJournal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, R"({"quorvel.progress":"old","other":[1]})"));
        // A journal with no header line naming a store id is still replayed over the file.
        QVERIFY(write(path + QStringLiteral(".journal.2"), "[\"quorvel.progress\",\"newer\"]\n[\"quorvel.draft.1.0\",\"d\"]\n"));
        auto store = openStore(path);
        // The journal's value overrides the one in the file.
        QCOMPARE(store->read(QStringLiteral("progress")).value(), QStringLiteral("newer"));
        QCOMPARE(read(path), QByteArray(R"({"quorvel.progress":"old","other":[1]})")); // opening never writes
        // The first rewrite folds the old journal in and ties the file to the journals after it.
        store->write(QStringLiteral("draft.2.0"), QStringLiteral("e"));
        store->flush();
        // Once its lines are in the file, the folded journal is removed.
        QVERIFY(!QFile::exists(path + QStringLiteral(".journal.2")));
        // Existing members keep their order, values from the journal that are new come next, and
        // the freshly written one comes last.
        QCOMPARE(withoutState(path), QByteArray(R"({"quorvel.progress":"newer","other":[1],"quorvel.draft.1.0":"d","quorvel.draft.2.0":"e"})"));
        QVERIFY(read(path).contains("\"$store\":{\"id\":"));
    }

    void aSecondStoreOnOneFileWaitsAndThenBringsItsChangesAlong()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto first = openStore(path);
        first->write(QStringLiteral("draft.1.0"), QStringLiteral("first"));
        first->flush();

        auto second = openStore(path);
        QVERIFY(second);
        // The second store opens with the first's values in memory but reports the lock as its
        // reason.
        QCOMPARE(second->health().reason, QStringLiteral("another copy of Quorvel Path is using it"));
        QCOMPARE(second->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("first"));
        // Writes on the locked store fail and leave the file untouched, yet stay in memory, as the
        // third store's read shows.
        auto refused = second->write(QStringLiteral("draft.2.0"), QStringLiteral("second"));
        refused.waitForFinished();
        QVERIFY(!refused.result());
        QVERIFY(!read(path).contains("second"));

        // This write is not flushed; the third store still reads it back after the first store
        // closes.
        first->write(QStringLiteral("draft.3.0"), QStringLiteral("first again"));
        first.reset(); // the first copy ends and lets go of the store
        // retryNow lets the second store take over the lock and write what it holds.
        second->retryNow();
        QVERIFY(waitForHealth(*second, true));
        second.reset();

        // The third store sees the values of both earlier stores.
        auto third = openStore(path);
        QCOMPARE(third->health().ok, true);
        QCOMPARE(third->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("first"));
        QCOMPARE(third->read(QStringLiteral("draft.2.0")).value(), QStringLiteral("second"));
        QCOMPARE(third->read(QStringLiteral("draft.3.0")).value(), QStringLiteral("first again"));
    }


    void aLockFileThatNamesNobodyIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("lock");
        // An empty lock file and one of zeros name no holder.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeros") << QByteArray(64, '\0');
        // This lock names this host with a process id that is not running, so no live holder owns
        // it.
        QTest::newRow("a process that is gone") << QByteArray("999999999\nquorvel_path\n") + QSysInfo::machineHostName().toUtf8() + "\n";
    }
    void aLockFileThatNamesNobodyIsTakenOver()
    {
        QFETCH(QByteArray, lock);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path + QStringLiteral(".lock"), lock));
        auto store = openStore(path);
        // An empty reason means the stale lock was taken over at open.
        QCOMPARE(store->health().reason, QString());
        auto done = store->write(QStringLiteral("progress"), QStringLiteral("saved"));
        done.waitForFinished();
        QVERIFY(done.result());
        // A live holder's lock still keeps a second store out.
        QCOMPARE(openStore(path)->health().reason, QStringLiteral("another copy of Quorvel Path is using it"));
    }

    // At a take-over, what the other process changed meanwhile is not written over blindly: the
    // merge rule combines a value both changed, this process's other values win, and what the
    // other process left is kept as a backup.
    void aTakeOverMergesWhatTheOtherCopyChangedMeanwhile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // Three shared starting values, so both stores change the same base.
        QVERIFY(write(path, R"({"quorvel.progress":"1","quorvel.draft.1.0":"base","quorvel.draft.2.0":"base"})"));
        auto first = openStore(path);
        // The rule combines only "progress", this store's value first; for any other key it
        // returns nullopt.
        const auto rule = [](const QString& key, const QString& mine, const QString& theirs) -> std::optional<QString> {
            if (key != QStringLiteral("progress"))
                return std::nullopt;
            return mine + QLatin1Char('+') + theirs;
        };
        // Opened with the merge rule while the first store holds the lock, so it starts unhealthy.
        auto future = PrefStore::open(path, rule);
        future.waitForFinished();
        auto second = future.result();
        QVERIFY(!second->health().ok);
        std::atomic<int> adopted = 0;
        // The counter is atomic because the listener may run on another thread.
        second->setDiskValuesListener([&] { ++adopted; });

        first->write(QStringLiteral("progress"), QStringLiteral("1,2"));
        first->write(QStringLiteral("draft.1.0"), QStringLiteral("first"));
        first->write(QStringLiteral("draft.3.0"), QStringLiteral("only first"));
        second->write(QStringLiteral("progress"), QStringLiteral("1,3"));
        second->write(QStringLiteral("draft.1.0"), QStringLiteral("second"));
        second->write(QStringLiteral("draft.2.0"), QStringLiteral("only second"));
        // Closing the first store releases the lock that the second takes on its retry.
        first.reset();
        second->retryNow();
        QVERIFY(waitForHealth(*second, true));
        // Exactly one notice that disk values can be adopted; QTRY waits, since it may come after
        // health turns ok.
        QTRY_COMPARE(adopted.load(), 1);
        QVERIFY(second->adoptDiskValues());
        // The result is mine + '+' + theirs: the second's "1,3", then the first's "1,2".
        QCOMPARE(second->read(QStringLiteral("progress")).value(), QStringLiteral("1,3+1,2"));
        // Both stores changed draft.1.0 and the rule returns nullopt for it, so this store's value
        // wins.
        QCOMPARE(second->read(QStringLiteral("draft.1.0")).value(), QStringLiteral("second"));
        QCOMPARE(second->read(QStringLiteral("draft.2.0")).value(), QStringLiteral("only second"));
        // A key changed only by the other store is taken from disk.
        QCOMPARE(second->read(QStringLiteral("draft.3.0")).value(), QStringLiteral("only first"));
        second->flush();
        QVERIFY(read(path).contains(R"("quorvel.draft.3.0":"only first")"));
        QVERIFY(read(path).contains(R"("quorvel.progress":"1,3+1,2")"));
        // What the other store left is kept as exactly one backup tagged other-copy.
        const QStringList kept = QDir(second->backupFolder()).entryList({QStringLiteral("*-other-copy.json")});
        QCOMPARE(kept.size(), 1);
        // That backup holds the first store's draft, which the merge replaced.
        QVERIFY(read(second->backupFolder() + QLatin1Char('/') + kept.front()).contains(R"("quorvel.draft.1.0":"first")"));
    }

    void onlyJournalNamesTheStoreWritesAreRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, R"({"quorvel.a":"file"})"));
        // A leading zero and a plus sign do not match the journal names the store writes, so these
        // files are never read.
        QVERIFY(write(path + QStringLiteral(".journal.04"), "[\"quorvel.a\",\"not a journal\"]\n"));
        QVERIFY(write(path + QStringLiteral(".journal.+1"), "[\"quorvel.a\",\"not one either\"]\n"));
        auto store = openStore(path);
        // The file's value stands because neither file was replayed.
        QCOMPARE(store->read(QStringLiteral("a")).value(), QStringLiteral("file"));
    }

#ifdef Q_OS_UNIX
    // A full disk while the learner goes on: the journals that could not be written are gone, and
    // a change journaled once there is room again continues the file's chain.
    void aFullDiskLeavesNoEmptyJournals()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto store = openStore(path);
        // A first flushed write gives the file a chain for later journals to continue.
        store->write(QStringLiteral("a"), QStringLiteral("0"));
        store->flush();
        // A limit of zero bytes makes every journal and file write fail.
        FileSizeLimit full(0);
        // None of these sixty writes can reach disk.
        for (int i = 1; i <= 60; ++i)
            store->write(QStringLiteral("a"), QString::number(i));
        full.lift();
        // No journal file is left behind, empty or not.
        const QStringList journals = QDir(dir.path()).entryList({QStringLiteral("preferences.json.journal.*")});
        QVERIFY2(journals.isEmpty(), qPrintable(journals.join(QLatin1Char(' '))));
        // Written after the limit is lifted; no flush follows, so only a journal can hold it when
        // the reader opens.
        store->write(QStringLiteral("b"), QStringLiteral("after"));
        // What a start after a kill at this moment reads:
        auto reader = openStore(path);
        // A fresh open reading "after" shows the new journal follows the file's chain; a gap would
        // have made it set aside.
        QCOMPARE(reader->read(QStringLiteral("b")).value_or(QString()), QStringLiteral("after"));
        // Nothing was set aside along the way.
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*set-aside*")}).isEmpty());
    }

    // Replacing every value (a restore, an import) cut off after k journal lines: opening again
    // gives the old values or the new, never a mix.
    void aReplacementCutOffHalfWayGivesOldOrNew_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("cut after 1 line") << 1;
        QTest::newRow("cut after 3 lines") << 3;
        QTest::newRow("cut after 5 lines") << 5;
        // -1 means no limit: the replacement is written in full.
        QTest::newRow("all written") << -1;
    }
    void aReplacementCutOffHalfWayGivesOldOrNew()
    {
        QFETCH(int, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto store = openStore(path);
        PrefStore::Values before, after;
        // Six values of 1000 characters each, so every journal line is large and the cut position
        // is predictable.
        for (int k = 0; k < 6; ++k) {
            before.emplace_back(QStringLiteral("k%1").arg(k), QString(1000, QLatin1Char('o')));
            after.emplace_back(QStringLiteral("k%1").arg(k), QString(1000, QLatin1Char('n')));
        }
        store->replaceAll(before);
        store->flush();
        constexpr int kHeader = 44, kLine = 1016; // {"store":"<32 digits>"}\n and ["quorvel.kN","<1000>"]\n
        {
            // The limit is the header plus k lines plus 10 bytes, so the cut falls inside line
            // k+1; for k = 3 that is 44 + 3 * 1016 + 10 = 3112 bytes.
            FileSizeLimit cut(lines < 0 ? RLIM_INFINITY : rlim_t(kHeader + lines * kLine + 10));
            store->replaceAll(after);
            // With nothing cut, let the writer finish its rewrite first: a reader opening while the
            // writer swaps the file and drops the journals it covers may see the file it replaced.
            if (lines < 0)
                store->flush();
            // The reader opens while the limit still holds, as a start after a kill at this moment
            // would.
            const PrefStore::Values reopened = openStore(path)->values();
            cut.lift();
            // A partial journal must be dropped entirely: a mix of old and new values fails.
            QVERIFY2(reopened == before || reopened == after, "a mix of old and new values");
            if (lines < 0)
                QCOMPARE(reopened, after);
        }
        store->retryNow(); // what could not be written is written once there is room
        QVERIFY(waitForHealth(*store, true));
        store->flush();
        // After the retry and flush, a fresh open holds only the new values.
        QCOMPARE(openStore(path)->values(), after);
    }

    void aFullDiskAtStartIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // The limit is set before opening, so the store meets it from the start.
        FileSizeLimit full(0);
        auto store = openStore(path);
        // Health was already set during open, so lifting the limit first does not change the
        // reason checked below.
        full.lift();
        QCOMPARE(store->health().reason, QStringLiteral("the file has grown larger than this system allows"));
    }
#endif

    void replacingEverythingRemovesWhatTheNewValuesLack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, R"({"other":1,"quorvel.draft.1.0":"a","quorvel.progress":"p"})"));
        auto store = openStore(path);
        // Only these two values remain: draft.1.0 is removed, and "other" stays because it is
        // outside the store's prefix.
        store->replaceAll({{QStringLiteral("progress"), QStringLiteral("q")}, {QStringLiteral("draft.2.0"), QStringLiteral("b")}});
        QVERIFY(!store->read(QStringLiteral("draft.1.0")));
        const PrefStore::Values expected = {{QStringLiteral("progress"), QStringLiteral("q")}, {QStringLiteral("draft.2.0"), QStringLiteral("b")}};
        QCOMPARE(store->values(), expected);
        // A reader of the file and its journals sees the same, whether or not the rewrite is done.
        QCOMPARE(openStore(path)->values(), expected);
        store->flush();
        // "progress" keeps its place, the removed draft is gone, and the new draft is added at the
        // end.
        QCOMPARE(withoutState(path), QByteArray(R"({"other":1,"quorvel.progress":"q","quorvel.draft.2.0":"b"})"));
    }

    void backupsAreMadeOncePerDayOnDemandAndKeptToFourteen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const QByteArray original = R"({"quorvel.progress":"yesterday"})";
        QVERIFY(write(path, original));
        auto store = openStore(path);
        const QDir backups(store->backupFolder());
        // Names are sorted, so the last one is the newest.
        auto names = [&] { return backups.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name); };
        // Opening alone makes no backup.
        QCOMPARE(names().size(), 0);
        // The day's first rewrite keeps the file as it was; later ones add nothing.
        store->write(QStringLiteral("progress"), QStringLiteral("today"));
        store->flush();
        // The day's first rewrite keeps the original bytes as a backup.
        QCOMPARE(names().size(), 1);
        QCOMPARE(read(backups.filePath(names().front())), original);
        store->write(QStringLiteral("progress"), QStringLiteral("today, later"));
        store->flush();
        QCOMPARE(names().size(), 1);

        // A backup of an unchanged store is the one made just before.
        const QString a = store->backupNow(QStringLiteral("before-update"));
        QVERIFY(!a.isEmpty());
        bool made = true;
        // An unchanged store returns the path of the previous backup and sets made to false.
        QCOMPARE(store->backupNow(QStringLiteral("before-update"), &made), a);
        QVERIFY(!made);
        QVERIFY(read(a).contains("today, later"));

        // Each iteration changes the store, so each backupNow makes a new file; twenty backups
        // exceed the number kept.
        for (int i = 0; i < 20; ++i) {
            store->write(QStringLiteral("draft.1.0"), QString::number(i));
            QVERIFY(!store->backupNow(QStringLiteral("before-update")).isEmpty());
        }
        const QStringList kept = names();
        // Older backups are pruned down to kBackupsKept.
        QCOMPARE(kept.size(), quorvel::store::kBackupsKept);
        // The newest by name holds the last value written in the loop.
        QVERIFY(read(backups.filePath(kept.back())).contains(R"("quorvel.draft.1.0":"19")"));
        const auto parsed = quorvel::store::parseBackupName(kept.back());
        QVERIFY(parsed);
        QCOMPARE(parsed->tag, QStringLiteral("before-update"));
        // The time parsed from the name is within an hour of now.
        QVERIFY(qAbs(parsed->when.secsTo(QDateTime::currentDateTime())) < 3600);
    }

    void folderNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << QStringLiteral("com.dornsey") << QStringLiteral("com.dornsey");
        QTest::newRow("reserved characters") << QStringLiteral("a<b>c:d\"e/f\\g|h?i*j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
        // Trailing dots and spaces are stripped; the next row strips a name down to nothing.
        QTest::newRow("trailing dots and spaces") << QStringLiteral("name. .  ") << QStringLiteral("name");
        QTest::newRow("only dots") << QStringLiteral("...") << QString();
        // Long names are cut to 255 characters.
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    }
    void folderNamesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(PrefStore::cleanFolderName(name), clean);
    }
};

// A QCoreApplication with no GUI gives qWaitFor and the QTRY checks an event loop to run.
QTEST_GUILESS_MAIN(TestPrefStore)
#include "tst_prefstore.moc"
