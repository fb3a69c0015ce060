// The learner's answers as the screens hand them over: a fill-in exercise's checks (verdict,
// hint, solved, what enters the review deck, what is kept for the day), a quiz question judged,
// and a review pass over the cards due.
#include "deckprobe.h"
#include "state/fillattempt.h"
#include "state/learning.h"
#include "state/quizattempt.h"
#include "state/reviewsession.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvel::AppState;

namespace {

std::unique_ptr<AppState> loaded(const QString& storePath, std::int64_t* now, const char* course)
{
    return loadedOnClock(storePath, now, QStringLiteral(QP_TEST_DATA "/") + QString::fromUtf8(course));
}

// Answers recorded in the review log.
std::size_t logged(AppState& state)
{
    const quorvel::Json log = stored(state, "reviewlog");
    return log.is_null() ? 0 : log.size();
}

// The attempt at day 1's only fill-in of course-fill.json: it accepts goto('/').
void place(quorvel::FillAttempt& attempt, AppState& state)
{
    state.select(1);
    attempt.setAppState(&state);
    attempt.setFill(state.day().fill().front().value<quorvel::FillRef>());
    attempt.setDay(1);
    attempt.setIndex(0);
}

} // namespace

class TestAttempts : public QObject {
    Q_OBJECT
private slots:
    void fillChecks_data()
    {
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<bool>("records");
        QTest::addColumn<bool>("right");   // the last check's verdict
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("solved");
        QTest::addColumn<int>("reported");  // answers that reached the review deck

        const QString none;
        QTest::newRow("blank is no attempt") << QStringList{QStringLiteral("  ")} << true << false << none << false << 0;
        QTest::newRow("wrong before solved") << QStringList{QStringLiteral("click()")} << true << false << none << false << 1;
        QTest::newRow("near miss gets a hint")
            << QStringList{QStringLiteral("goto()")} << true << false << QStringLiteral("Almost: `goto` needs an argument.")
            << false << 1;
        QTest::newRow("right") << QStringList{QStringLiteral("goto('/')")} << true << true << none << true << 1;
        QTest::newRow("wrong after solved is not reported")
            << QStringList{QStringLiteral("goto('/')"), QStringLiteral("click()")} << true << false << none << true << 1;
        QTest::newRow("right again is a review")
            << QStringList{QStringLiteral("goto('/')"), QStringLiteral("goto( '/' );")} << true << true << none << true << 2;
        QTest::newRow("wrong twice, both reported")
            << QStringList{QStringLiteral("click()"), QStringLiteral("fill()")} << true << false << none << false << 2;
        QTest::newRow("recorded elsewhere: judged and hinted only")
            << QStringList{QStringLiteral("goto()")} << false << false << QStringLiteral("Almost: `goto` needs an argument.")
            << false << 0;
    }
    void fillChecks()
    {
        QFETCH(QStringList, checks);
        QFETCH(bool, records);
        QFETCH(bool, right);
        QFETCH(QString, hint);
        QFETCH(bool, solved);
        QFETCH(int, reported);

        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now, "course-fill.json");
        quorvel::FillAttempt attempt;
        place(attempt, *state);
        attempt.setRecords(records);
        QSignalSpy checked(&attempt, &quorvel::FillAttempt::checked);
        for (const QString& text : checks) {
            attempt.setText(text);
            attempt.check();
        }
        QCOMPARE(checked.count(), checks.size());
        QCOMPARE(attempt.result(), QVariant(right));
        QCOMPARE(attempt.hint(), hint);
        QCOMPARE(attempt.solved(), solved);
        QCOMPARE(logged(*state), std::size_t(reported));
        QCOMPARE(inDeck(*state, CardKind::Fill, 1, 0), reported > 0);
    }

    // The answer is kept with the day's work: a card made again shows it; an edit removes the
    // verdict; a day started over clears it.
    void aFillAnswerIsKeptUntilTheDayIsReset()
    {
        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now, "course-fill.json");
        {
            quorvel::FillAttempt first;
            place(first, *state);
            QVERIFY(first.result().isNull());
            first.setText(QStringLiteral("goto()"));
            first.check();
        }
        quorvel::FillAttempt again;
        place(again, *state);
        QCOMPARE(again.text(), QStringLiteral("goto()"));
        QCOMPARE(again.result(), QVariant(false));
        QCOMPARE(again.hint(), QStringLiteral("Almost: `goto` needs an argument."));
        again.setText(QStringLiteral("goto('/')"));
        QVERIFY(again.result().isNull());
        QVERIFY(again.hint().isEmpty());
        again.check();
        QVERIFY(again.solved());

        QSignalSpy reset(&again, &quorvel::FillAttempt::wasReset);
        state->resetDay(1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(again.text(), QString());
        QVERIFY(again.result().isNull());
        QVERIFY(!again.solved());
        quorvel::FillAttempt after;
        place(after, *state);
        QCOMPARE(after.text(), QString());
    }

    void aQuizQuestionIsJudgedByItsAnswer()
    {
        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now, "course10.json");
        state->select(1);
        quorvel::QuizAttempt attempt;
        attempt.setAppState(state.get());
        attempt.setDay(state->day());
        QVERIFY(!attempt.isRight(0));   // unanswered
        attempt.pick(0, 0);              // the answer is option 1
        QVERIFY(!attempt.isRight(0));
        QCOMPARE(attempt.score(), 0);
        attempt.retry();
        QCOMPARE(attempt.orderList().front().toList().size(), 2);
        attempt.pick(0, 1);
        QVERIFY(attempt.isRight(0));
        QCOMPARE(attempt.score(), 1);
        QVERIFY(!attempt.isRight(1));   // no such question
        QVERIFY(!attempt.isRight(-1));
    }

    // A pass takes the cards due when it starts; each answer is recorded once; a wrong one comes
    // back the next day, a right one later; the end says what comes next.
    void aReviewPassRecordsEachCardOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        std::int64_t now = kMorning;
        auto state = loaded(path, &now, "course10.json");
        for (int day = 2; day <= 4; ++day)
            state->learning()->answerQuiz(day, 0, false);
        state->learning()->setDailyLimit(2);
        now += kDay;

        quorvel::ReviewSession session;
        session.setAppState(state.get());
        session.start();
        QCOMPARE(session.count(), 2);
        QVERIFY(session.current().isQuiz());
        QCOMPARE(session.current().day, 2);
        QVERIFY(session.finishText().isEmpty());
        const std::size_t before = logged(*state);

        session.pick(0);  // wrong
        QVERIFY(session.answered());
        QVERIFY(!session.answeredRight());
        session.pick(1);  // a second pick is no answer
        QCOMPARE(session.picked(), 0);
        QCOMPARE(logged(*state), before + 1);
        session.next();
        QCOMPARE(session.count(), 2);  // the wrong card does not join this pass
        QCOMPARE(session.current().day, 3);
        session.pick(1);  // right
        QVERIFY(session.answeredRight());
        QCOMPARE(session.right(), 1);
        session.next();
        QVERIFY(session.finished());
        QVERIFY(session.moreDue());
        QCOMPARE(session.finishText(), QStringLiteral("1 more card is due today, beyond your daily limit."));

        session.reviewMore();
        QCOMPARE(session.count(), 1);
        QCOMPARE(session.current().day, 4);
        session.pick(1);
        session.next();
        QVERIFY(!session.moreDue());
        // Day 2's card, missed again, is the next due.
        QCOMPARE(session.finishText(), QStringLiteral("Next card due tomorrow."));
        QCOMPARE(logged(*state), before + 3);
    }

    // A fill-in card: checking nothing is no answer; the first real check is; later ones only judge.
    void aReviewedFillIsRecordedWithItsFirstRealCheck()
    {
        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now, "course-fill.json");
        state->learning()->checkFill(1, 0, false);
        now += kDay;
        quorvel::ReviewSession session;
        session.setAppState(state.get());
        session.start();
        QCOMPARE(session.count(), 1);
        QVERIFY(!session.current().isQuiz());
        const std::size_t before = logged(*state);
        QVERIFY(!session.check(QStringLiteral(" ")));
        QVERIFY(!session.answered());
        QVERIFY(!session.check(QStringLiteral("click()")));
        QVERIFY(session.answered());
        QVERIFY(session.check(QStringLiteral("goto('/')")));
        QVERIFY(!session.answeredRight());  // the first check counts
        QCOMPARE(logged(*state), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestAttempts)
#include "tst_attempts.moc"
