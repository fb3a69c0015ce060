/*
 * Links the review deck, the answer log, the daily limit and the activity days to the course and
 * the learner's data, and serves them to the screens. adopt must run first: it loads those values
 * from the data, drops cards the course no longer has, and starts building the near-miss hint
 * index on a worker thread. An answer is turned into a CardId by quizCard or fillCard; answered
 * then updates the deck and the log, stores both and emits deckChanged. Every figure is worked out
 * from today() at the moment it is read, so the results follow the clock, and refresh only
 * re-emits the signals.
 */
#include "state/learning.h"

#include "async/earlywork.h"
#include "state/learnerdata.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <future>

namespace quorvel {

namespace {

constexpr int kDefaultLimit = 20;

QDate toDate(LocalDay day)
{
    // LocalDay counts days from 1 January 1970 here, so n = 31 gives 1 February 1970.
    return QDate(1970, 1, 1).addDays(day.n);
}

// The system's time zone, found on a worker thread as soon as the module is loaded: the first
// look reads the time zone data from disk, which then happens beside the compiling of the screens
// rather than while the first screen is made.
EarlyWork<LocalZone> earlyZone;

void findZoneEarly()
{
    // Runs while the QCoreApplication is being constructed, through the startup hook registered
    // below.
    earlyZone.start(&LocalZone::system);
}

LocalZone systemZone()
{
    // When take gives no valid future, the zone is read on the calling thread instead.
    const std::shared_future<LocalZone> pending = earlyZone.take();
    return pending.valid() ? pending.get() : LocalZone::system();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(findZoneEarly)

Learning::Learning(QObject* parent) : QObject(parent), today_(systemClock(), systemZone()) {}

Learning::~Learning() = default;

void Learning::setTime(Clock clock, LocalZone zone)
{
    // A new clock or zone can move today, which changes the due cards as well as the streak, so
    // both signals fire.
    today_ = Today(std::move(clock), std::move(zone));
    emit deckChanged();
    emit activityChanged();
}

LocalDay Learning::today() const
{
    return today_();
}

void Learning::adopt(Course course, std::shared_ptr<LearnerData> data)
{
    course_ = std::move(course);
    data_ = std::move(data);
    // Cleared before the check so that an earlier course's hint index is dropped even when the new
    // course is null; fillHint then returns empty text.
    nearMiss_ = {};
    if (course_)
        nearMiss_ = std::async(std::launch::async, [course = course_] {
            return std::shared_ptr<const NearMiss>(std::make_shared<NearMiss>(*course));
        }).share();
    deck_ = {};
    log_ = {};
    limit_ = kDefaultLimit;
    extra_ = 0;
    activity_ = {};
    if (data_) {
        deck_ = data_->reviewDeck();
        log_ = data_->reviewLog();
        // A stored limit outside 1..999 is clamped: 0 becomes 1, 5000 becomes 999.
        if (const auto limit = data_->reviewLimit())
            limit_ = std::clamp(*limit, 1, 999);
        activity_ = data_->activity();
    }
    // Questions that left the course leave the deck, quietly; the next change stores that.
    if (course_)
        deck_ = deck_.keptFor(*course_);
    emit deckChanged();
    emit activityChanged();
}

std::optional<CardId> Learning::quizCard(qint64 day, int index) const
{
    if (!course_)
        return std::nullopt;
    // The first day whose number matches is used; a negative or too large index gives nullopt.
    for (const Day& d : *course_)
        if (d.day == day && index >= 0 && std::size_t(index) < d.quiz.size())
            return CardId::of(d.day, d.quiz[std::size_t(index)]);
    return std::nullopt;
}

std::optional<CardId> Learning::fillCard(qint64 day, int index) const
{
    if (!course_)
        return std::nullopt;
    for (const Day& d : *course_)
        if (d.day == day && index >= 0 && std::size_t(index) < d.fill.size())
            return CardId::of(d.day, d.fill[std::size_t(index)]);
    return std::nullopt;
}

void Learning::answered(const std::optional<CardId>& id, bool right)
{
    // Activity is recorded even when the question could not be resolved to a card.
    noteActivity();
    if (!id)
        return;
    // The deck returns a new deck and the log entry for this answer; the local day decides the
    // schedule.
    auto result = deck_.answered(*id, right, today());
    deck_ = std::move(result.deck);
    log_.append(std::move(result.entry));
    storeDeck();
    // Without learner data the deck and the log change only in memory.
    if (data_)
        data_->setReviewLog(log_);
    emit deckChanged();
}

void Learning::answerQuiz(qint64 day, int index, bool right)
{
    answered(quizCard(day, index), right);
}

void Learning::checkFill(qint64 day, int index, bool right)
{
    answered(fillCard(day, index), right);
}

void Learning::noteActivity()
{
    const LocalDay day = today();
    if (activity_.contains(day))
        return;
    ActivityDays next = activity_.with(day);
    // with may give back an equal set, and then nothing is stored or signalled.
    if (next == activity_)
        return;
    activity_ = std::move(next);
    if (data_)
        data_->setActivity(activity_);
    emit activityChanged();
}

void Learning::refresh()
{
    emit deckChanged();
    emit activityChanged();
}

void Learning::storeDeck()
{
    if (data_)
        data_->setReviewDeck(deck_);
}

DueCard Learning::dueCard(const Card& card, const CardQuestion& where) const
{
    DueCard c;
    c.day = where.day->day;
    c.dayTitle = qs(where.day->title);
    c.index = int(where.index);
    c.misses = card.misses;
    if (where.quiz)
        c.quiz = QuizRef(course_, where.quiz);
    else
        c.fill = FillRef(course_, where.fill);
    return c;
}

std::size_t Learning::leftToday() const
{
    const LocalDay now = today();
    // Extras count only on the day they were granted. With a limit of 20, extra 20 granted today
    // and 25 due reviews done, allowed is 40 and 15 are left.
    const std::size_t allowed = std::size_t(limit_) + std::size_t(extraDay_ == now ? extra_ : 0);
    const std::size_t done = log_.dueAnsweredOn(now);
    // The number done can exceed the number allowed, for example after the limit is lowered, so
    // the result stops at 0 instead of wrapping the unsigned value.
    return done >= allowed ? 0 : allowed - done;
}

QList<DueCard> Learning::dueCards() const
{
    QList<DueCard> out;
    if (!course_)
        return out;
    // A card whose question is not in the course is passed over and not counted.
    const std::size_t left = leftToday();
    // Cards come in the deck's due order, and the list stops once it holds as many as are left.
    for (const Card& card : deck_.due(today())) {
        if (std::size_t(out.size()) >= left)
            break;
        if (const auto where = findQuestion(*course_, card.id))
            out.push_back(dueCard(card, *where));
    }
    return out;
}

void Learning::reviewMore()
{
    const LocalDay now = today();
    // Extras granted on an earlier day are discarded.
    if (extraDay_ != now) {
        extraDay_ = now;
        extra_ = 0;
    }
    // Another limit's worth beyond the reviews done today.
    extra_ = std::max(extra_, int(log_.dueAnsweredOn(now)));
    emit deckChanged();
}

QVariantList Learning::slippingCards() const
{
    QVariantList out;
    if (!course_)
        return out;
    for (const Card& card : deck_.leeches()) {
        const auto where = findQuestion(*course_, card.id);
        if (!where)
            continue;
        const DueCard due = dueCard(card, *where);
        QVariantMap m{{QStringLiteral("kind"), due.isQuiz() ? QStringLiteral("quiz") : QStringLiteral("fill")},
                      {QStringLiteral("day"), due.day},
                      {QStringLiteral("dayTitle"), due.dayTitle},
                      {QStringLiteral("index"), due.index},
                      {QStringLiteral("misses"), due.misses}};
        m[QStringLiteral("question")] = qs(where->quiz ? where->quiz->q : where->fill->prompt);
        // A section index outside the day's lesson gives an empty section title.
        const std::size_t section = lessonSectionOf(*where);
        m[QStringLiteral("section")] = int(section);
        m[QStringLiteral("sectionTitle")] =
            section < where->day->lesson.size() ? qs(where->day->lesson[section].h) : QString();
        out.push_back(m);
    }
    return out;
}

QString Learning::nextDueText() const
{
    const LocalDay now = today();
    if (deck_.dueCount(now) > 0)
        return tr("More cards are due today.");
    const auto next = deck_.nextDue(now);
    if (!next)
        return tr("No cards left to review.");
    // No card is due today here, so next lies after now: for now 100 and next 103 the text reads
    // "in 3 days".
    const int days = next->n - now.n;
    if (days == 1)
        return tr("Next card due tomorrow.");
    return tr("Next card due in %1 days, on %2.")
        .arg(days)
        .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(toDate(*next), QStringLiteral("d MMMM")));
}

bool Learning::keepsSlipping(const QString& kind, qint64 day, int index) const
{
    // Any kind other than "quiz" is looked up as a fill-in.
    const auto id = kind == QStringLiteral("quiz") ? quizCard(day, index) : fillCard(day, index);
    const Card* card = id ? deck_.find(*id) : nullptr;
    return card && card->keepsSlipping();
}

QString Learning::fillHint(const FillRef& fill, const QString& typed) const
{
    // nearMiss_ is invalid until a course is adopted; get then blocks until the worker has built
    // the index.
    if (!nearMiss_.valid() || !fill.record())
        return {};
    return qs(nearMiss_.get()->hint(*fill.record(), typed.toStdString()).value_or(std::string()));
}

QVariantMap Learning::overview(const ProgressRef& progress) const
{
    QVariantMap out;
    if (!course_)
        return out;
    const Progress& p = progress.record();
    QVariantList levels;
    for (const LevelCount& l : daysDonePerLevel(*course_, p))
        levels.push_back(QVariantMap{{QStringLiteral("level"), qs(l.level)},
                                     {QStringLiteral("done"), qint64(l.done)},
                                     {QStringLiteral("total"), qint64(l.total)}});
    QVariantList days;
    for (const Day& d : *course_)
        days.push_back(QVariantMap{{QStringLiteral("number"), qint64(d.day)},
                                   {QStringLiteral("title"), qs(d.title)},
                                   {QStringLiteral("level"), qs(d.level)},
                                   {QStringLiteral("questions"), qint64(d.quiz.size())},
                                   {QStringLiteral("best"), qint64(p.best().get(d.day).value_or(-1))}});
    const TaskCount tasks = tasksSolved(*course_, p);
    out[QStringLiteral("levels")] = levels;
    out[QStringLiteral("days")] = days;
    out[QStringLiteral("tasksSolved")] = qint64(tasks.solved);
    out[QStringLiteral("tasksTotal")] = qint64(tasks.total);
    return out;
}

int Learning::dueCount() const
{
    // The due cards, capped by what is left of today's allowance.
    return int(std::min(deck_.dueCount(today()), leftToday()));
}

int Learning::dueTotal() const
{
    return int(deck_.dueCount(today()));
}

int Learning::slippingCount() const
{
    return int(deck_.leeches().size());
}

void Learning::setDailyLimit(int limit)
{
    // A value such as 0 becomes 1; an unchanged limit is neither stored nor signalled.
    limit = std::clamp(limit, 1, 999);
    if (limit == limit_)
        return;
    limit_ = limit;
    if (data_)
        data_->setReviewLimit(limit_);
    emit deckChanged();
}

QVariantMap Learning::charts() const
{
    QVariantMap out;
    const LocalDay now = today();
    // The window spans 365 days, now included; a day d sits at index d.n - first.n, so today is at
    // 364.
    const LocalDay first = now.plusDays(-364);
    QVariantList activity;
    for (const std::int32_t n : answersPerDay(log_, first, now))
        activity.push_back(n);
    // Days with other activity (marking, drafts) but no answers still show as active.
    for (const LocalDay d : activity_.days())
        if (d >= first && d <= now && activity[d.n - first.n].toInt() == 0)
            activity[d.n - first.n] = 1;
    QVariantList forecast;
    for (const std::int32_t n : dueForecast(deck_, now, 14))
        forecast.push_back(n);
    // The retention figures cover the answers of the last 30 days.
    const Retention retention = trueRetention(log_, now, 30);
    QVariantList recall;
    if (course_)
        for (const LevelRecall& l : recallPerLevel(*course_, deck_, now))
            recall.push_back(QVariantMap{{QStringLiteral("level"), qs(l.level)},
                                         {QStringLiteral("cards"), qint64(l.cards)},
                                         {QStringLiteral("recall"), l.meanRecall}});
    out[QStringLiteral("first")] = qs(first.iso());
    out[QStringLiteral("firstWeekday")] = toDate(first).dayOfWeek();  // 1 Monday .. 7 Sunday
    out[QStringLiteral("activeDays")] = activity;
    out[QStringLiteral("forecast")] = forecast;
    out[QStringLiteral("retentionAnswered")] = qint64(retention.answered);
    out[QStringLiteral("retentionRight")] = qint64(retention.right);
    out[QStringLiteral("recall")] = recall;
    return out;
}

int Learning::streak() const
{
    // The run of active days is counted back from today.
    return activity_.streak(today());
}

} // namespace quorvel
