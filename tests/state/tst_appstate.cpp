/*
 * Exercises AppState end to end against a ten-day course file and a preferences store in a
 * temporary folder. It covers loading, choosing the selected day, recording progress, scores,
 * tasks and drafts, recovering from unreadable data, two copies sharing one store, and the grouped
 * day list. The loaded helper starts the asynchronous load and waits for loadFinished, whose first
 * argument tells success and whose second carries the message. The store file is a JSON object
 * whose "quorvel.progress" entry is itself a JSON string, so storeWith and storedProgress encode
 * and decode it twice. Writes happen in the background, so tests flush the store before reading
 * the file.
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvel::AppState;

namespace {

// QP_TEST_DATA comes from the build and names the folder that holds the fixtures.
const QString kCourse = QStringLiteral(QP_TEST_DATA "/course10.json");



// A state over the ten-day fixture and a store in `dir`, loaded.
std::unique_ptr<AppState> loaded(const QString& storePath, const QString& course = kCourse, bool expectOk = true)
{
    auto state = std::make_unique<AppState>();
    state->setCoursePath(course);
    state->setStorePath(storePath);
    QSignalSpy finished(state.get(), &AppState::loadFinished);
    state->load();
    // qFatal ends the whole test program, since no later step can run on a state that never
    // finished loading.
    if (!finished.wait(5000))
        qFatal("load did not finish");
    // With expectOk false, the tests of broken courses require the load to fail instead.
    if (finished.front().front().toBool() != expectOk)
        qFatal("unexpected load outcome: %s", qPrintable(finished.front().at(1).toString()));
    return state;
}

QString storedProgress(const QString& storePath)
{
    // Returns an empty string when the file holds no progress entry or cannot be parsed; otherwise
    // it returns the progress exactly as stored, so tests can compare its text including key
    // order.
    const auto object = quorvel::prefsfile::read(read(storePath).toStdString());
    if (!object || !object->contains("quorvel.progress"))
        return {};
    return QString::fromStdString((*object)["quorvel.progress"].get<std::string>());
}

QByteArray storeWith(const QString& progressJson)
{
    // For example {"done":[1]} becomes {"quorvel.progress":"{\"done\":[1]}"}.
    return QByteArray::fromStdString(quorvel::Json{{"quorvel.progress", progressJson.toStdString()}}.dump());
}

} // namespace

class TestAppState : public QObject {
    Q_OBJECT
private slots:
    void beforeLoadNothingIsShownAndDayOneIsSelected()
    {
        AppState state;
        QVERIFY(!state.loaded());
        // Before any load the selection already defaults to day 1, and there is no store to write
        // to.
        QCOMPARE(state.selected(), 1);
        QVERIFY(!state.hasStore());
    }

    void loadSelectsTheFirstDayNotDone_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<int>("doneCount");
        QTest::newRow("no store file") << QByteArray() << qint64(1) << 0;
        // The first day not done, in course order, is selected whatever order the file lists them
        // in: with 3 and 1 done it is day 2, and with all ten done it falls back to day 1.
        QTest::newRow("1 and 2 done") << storeWith(QStringLiteral(R"({"done":[1,2]})")) << qint64(3) << 2;
        QTest::newRow("1 and 3 done") << storeWith(QStringLiteral(R"({"done":[3,1]})")) << qint64(2) << 2;
        QTest::newRow("all done") << storeWith(QStringLiteral(R"({"done":[1,2,3,4,5,6,7,8,9,10]})")) << qint64(1) << 10;
        // Progress that is not JSON, is not an object, or lists a day as a string is treated as
        // empty rather than stopping the load.
        QTest::newRow("progress not JSON") << storeWith(QStringLiteral("{oops")) << qint64(1) << 0;
        QTest::newRow("progress not an object") << storeWith(QStringLiteral("[1]")) << qint64(1) << 0;
        QTest::newRow("progress rejected") << storeWith(QStringLiteral(R"({"done":["1"]})")) << qint64(1) << 0;
    }
    void loadSelectsTheFirstDayNotDone()
    {
        QFETCH(QByteArray, store);
        QFETCH(qint64, selected);
        QFETCH(int, doneCount);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        if (!store.isEmpty())
            QVERIFY(write(path, store));
        auto state = loaded(path);
        QVERIFY(state->loaded());
        QVERIFY(state->hasStore());
        // day() follows the selection, so its number equals the selected day.
        QCOMPARE(state->selected(), selected);
        QCOMPARE(state->progress().doneCount(), doneCount);
        QCOMPARE(state->day().number(), selected);
        QCOMPARE(read(path), store); // load never writes
    }

    // Screens are made when the course is announced (`loaded`): by then the selection has been
    // announced, so that they are made for the selected day and not told of it afterwards.
    void theSelectionIsAnnouncedBeforeTheCourse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, storeWith(QStringLiteral(R"({"done":[1,2]})"))));
        AppState state;
        state.setCoursePath(kCourse);
        state.setStorePath(path);
        QStringList order;
        connect(&state, &AppState::selectedChanged, &state, [&] { order << QStringLiteral("selected %1").arg(state.selected()); });
        connect(&state, &AppState::daysChanged, &state, [&] { order << QStringLiteral("course %1").arg(state.selected()); });
        QSignalSpy finished(&state, &AppState::loadFinished);
        state.load();
        QVERIFY(finished.wait(5000));
        // With days 1 and 2 done the selection becomes 3 before daysChanged fires, so the handler
        // for the course already sees 3.
        QCOMPARE(order, (QStringList{QStringLiteral("selected 3"), QStringLiteral("course 3")}));
    }

    void changesAreAnnouncedAndStored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto state = loaded(path);
        QSignalSpy progress(state.get(), &AppState::progressChanged);
        QSignalSpy selected(state.get(), &AppState::selectedChanged);

        state->toggleDone(1);
        QCOMPARE(state->selected(), 1); // marking the selected day does not move the selection
        state->saveScore(1, 3);
        state->toggleTask(1, 0);
        state->data()->store().flush();
        // Each change emits one progressChanged: toggleDone, saveScore and toggleTask make 3, and
        // none of them moves the selection.
        QCOMPARE(progress.count(), 3);
        QCOMPARE(selected.count(), 0);
        // Stored progress holds all three parts: the done days, the best score per day keyed by
        // the day number as text, and the solved tasks as "day.index".
        QCOMPARE(storedProgress(path), QStringLiteral(R"({"done":[1],"best":{"1":3},"tasks":["1.0"]})"));

        state->toggleDone(1);
        QCOMPARE(state->selected(), 1);
        QVERIFY(!state->progress().isDone(1));

        // A lower score keeps the best but is still announced and written.
        state->data()->store().flush();
        // The file is removed, so the next write must recreate it; this shows that each write
        // carries the whole progress rather than only the change.
        QFile::remove(path);
        state->saveScore(1, 1);
        state->data()->store().flush();
        // The earlier un-marking is the fourth signal and the lower score is the fifth.
        QCOMPARE(progress.count(), 5);
        QCOMPARE(storedProgress(path), QStringLiteral(R"({"done":[],"best":{"1":3},"tasks":["1.0"]})"));

        auto again = loaded(path);
        QCOMPARE(again->progress().best(1), 3);
        QVERIFY(again->progress().isTaskSolved(1, 0));
    }

    // Stepping between days follows the course's order and stops at either end; selecting the
    // selected day again announces nothing.
    void steppingBetweenDays()
    {
        QTemporaryDir dir;
        auto state = loaded(dir.filePath(QStringLiteral("preferences.json")));
        QSignalSpy selected(state.get(), &AppState::selectedChanged);
        QCOMPARE(state->selected(), 1);
        QVERIFY(!state->hasPrevious());
        QVERIFY(state->hasNext());
        state->selectPrevious();
        state->select(1);
        // At day 1, stepping back does nothing, and selecting the current day again emits nothing.
        QCOMPARE(selected.count(), 0);

        state->selectNext();
        QCOMPARE(state->selected(), 2);
        QCOMPARE(state->day().number(), 2);
        QVERIFY(state->hasPrevious());
        state->selectPrevious();
        QCOMPARE(state->selected(), 1);
        QCOMPARE(selected.count(), 2);

        state->select(10);
        QVERIFY(!state->hasNext());
        QVERIFY(state->hasPrevious());
        state->selectNext();
        QCOMPARE(state->selected(), 10);
        // There are three changes in all: to 2, back to 1, and to 10; stepping past day 10 leaves
        // the selection where it is.
        QCOMPARE(selected.count(), 3);
    }

    void draftsAreKeptPerDayAndIndexWithoutNotifying()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        auto state = loaded(path);
        QSignalSpy progress(state.get(), &AppState::progressChanged);
        QSignalSpy selected(state.get(), &AppState::selectedChanged);
        QCOMPARE(state->draft(1, 0), QString());
        state->saveDraft(1, 0, QStringLiteral("  await page.goto('/');\n"));
        state->saveDraft(1, 1, QStringLiteral("second"));
        state->saveDraft(2, 0, QStringLiteral("other day"));
        state->saveDraft(2, 1, QString());
        QCOMPARE(state->draft(1, 0), QStringLiteral("  await page.goto('/');\n"));
        // Drafts change neither progress nor selection, so neither signal fires.
        QCOMPARE(progress.count() + selected.count(), 0);
        state->data()->store().flush();

        auto again = loaded(path);
        QCOMPARE(again->draft(1, 0), QStringLiteral("  await page.goto('/');\n"));
        QCOMPARE(again->draft(1, 1), QStringLiteral("second"));
        QCOMPARE(again->draft(2, 0), QStringLiteral("other day"));
        QCOMPARE(again->draft(2, 1), QString());
        // Drafts are kept in the store under keys of the form draft.day.index.
        QVERIFY(again->data()->store().read(QStringLiteral("draft.2.1")).has_value()); // the empty draft is stored
    }

    void unusableProgressIsReplacedByTheFirstChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, storeWith(QStringLiteral("not json"))));
        auto state = loaded(path);
        state->toggleDone(4);
        state->data()->store().flush();
        // The first change writes a full progress object with empty best and tasks, rather than
        // repairing the bad text.
        QCOMPARE(storedProgress(path), QStringLiteral(R"({"done":[4],"best":{},"tasks":[]})"));
    }

    // A store file that cannot be read: it is set aside, the learner is told, the newest readable
    // backup is offered, what they do next is saved, and the offered backup restores in one step.
    void anUnreadableStoreIsReportedAndItsBackupOffered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // Backups sit in a backups folder beside the store, with a timestamp in each file name.
        const QString backup = dir.filePath(QStringLiteral("backups/preferences-20261210T100000000Z.json"));
        QVERIFY(write(backup, storeWith(QStringLiteral(R"({"done":[1,2,3,4,5,6,7,8]})"))));
        // The byte 0xC0 is never valid UTF-8, so the file as a whole cannot be read.
        QVERIFY(write(path, "{\"quorvel.progress\": \"\xc0\"}"));
        auto state = loaded(path);
        QVERIFY(state->hasStore());
        // The unreadable file was set aside, so saving still works and no save problem is shown.
        QCOMPARE(state->saveProblem(), QString());
        QVERIFY(state->recoveryNotice().startsWith(QStringLiteral("Your saved progress could not be read")));
        QVERIFY(state->recoveryNotice().contains(QStringLiteral("(8 days done, no drafts)")));
        QCOMPARE(state->recoveryBackup(), backup);

        state->toggleDone(2);
        state->saveDraft(2, 0, QStringLiteral("typed"));
        state->data()->store().flush();
        // Until the backup is restored, only the new change is stored, not the backup's eight
        // days.
        QCOMPARE(storedProgress(path), QStringLiteral(R"({"done":[2],"best":{},"tasks":[]})"));

        quorvel::DataCare care;
        care.setAppState(state.get());
        QSignalSpy restored(&care, &quorvel::DataCare::restored);
        // DataCare restores asynchronously and reports success in the first argument of restored.
        care.restore(state->recoveryBackup());
        QVERIFY(restored.wait(5000));
        QVERIFY(restored.front().front().toBool());
        QCOMPARE(state->progress().doneCount(), 8);
        state->data()->store().flush();
        state.reset();
        // Reloading from the file after the state is gone shows that the restore was written, not
        // just held in memory.
        QCOMPARE(loaded(path)->progress().doneCount(), 8);
    }

    // Two copies on one store: the one that could not save takes over when the other ends, and
    // the days either of them marked are all kept.
    void aSecondCopyKeepsTheDaysTheFirstMarked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        QVERIFY(write(path, storeWith(QStringLiteral(R"({"done":[1],"best":{"1":2},"tasks":[]})"))));
        auto first = loaded(path);
        auto second = loaded(path);
        // The second copy loads but cannot save while the first one holds the store.
        QCOMPARE(second->saveProblem(), QStringLiteral("another copy of Quorvel Path is using it"));
        first->toggleDone(2);
        first->saveScore(1, 5);
        second->toggleDone(3);
        second->toggleTask(3, 0);
        first.reset();
        // After the first copy ends, retrying lets the second take over. It then holds day 1 from
        // the file, day 2 from the first copy and day 3 of its own, which is the count of 3
        // checked next.
        second->retrySaving();
        QTRY_COMPARE_WITH_TIMEOUT(second->saveProblem(), QString(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(second->progress().doneCount(), 3, 5000);
        second->toggleDone(4);
        second->data()->store().flush();
        // The first copy's best of 5 and the second copy's task 3.0 both survive the takeover.
        QCOMPARE(storedProgress(path), QStringLiteral(R"({"done":[1,2,3,4],"best":{"1":5},"tasks":["3.0"]})"));
    }

    void dayListGroupsByFirstAppearanceOfTheLevel()
    {
        QTemporaryDir dir;
        const QString course = dir.filePath(QStringLiteral("levels.json"));
        QFile source(kCourse);
        QVERIFY(source.open(QIODevice::ReadOnly));
        auto days = quorvel::Json::parse(source.readAll().toStdString());
        // The last level is lowercase, to show that level names compare case-sensitively and form
        // their own group.
        const char* levels[] = {"A", "B", "A", "C", "B", "A", "C", "B", "A", "a"};
        for (std::size_t i = 0; i < days.size(); ++i)
            days[i]["level"] = levels[i];
        QVERIFY(write(course, QByteArray::fromStdString(days.dump())));

        auto state = loaded(dir.filePath(QStringLiteral("preferences.json")), course);
        auto* model = state->dayList();
        // The tester checks the model's consistency on every change made while it exists.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex i = model->index(r);
            rows << model->data(i, quorvel::DayListModel::LevelRole).toString() + model->data(i, quorvel::DayListModel::NumberRole).toString();
        }
        // Groups follow the order in which each level first appears, A, B, C and then a, and days
        // keep course order within a group.
        QCOMPARE(rows.join(QLatin1Char(' ')), QStringLiteral("A1 A3 A6 A9 B2 B5 B8 C4 C7 a10"));

        // Marks reach the rows without a reset.
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        state->toggleDone(3);
        state->saveScore(3, 0);
        state->toggleTask(3, 1);
        // Row 1 is day 3, the second day in group A.
        const QModelIndex three = model->index(1);
        QVERIFY(model->data(three, quorvel::DayListModel::DoneRole).toBool());
        // A score of 0 is a real best, unlike the -1 of a day never scored.
        QCOMPARE(model->data(three, quorvel::DayListModel::BestRole).toLongLong(), 0);
        QCOMPARE(model->data(three, quorvel::DayListModel::SolvedTasksRole).toLongLong(), 1);
        QCOMPARE(model->data(model->index(0), quorvel::DayListModel::BestRole).toLongLong(), -1);
        QCOMPARE(reset.count(), 0);
    }

    void aCourseThatCannotBeReadKeepsTheLoadingState_data()
    {
        QTest::addColumn<QByteArray>("course"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("not an array") << QByteArray("{}");
        // A day object with only its number is rejected, and an empty array counts as unreadable
        // too.
        QTest::newRow("rejected day") << QByteArray(R"([{"day":1}])");
        QTest::newRow("no days") << QByteArray("[]");
    }
    void aCourseThatCannotBeReadKeepsTheLoadingState()
    {
        QFETCH(QByteArray, course);
        QTemporaryDir dir;
        const QString coursePath = dir.filePath(QStringLiteral("curriculum.json"));
        if (!course.isEmpty())
            QVERIFY(write(coursePath, course));
        const QString storePath = dir.filePath(QStringLiteral("preferences.json"));
        auto state = loaded(storePath, coursePath, false);
        QVERIFY(!state->loaded());
        QVERIFY(!state->hasStore());
        QCOMPARE(state->selected(), 1);
        // A failed course load leaves no store file behind.
        QVERIFY(!QFile::exists(storePath));
    }

    void unreadableProgressIsKeptInABackupBeforeAnythingOverwritesIt()
    {
        QTemporaryDir dir;
        const QString storePath = dir.filePath(QStringLiteral("preferences.json"));
        const QString unreadable = QStringLiteral(R"({"done":[1,"two"],"best":{"1":4}})");
        QVERIFY(write(storePath, storeWith(unreadable)));

        AppState state;
        state.setCoursePath(kCourse);
        state.setStorePath(storePath);
        QSignalSpy finished(&state, &AppState::loadFinished);
        QSignalSpy notices(&state, &AppState::notice);
        state.load();
        QVERIFY(finished.wait(5000));
        // One bad entry rejects the whole progress, so even the valid day 1 is not counted.
        QCOMPARE(state.progress().doneCount(), 0);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.front().front().toString(),
                 QStringLiteral("Your saved progress could not be read; a copy was kept in backups."));

        state.toggleDone(3);
        state.data()->store().flush();
        QCOMPARE(storedProgress(storePath), QStringLiteral(R"({"done":[3],"best":{},"tasks":[]})"));
        const QDir backups(state.data()->store().backupFolder());
        const QStringList kept = backups.entryList({QStringLiteral("*-unreadable-progress.json")});
        QCOMPARE(kept.size(), 1);
        // The backup, named with the suffix -unreadable-progress.json, keeps the original text
        // exactly, while the store now holds only the new change.
        QCOMPARE(storedProgress(backups.filePath(kept.front())), unreadable);
    }

    void aStoreThatCannotBeWrittenIsShownUntilItCanBe()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("store"));
        auto state = loaded(folder + QStringLiteral("/preferences.json"));
        QCOMPARE(state->saveProblem(), QString());
        QSignalSpy problems(state.get(), &AppState::saveProblemChanged);
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file in the folder's place makes every write fail.
        QVERIFY(write(folder, "in the way"));
        state->toggleDone(2);
        QTRY_COMPARE_WITH_TIMEOUT(state->saveProblem(), QStringLiteral("its folder is missing or is not a folder"), 10000);
        QVERIFY(QFile::remove(folder));
        state->retrySaving();
        QTRY_COMPARE_WITH_TIMEOUT(state->saveProblem(), QString(), 10000);
        // The change made while saving failed was kept, and it was written once the folder could
        // be made again.
        QCOMPARE(storedProgress(folder + QStringLiteral("/preferences.json")), QStringLiteral(R"({"done":[2],"best":{},"tasks":[]})"));
        // There is at least one signal when the problem appears and one when it clears.
        QVERIFY(problems.size() >= 2);
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
