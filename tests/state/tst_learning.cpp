// The review deck, its log and the active days through the application state: what an answer
// leaves in the store, when it is due, the daily limit, and what survives a restart and a
// course edit.
#include "deckprobe.h"
#include "state/learning.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvel::AppState;
using quorvel::Json;

namespace {

// QP_TEST_DATA is a path prefix supplied by the build, and this course is the one most tests load.
const QString kCourse = QStringLiteral(QP_TEST_DATA "/course10.json");

// The clock is passed as a pointer, so tests move time by changing their local variable after the
// state is built; that variable must outlive the state.
std::unique_ptr<AppState> loaded(const QString& storePath, std::int64_t* now, const QString& course = kCourse)
{
    return loadedOnClock(storePath, now, course);
}

} // namespace

class TestLearning : public QObject {
    Q_OBJECT
private slots:
    // One wrong and one right answer are traced through the deck, the raw store, a reload just
    // before and at local midnight, and a second answer the next day.
    void everyAnswerIsScheduledAndSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        // From the offsets below, kMorning is ten in the morning local time: fourteen hours later
        // is midnight.
        std::int64_t now = kMorning;
        {
            auto state = loaded(path, &now);
            auto* learning = state->learning();
            QSignalSpy deckChanged(learning, &quorvel::Learning::deckChanged);
            // A wrong answer makes a card due on the next local day, and the spy confirms that
            // each answer emits deckChanged once.
            learning->answerQuiz(2, 0, false);  // day 2's only question, wrong
            QCOMPARE(deckChanged.count(), 1);
            learning->answerQuiz(3, 0, true);   // right: in the deck too, due later
            QCOMPARE(learning->deckSize(), 2);
            // Neither card is due on the day it was answered.
            QCOMPARE(learning->dueCount(), 0);
            QVERIFY(inDeck(*state, CardKind::Quiz, 2, 0));
            QVERIFY(inDeck(*state, CardKind::Quiz, 3, 0));
            QCOMPARE(learning->nextDueText(), QStringLiteral("Next card due tomorrow."));

            const Json deck = stored(*state, "review");
            QCOMPARE(deck["cards"].size(), 2u);
            QCOMPARE(deck["cards"][0]["day"].get<int>(), 2);
            // The wrong answer's card is due one day after today and the right answer's card two
            // days after, so a correct answer earns a longer interval.
            QCOMPARE(deck["cards"][0]["due"].get<std::string>(), std::string("2026-12-18"));
            QCOMPARE(deck["cards"][1]["due"].get<std::string>(), std::string("2026-12-19"));
            // Which option was chosen is not stored anywhere.
            for (const auto& [key, value] : deck["cards"][0].items())
                QVERIFY2(key != "option" && key != "picked" && key != "text", key.c_str());
            // Each answer adds one log entry, while two answers on the same day still count as one
            // active day.
            QCOMPARE(stored(*state, "reviewlog").size(), 2u);
            QCOMPARE(stored(*state, "activity").dump(), std::string(R"(["2026-12-17"])"));
        }
        // One millisecond before local midnight the card is still not due, so due dates follow
        // local calendar days rather than 24 hours elapsed.
        now = kMorning + 14 * 3'600'000LL - 1;  // 23:59:59.999 the same evening
        {
            auto state = loaded(path, &now);
            QCOMPARE(state->learning()->dueCount(), 0);
        }
        now = kMorning + 14 * 3'600'000LL;  // midnight in Berlin
        auto state = loaded(path, &now);
        auto* learning = state->learning();
        // From midnight the wrong card is due and the right one is not yet due.
        QCOMPARE(learning->dueCount(), 1);
        const QList<quorvel::DueCard> due = learning->dueCards();
        QCOMPARE(due.size(), 1);
        const quorvel::DueCard& card = due.front();
        QVERIFY(card.isQuiz());
        QCOMPARE(card.day, 2);
        QCOMPARE(card.index, 0);
        QCOMPARE(card.misses, 1);
        QVERIFY(card.quiz.q() != QString());
        // A quiz card carries question text but an empty fill reference.
        QVERIFY(!card.fill.record());

