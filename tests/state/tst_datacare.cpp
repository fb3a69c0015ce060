/*
 * Tests the moving of a learner's stored work in and out: an export read back by an import,
 * refusal of bad import files, the start folder of the file dialogs, and the listing, summarising
 * and restoring of backups. Each test writes a store file into a temporary folder, builds an
 * AppState over it with loaded(), and attaches a DataCare to it. DataCare's operations answer
 * later through a signal carrying (ok, message), which outcome() waits for. An import is two calls
 * in order: checkImport reads and summarises the file, then confirmImport applies it. The backup
 * model is read only after backupsListed has fired.
 */
#include "core/prefsfile.h"
#include "state/appstate.h"
#include "state/learnerdata.h"
#include "state/datacare.h"
#include "store/prefstore.h"

#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using quorvel::AppState;
using quorvel::DataCare;
using quorvel::PrefStore;

namespace {

// Every state here loads this same course, so the tests differ only in their store files.
const QString kCourse = QStringLiteral(QP_TEST_DATA "/course10.json");



// The spy is attached before load() is called so the finish signal cannot slip past it. On a
// timeout, qFatal ends the whole run, because QVERIFY cannot be used in a function that returns a
// value.
std::unique_ptr<AppState> loaded(const QString& storePath)
{
    auto state = std::make_unique<AppState>();
    state->setCoursePath(kCourse);
    state->setStorePath(storePath);
    QSignalSpy finished(state.get(), &AppState::loadFinished);
    state->load();
    if (!finished.wait(5000))
        qFatal("load did not finish");
    return state;
}

// Waits for `signal` and gives its (ok, message).
template <typename Signal>
std::pair<bool, QString> outcome(DataCare& care, Signal signal)
{
    // Only the first emission is read: argument 0 is the verdict and argument 1 the message. A
    // timeout becomes a failure whose message says no outcome came.
    QSignalSpy spy(&care, signal);
    if (!spy.wait(5000))
        return {false, QStringLiteral("no outcome")};
    return {spy.front().at(0).toBool(), spy.front().at(1).toString()};
}

// A learner's store with work in it.
QByteArray aLearnersStore()
{
    // The progress is a JSON text stored as a string value. It gives 3 days done (1, 2 and 4) and
    // 2 tasks solved, which the summaries below count.
    quorvel::Json j = quorvel::Json::object();
    j["quorvel.progress"] = R"({"done":[1,2,4],"best":{"1":5,"2":3},"tasks":["1.0","2.1"]})";
    // The first draft is 4 lines once split at each newline. It also holds a tab, a non-breaking
    // space, quotes, a backslash and a control byte, so an exact round trip is really tested. The
    // empty draft 2.1 is not counted as a draft in the summaries.
    j["quorvel.draft.1.0"] = "test('a', async ({ page }) => {\n\tawait page.goto('/');\n});\n\xC2\xA0\"quoted\" \\ \x01";
    j["quorvel.draft.2.1"] = "";
    j["someone.else"] = 7;
    return QByteArray::fromStdString(j.dump());
}

} // namespace

