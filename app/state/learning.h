#pragma once
// Remembering what was learned, for the screens: the review deck of every answered question,
// the log of answers, the daily limit, the days with activity, near-miss hints for fill-ins and
// the figures of the progress overview. Each is kept in the learner's data (state/learnerdata.h);
// which option or text the learner chose is never stored.
// moc does not read the core's headers (it stumbles over the standard library's concepts).
#ifndef Q_MOC_RUN
#include "core/calendar.h"
#include "core/nearmiss.h"
#include "core/overview.h"
#include "core/review.h"
#endif
#include "state/recordviews.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <future>
#include <memory>
#include <optional>

namespace quorvel {

class LearnerData;

// A card to review: which question it asks, where that stands in the course, and how often it
// was missed.
class DueCard {
    Q_GADGET
    QML_VALUE_TYPE(dueCard)
    Q_PROPERTY(bool isQuiz READ isQuiz CONSTANT)
    Q_PROPERTY(qint64 day MEMBER day CONSTANT)
    Q_PROPERTY(QString dayTitle MEMBER dayTitle CONSTANT)
    // The index in the day's quiz or fill list.
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(int misses MEMBER misses CONSTANT)
    // The question of a quiz card; a null view for a fill-in card.
    Q_PROPERTY(quorvel::QuizRef quiz MEMBER quiz CONSTANT)
    // The exercise of a fill-in card; a null view for a quiz card.
    Q_PROPERTY(quorvel::FillRef fill MEMBER fill CONSTANT)
public:
    bool isQuiz() const { return quiz.record() != nullptr; }

    qint64 day = 0;
    QString dayTitle;
    int index = -1;
    int misses = 0;
    QuizRef quiz;
    FillRef fill;
};

class Learning : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Learning belongs to AppState")
    // Cards to review today: those due, up to what is left of today's limit.
    Q_PROPERTY(int dueCount READ dueCount NOTIFY deckChanged)
    // All cards due today, whatever the limit.
    Q_PROPERTY(int dueTotal READ dueTotal NOTIFY deckChanged)
    Q_PROPERTY(int deckSize READ deckSize NOTIFY deckChanged)
    // Cards missed often enough to keep slipping.
    Q_PROPERTY(int slippingCount READ slippingCount NOTIFY deckChanged)
    // Reviews of due cards a day, 1..999; stored.
    Q_PROPERTY(int dailyLimit READ dailyLimit WRITE setDailyLimit NOTIFY deckChanged)
    // Consecutive local days with activity, ending today (or yesterday while today has none yet).
    Q_PROPERTY(int streak READ streak NOTIFY activityChanged)
    // When the next card falls due, in words.
    Q_PROPERTY(QString nextDueText READ nextDueText NOTIFY deckChanged)

public:
    explicit Learning(QObject* parent = nullptr);
    ~Learning() override;

    // What "today" is: the clock and the time zone. By default the system's; tests pass their own.
    void setTime(Clock clock, LocalZone zone);
    LocalDay today() const;

    // Takes the course and the learner's data (either may change at a restore or an import):
    // reads the deck and the active days, dropping cards whose question is no longer in the course.
    void adopt(Course course, std::shared_ptr<LearnerData> data);

    // A quiz question answered (index in the day's quiz list).
    Q_INVOKABLE void answerQuiz(qint64 day, int index, bool right);
    // A fill-in checked (index in the day's fill list). Callers report a wrong check only while
    // the exercise has not been solved on the card.
    Q_INVOKABLE void checkFill(qint64 day, int index, bool right);
    // Something was done today: marking, answering, typing a draft.
    Q_INVOKABLE void noteActivity();
    // Re-reads the clock, for a screen that is shown again (a new day may have begun).
    Q_INVOKABLE void refresh();

    // The cards to review today, earliest due first, up to what is left of the limit.
    QList<DueCard> dueCards() const;
    // Lets another `dailyLimit` cards be reviewed today.
    Q_INVOKABLE void reviewMore();
    // The cards that keep slipping: maps with kind, day, dayTitle, index, question (its text),
    // misses and section (the lesson section that teaches it).
    Q_INVOKABLE QVariantList slippingCards() const;
    Q_INVOKABLE bool keepsSlipping(const QString& kind, qint64 day, int index) const;

    // "Almost: …" when the typed text is close to an accepted answer; empty otherwise.
    Q_INVOKABLE QString fillHint(const quorvel::FillRef& fill, const QString& typed) const;

    // The overview's figures from the given progress: levels (level, done, total), days
    // (number, title, level, questions, best (-1 without a score)), tasksSolved, tasksTotal.
    Q_INVOKABLE QVariantMap overview(const quorvel::ProgressRef& progress) const;
    // The overview's charts: activeDays (a year of answers per local day, ending today: first
    // (ISO date), counts), forecast (cards due on each of the next 14 days, today first with
    // the overdue ones), retention (answered, right: due cards in the last 30 days) and recall
    // (level, cards, mean predicted recall today, 0..1).
    Q_INVOKABLE QVariantMap charts() const;

    int dueCount() const;
    int dueTotal() const;
    int deckSize() const { return int(deck_.cards().size()); }
    int slippingCount() const;
    int dailyLimit() const { return limit_; }
    void setDailyLimit(int limit);
    int streak() const;
    QString nextDueText() const;

signals:
    void deckChanged();
    void activityChanged();

private:
    void answered(const std::optional<CardId>& id, bool right);
    std::optional<CardId> quizCard(qint64 day, int index) const;
    std::optional<CardId> fillCard(qint64 day, int index) const;
    void storeDeck();
    std::size_t leftToday() const;
    DueCard dueCard(const Card& card, const CardQuestion& where) const;

    Course course_;
    std::shared_ptr<LearnerData> data_;
    // Built on a worker thread when a course is adopted (it reads every answer of the course);
    // the first hint waits for it.
    std::shared_future<std::shared_ptr<const NearMiss>> nearMiss_;
    Today today_;
    ReviewDeck deck_;
    ReviewLog log_;
    int limit_ = 20;
    // Extra reviews granted today by "Review more", and the day they were granted on.
    int extra_ = 0;
    LocalDay extraDay_;
    ActivityDays activity_;
};

} // namespace quorvel