        learning->answerQuiz(2, 0, true);
        QCOMPARE(learning->dueCount(), 0);
        QCOMPARE(learning->nextDueText(), QStringLiteral("Next card due tomorrow."));
        // Answers yesterday and today make a streak of two.
        QCOMPARE(learning->streak(), 2);
        // The log has the answer: the local day, right, one day after the last, a due card.
        const Json log = stored(*state, "reviewlog");
        QCOMPARE(log.size(), 3u);
        // The fourth field is copied from the first log entry, which was written for the same
        // card, so the test does not have to spell it out.
        QCOMPARE(log[2].dump(), Json::array({"2026-12-18", "quiz", 2, log[0][3], 1, 1, 1}).dump());
    }

    // A checked fill exercise enters the deck like a quiz answer, and once due it exposes its
    // prompt, its answer check and near-miss hints.
    void aFillCheckedEntersTheDeck()
    {
        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now, QStringLiteral(QP_TEST_DATA "/course-fill.json"));
        auto* learning = state->learning();
        learning->checkFill(1, 0, false);
        QVERIFY(inDeck(*state, CardKind::Fill, 1, 0));
        // The state does not watch the clock, so after moving time refresh must be called before
        // due cards are read.
        now += kDay;
        learning->refresh();
        const quorvel::DueCard card = learning->dueCards().front();
        QVERIFY(!card.isQuiz());
        const quorvel::FillRef fill = card.fill;
        QCOMPARE(fill.prompt(), QStringLiteral("Open the page."));
        QVERIFY(fill.check(QStringLiteral("goto('/')")));
        // A near-miss gets a hint; an unrelated answer gets an empty string.
        QCOMPARE(learning->fillHint(fill, QStringLiteral("goto()")), QStringLiteral("Almost: `goto` needs an argument."));
        QCOMPARE(learning->fillHint(fill, QStringLiteral("click()")), QString());
        state->data()->store().flush();
    }

    void cardsOfQuestionsThatLeftTheCourseAreDroppedQuietly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        std::int64_t now = kMorning;
        {
            auto state = loaded(path, &now);
            state->learning()->answerQuiz(1, 0, false);
            state->learning()->answerQuiz(2, 0, false);
            // Flushing before the scope ends means the second load finds both cards in the file.
            state->data()->store().flush();
        }
        // The same course with day 1's question reworded.
        QFile in(kCourse);
        QVERIFY(in.open(QIODevice::ReadOnly));
        Json course = Json::parse(in.readAll().toStdString());
        // Rewording day 1's question means its stored card no longer matches any question, while
        // day 2 is unchanged.
        course[0]["quiz"][0]["q"] = "A reworded question?";
        const QString edited = dir.filePath(QStringLiteral("course.json"));
        QFile out(edited);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(course.dump()));
        out.close();

        now += kDay;
        auto state = loaded(path, &now, edited);
        // The orphaned card is dropped when the course loads, without any error, leaving only day
        // 2's card.
        QCOMPARE(state->learning()->deckSize(), 1);
        QVERIFY(inDeck(*state, CardKind::Quiz, 2, 0));
        QVERIFY(!inDeck(*state, CardKind::Quiz, 1, 0));
    }

    // Marking a day done, saving a draft and ticking a task each record the current day as active;
    // the streak counts consecutive active days and needs no refresh.
    void activityIsRecordedForMarkingAndDrafts()
    {
        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now);
        QCOMPARE(state->learning()->streak(), 0);
        state->toggleDone(1);
        QCOMPARE(state->learning()->streak(), 1);
        now += kDay;
        state->saveDraft(1, 0, QStringLiteral("x"));
        now += kDay;
        state->toggleTask(1, 0);
        QCOMPARE(state->learning()->streak(), 3);
        QCOMPARE(stored(*state, "activity").dump(), std::string(R"(["2026-12-17","2026-12-18","2026-12-19"])"));
        // Two days on, yesterday has no activity, so the streak is gone.
        now += 2 * kDay;  // a day without anything ends it
        QCOMPARE(state->learning()->streak(), 0);
    }

    // With the limit at 3, eight cards missed on the same day all come due the next morning, but
    // only three are offered until reviewMore is called.
    void theDailyLimitHoldsBackTheRestUntilReviewMore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        std::int64_t now = kMorning;
        {
            auto state = loaded(path, &now);
            auto* learning = state->learning();
            // 20 is the limit on a fresh store.
            QCOMPARE(learning->dailyLimit(), 20);
            learning->setDailyLimit(3);
            for (int day = 1; day <= 8; ++day)
                learning->answerQuiz(day, 0, false);
            state->data()->store().flush();
        }
        now += kDay;
        auto state = loaded(path, &now);
        auto* learning = state->learning();
        QCOMPARE(learning->dailyLimit(), 3);  // stored
        QCOMPARE(learning->dueTotal(), 8);
        // dueTotal counts every due card, while dueCount is capped by the daily limit.
        QCOMPARE(learning->dueCount(), 3);
        const QList<quorvel::DueCard> first = learning->dueCards();
        QCOMPARE(first.size(), 3);
        for (const quorvel::DueCard& c : first)
            learning->answerQuiz(c.day, 0, true);
        QCOMPARE(learning->dueCount(), 0);
        // Three correct answers push those cards into the future, leaving 5 of the original 8 due.
        QCOMPARE(learning->dueTotal(), 5);
        // Answering in the practice tab a card already answered today is no due review.
        learning->answerQuiz(first.front().day, 0, true);
        QCOMPARE(learning->dueCount(), 0);
        // reviewMore releases one more batch of the limit's size; its first card is day 4, as days
        // 1 to 3 made up the first batch.
        learning->reviewMore();
        QCOMPARE(learning->dueCount(), 3);
        QCOMPARE(learning->dueCards().front().day, 4);
        // The next day starts with the limit alone again.
        now += kDay;
        learning->refresh();
        // The extra batch does not carry over: the new day offers 3 of the 5 cards still due.
        QCOMPARE(learning->dueCount(), 3);
        QCOMPARE(learning->dueTotal(), 5);
    }

    // Each day for seven days the same card is answered wrong once; after seven misses it is not
    // yet slipping, and the eighth miss makes it slipping.
    void aCardMissedEightTimesKeepsSlipping()
    {
        QTemporaryDir dir;
        std::int64_t now = kMorning;
        auto state = loaded(dir.filePath(QStringLiteral("store.json")), &now);
        auto* learning = state->learning();
        for (int i = 0; i < 7; ++i) {
            learning->answerQuiz(2, 0, false);
            now += kDay;
        }
        QCOMPARE(learning->slippingCount(), 0);
        learning->answerQuiz(2, 0, false);
        QCOMPARE(learning->slippingCount(), 1);
        QVERIFY(learning->keepsSlipping(QStringLiteral("quiz"), 2, 0));
        // slippingCards returns variant maps that carry the card's day, misses, question text and
        // section details.
        const QVariantMap card = learning->slippingCards().front().toMap();
        QCOMPARE(card.value(QStringLiteral("day")).toLongLong(), 2);
        QCOMPARE(card.value(QStringLiteral("misses")).toInt(), 8);
        QVERIFY(!card.value(QStringLiteral("question")).toString().isEmpty());
        QVERIFY(card.value(QStringLiteral("section")).toInt() >= 0);
        QVERIFY(!card.value(QStringLiteral("sectionTitle")).toString().isEmpty());
    }

    // An older deck format, with boxes instead of scheduling fields, is written by hand into a
    // fresh store file, then loaded and answered under the current scheduling.
    void fiveBoxCardsStoredEarlierAreReviewedAsBefore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        std::int64_t now = kMorning;
        std::string digest;
        {
            auto state = loaded(path, &now);
            state->learning()->answerQuiz(2, 0, false);
            // The digest is taken from a real card so the hand-written card matches a question in
            // the course.
            digest = stored(*state, "review")["cards"][0]["digest"].get<std::string>();
        }
        // The store as the five-box deck left it: one card in box 3 due today, one in box 1 overdue.
        const Json old{{"cards", Json::array({Json{{"day", 2}, {"kind", "quiz"}, {"digest", digest}, {"box", 3}, {"due", "2026-12-17"}},
                                              Json{{"day", 9}, {"kind", "quiz"}, {"digest", "00000000000000ff"}, {"box", 1}, {"due", "2026-12-01"}}})}};
        const QString oldPath = dir.filePath(QStringLiteral("old.json"));
        QFile f(oldPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The store file is a JSON object with prefixed keys whose values are JSON text in
        // strings, so the deck is serialised twice.
        f.write(QByteArray::fromStdString(Json{{"quorvel.review", old.dump()}}.dump()));
        f.close();
        auto state = loaded(oldPath, &now);
        QCOMPARE(state->learning()->deckSize(), 1);  // the second card's question is not in the course
        QCOMPARE(state->learning()->dueCount(), 1);
        state->learning()->answerQuiz(2, 0, true);
        const Json deck = stored(*state, "review");
        // Four reps after a single answer show that the card's earlier history carries over from
        // its box rather than starting again at zero.
        QCOMPARE(deck["cards"][0]["reps"].get<int>(), 4);
        QVERIFY(deck["cards"][0]["s"].get<double>() > 7.0);  // box 3 knew it for a week; now longer
    }

    // An unparsable deck loads as an empty deck, while the other keys in the same file are still
    // read.
    void aDamagedStoredDeckIsAnEmptyDeck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(Json{{"quorvel.review", "{oops"}, {"quorvel.activity", "[\"2026-12-16\"]"}}.dump()));
        f.close();
        std::int64_t now = kMorning;
        auto state = loaded(path, &now);
        QCOMPARE(state->learning()->deckSize(), 0);
        // The only active day is yesterday, and it still counts as a streak of one, so a streak
        // ends only after a whole day without activity.
        QCOMPARE(state->learning()->streak(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLearning)
#include "tst_learning.moc"