class TestDataCare : public QObject {
    Q_OBJECT
private slots:
    // Values from store a are exported, then imported over store b. The import must replace b's
    // values outright, not merge with them.
    void exportThenImportCarriesEveryStoredValueExactly()
    {
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath(QStringLiteral("a.json")), aLearnersStore()));
        auto from = loaded(dir.filePath(QStringLiteral("a.json")));
        DataCare exporter;
        exporter.setAppState(from.get());
        const QUrl file = QUrl::fromLocalFile(dir.filePath(QStringLiteral("my progress.json")));
        exporter.exportTo(file);
        const auto exported = outcome(exporter, &DataCare::exported);
        QVERIFY2(exported.first, qPrintable(exported.second));

        // Store b has its own day 9 and a draft "mine". Neither is in the export, so both must be
        // gone after the import and survive only in the backup.
        QVERIFY(write(dir.filePath(QStringLiteral("b.json")), "{\"quorvel.progress\":\"{\\\"done\\\":[9]}\",\"quorvel.draft.9.0\":\"mine\"}"));
        auto to = loaded(dir.filePath(QStringLiteral("b.json")));
        DataCare importer;
        importer.setAppState(to.get());
        QSignalSpy revisions(to.get(), &AppState::storeRevisionChanged);
        // checkImport only reads the file and describes it; nothing in the store changes until
        // confirmImport.
        importer.checkImport(file);
        const auto checked = outcome(importer, &DataCare::importChecked);
        QVERIFY2(checked.first, qPrintable(checked.second));
        QCOMPARE(checked.second, QStringLiteral("3 days done, 2 tasks solved, 1 draft (4 lines)"));
        importer.confirmImport();
        const auto imported = outcome(importer, &DataCare::imported);
        QVERIFY2(imported.first, qPrintable(imported.second));

        QCOMPARE(to->data()->store().values(), from->data()->store().values());
        QCOMPARE(to->progress().doneCount(), 3);
        // However many values the import replaces, listeners see a single revision.
        QCOMPARE(revisions.size(), 1);
        // What was replaced is a backup, and the other prefix's members stay where they were.
        to->data()->store().flush();
        const QDir backups(to->data()->store().backupFolder());
        const QStringList before = backups.entryList({QStringLiteral("*-before-import.json")});
        QCOMPARE(before.size(), 1);
        QVERIFY(read(backups.filePath(before.front())).contains("mine"));
        QVERIFY(!read(dir.filePath(QStringLiteral("b.json"))).contains("mine"));
    }

    // A new account may have no documents folder: the dialogs open in a folder that exists, none
    // is made, and the export lands where it was asked to, named with its folder.
    void exportWithoutADocumentsFolder()
    {
        QTemporaryDir home;
        // HOME and XDG_CONFIG_HOME point into an empty temporary folder. The scope guard puts them
        // back even when a QVERIFY returns early.
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        const auto restoreEnv = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        QVERIFY(write(home.filePath(QStringLiteral("store.json")), aLearnersStore()));
        auto state = loaded(home.filePath(QStringLiteral("store.json")));
        DataCare care;
        care.setAppState(state.get());
        // With no Documents folder, the dialogs start in the home folder itself, and the next
        // check shows that none was created.
        QCOMPARE(care.startFolder(), QUrl::fromLocalFile(home.path()));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Documents"))));

        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("chosen")));
        care.exportTo(QUrl::fromLocalFile(home.filePath(QStringLiteral("chosen/out.json"))));
        const auto exported = outcome(care, &DataCare::exported);
        QVERIFY2(exported.first, qPrintable(exported.second));
        // The message names the file and its folder, with the platform's own separators.
        QCOMPARE(exported.second, QStringLiteral("Progress exported to out.json in %1.")
                                      .arg(QDir::toNativeSeparators(home.filePath(QStringLiteral("chosen")))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("chosen/out.json"))));
        // After an export, the dialogs start in the folder that was last exported to.
        QCOMPARE(care.startFolder(), QUrl::fromLocalFile(home.filePath(QStringLiteral("chosen"))));
    }

    void aBadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // A valid export; each row below breaks it in exactly one way.
        const QByteArray good = "{\"format\":\"quorvel-path-progress\",\"formatVersion\":1,\"program\":\"1\",\"exported\":\"x\","
                                 "\"values\":{\"progress\":\"{\\\"done\\\":[1]}\"}}";
        // Cutting the last 10 bytes leaves JSON text that does not end.
        QTest::newRow("truncated") << good.left(good.size() - 10) << QStringLiteral("The file is not a progress export: it is not complete JSON text.");
        // This is valid JSON, but it is a store file rather than an export, so it fails the format
        // check.
        QTest::newRow("a store file") << QByteArray(R"({"quorvel.progress":"{}"})") << QStringLiteral("The file is not a progress export of Quorvel Path.");
        // The progress string parses, but a done list of booleans cannot be read as progress.
        QTest::newRow("unreadable progress") << QByteArray(good).replace("[1]", "[true]") << QStringLiteral("The file is damaged: its progress cannot be read.");
        // Padding the exported field with 17 MiB pushes the file past the 16 MB limit.
        QTest::newRow("too large") << QByteArray(good).replace("\"x\"", "\"" + QByteArray(17 * 1024 * 1024, 'x') + "\"")
                                   << QStringLiteral("The file is larger than 16 MB, far more than a progress export holds.");
    }
    void aBadFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString storePath = dir.filePath(QStringLiteral("store.json"));
        QVERIFY(write(storePath, aLearnersStore()));
        auto state = loaded(storePath);
        const PrefStore::Values before = state->data()->store().values();
        QVERIFY(write(dir.filePath(QStringLiteral("import.json")), content));
        DataCare care;
        care.setAppState(state.get());
        care.checkImport(QUrl::fromLocalFile(dir.filePath(QStringLiteral("import.json"))));
        const auto checked = outcome(care, &DataCare::importChecked);
        QVERIFY(!checked.first);
        QCOMPARE(checked.second, error);
        // Nothing is pending: the refusal comes at once.
        QSignalSpy imported(&care, &DataCare::imported);
        // A failed check leaves nothing pending, so confirmImport emits imported(false) before
        // returning, and the count is read without waiting.
        care.confirmImport();
        QCOMPARE(imported.size(), 1);
        QVERIFY(!imported.front().front().toBool());
        QCOMPARE(state->data()->store().values(), before);
    }

    void backupsAreListedWithWhatTheyHoldAndRestored()
    {
        QTemporaryDir dir;
        const QString storePath = dir.filePath(QStringLiteral("store.json"));
        QVERIFY(write(storePath, aLearnersStore()));
        auto state = loaded(storePath); // opening keeps today's backup of the file as it was
        // After this, the store holds 4 days done (1, 2, 4, 7) and 2 drafts of 4 + 1 = 5 lines,
        // while the backup keeps the opening state.
        state->toggleDone(7);
        state->saveDraft(5, 0, QStringLiteral("new"));
        state->data()->store().flush();

        DataCare care;
        care.setAppState(state.get());
        // The tester checks the model's consistency through every reset and insertion, and fails
        // the test through QtTest.
        QAbstractItemModelTester tester(care.backups(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy listed(&care, &DataCare::backupsListed);
        care.listBackups();
        QVERIFY(listed.wait(5000));
        QCOMPARE(care.backups()->rowCount(), 1);
        const QModelIndex first = care.backups()->index(0);
        QCOMPARE(first.data(quorvel::BackupListModel::SummaryRole).toString(),
                 QStringLiteral("3 days done, 2 tasks solved, 1 draft (4 lines)"));

        // Restoring the only backup brings back 3 days done and drops the draft of day 5.
        care.restore(first.data(quorvel::BackupListModel::PathRole).toString());
        const auto restored = outcome(care, &DataCare::restored);
        QVERIFY2(restored.first, qPrintable(restored.second));
        QCOMPARE(state->progress().doneCount(), 3);
        QVERIFY(!state->data()->store().read(QStringLiteral("draft.5.0")));
        // The state restored over is now the newest backup.
        QVERIFY(listed.wait(5000));
        QCOMPARE(care.backups()->rowCount(), 2);
        QCOMPARE(care.backups()->index(0).data(quorvel::BackupListModel::SummaryRole).toString(), QStringLiteral("4 days done, 2 tasks solved, 2 drafts (5 lines)"));
        QCOMPARE(care.backups()->index(0).data(quorvel::BackupListModel::KindRole).toString(), QStringLiteral("before-restore"));
    }

    // Backups are told apart: the same counts with other code say what changed, and the time is
    // the learner's local time.
    void backupsWithTheSameCountsAreToldApart()
    {
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata"); // UTC+5:30 all year
        // tzset makes the C library read the changed TZ again, so local time conversions use it.
        tzset();
        const auto restoreZone = qScopeGuard([&] {
            if (oldZone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", oldZone);
            tzset();
        });
        QTemporaryDir dir;
        const QString storePath = dir.filePath(QStringLiteral("store.json"));
        QVERIFY(write(storePath, aLearnersStore()));
        // Each backup is written straight into backups/ with its UTC time in its name. All have
        // day 1 done and one one-line draft, differing only in the draft's code.
        const auto backup = [&](const char* stamp, const char* draft) {
            quorvel::Json j = quorvel::Json::object();
            j["quorvel.progress"] = R"({"done":[1]})";
            j["quorvel.draft.2.0"] = draft;
            return write(dir.filePath(QStringLiteral("backups/preferences-%1.json").arg(QLatin1String(stamp))),
                         QByteArray::fromStdString(j.dump()));
        };
        QVERIFY(backup("20261215T090000000Z", "await page.goto('/');"));
        // Only the code of draft 2.0 differs from the first backup, and the summary names it as
        // day 2, task 1.
        QVERIFY(backup("20261216T090000000Z", "await page.goto('/cart');"));
        // This holds the same code as the backup before it, so its summary says so.
        QVERIFY(backup("20261217T172551000Z", "await page.goto('/cart');"));
        auto state = loaded(storePath);
        DataCare care;
        care.setAppState(state.get());
        QSignalSpy listed(&care, &DataCare::backupsListed);
        care.listBackups();
        QVERIFY(listed.wait(5000));
        // Finds a row by a stamp in its path. A missing row gives an invalid index, whose data is
        // empty, so the comparison fails.
        const auto row = [&](const QString& when) -> QModelIndex {
            for (int i = 0; i < care.backups()->rowCount(); ++i) {
                const QModelIndex at = care.backups()->index(i);
                if (at.data(quorvel::BackupListModel::PathRole).toString().contains(when))
                    return at;
            }
            return {};
        };
        const auto summary = [&](const char* stamp) {
            return row(QLatin1String(stamp)).data(quorvel::BackupListModel::SummaryRole).toString();
        };
        QCOMPARE(summary("20261215T090000"), QStringLiteral("1 day done, 1 draft (1 line)"));
        QCOMPARE(summary("20261216T090000"), QStringLiteral("1 day done, 1 draft (1 line) · changed since the backup before it: "
                                                      "the code of day 2, task 1"));
        QCOMPARE(summary("20261217T172551"), QStringLiteral("1 day done, 1 draft (1 line) · the same as the backup before it"));
        // 17:25:51 UTC plus 5:30 is 22:55:51 on the same day. The checks use the locale's own
        // formats, so they hold in any locale.
        const QString when = row(QStringLiteral("20261217T172551")).data(quorvel::BackupListModel::WhenRole).toString();
        QVERIFY2(when.endsWith(QLocale().toString(QTime(22, 55, 51), QLocale::ShortFormat)), qPrintable(when));
        QVERIFY2(when.startsWith(QLocale().toString(QDate(2026, 12, 17), QLocale::LongFormat)), qPrintable(when));
    }
};

// The tests need an event loop for the signals but no GUI.
QTEST_GUILESS_MAIN(TestDataCare)
#include "tst_datacare.moc"
