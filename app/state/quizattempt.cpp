/*
 * Keeps one pass through a day's quiz for QML: a picked option per question and an option order
 * per question, both kept through the AppState so that the pass comes back after a restart. setDay
 * and setAppState size the pass from the day record and then take any kept pass through restore.
 * pick, retry and retryMissed change the pass, write it back with store and then emit the signals.
 * The state's dayWasReset signal, connected in setAppState, opens every question again and brings
 * back the course's order. A pass that answers its last open question hands its score to the
 * state.
 */
#include "state/quizattempt.h"

#include "state/appstate.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorvel {

namespace {

// A new order for the `count` options of a question: a random permutation of 0..count-1 that
// differs from `previous` (the course's order when empty) whenever count > 1.
QVariantList shuffledOrder(int count, const QVariantList& previous)
{
    // A zero or negative count gives an empty order, so no question is shuffled.
    std::vector<int> order(std::size_t(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> before = order;
    // A previous order of another length is ignored, and the identity order stands in for it, as
    // it does for an empty previous order.
    if (previous.size() == qsizetype(order.size()))
        for (std::size_t i = 0; i < before.size(); ++i)
            before[i] = previous[qsizetype(i)].toInt();
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    // A shuffle that happens to repeat the old order is turned one step. With three options, no
    // previous order and a shuffle of {0,1,2}, the result is {1,2,0}. A single option always stays
    // {0}.
    if (order == before && order.size() > 1)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    QVariantList out;
    for (const int i : order)
        out.push_back(i);
    return out;
}

} // namespace

QuizAttempt::QuizAttempt(QObject* parent) : QObject(parent) {}

void QuizAttempt::setAppState(AppState* state)
{
    // Setting the same state again returns here, so the reset handler is never connected twice.
    if (state == appState_)
        return;
    // Drops the reset handler from the old state, so a reset there cannot clear this pass.
    if (appState_)
        disconnect(appState_, nullptr, this, nullptr);
    appState_ = state;
    // A day started over starts its quiz over: every question open, in the course's order.
    if (appState_)
        connect(appState_, &AppState::dayWasReset, this, [this](qint64 day) {
            // Only a reset of the day shown here touches the pass. Resets of other days are
            // ignored.
            if (!day_.valid() || day_.number() != day)
                return;
            std::fill(picks_.begin(), picks_.end(), -1);
            for (QVariantList& order : orders_)
                order.clear();
            emit picksChanged();
            emit ordersChanged();
        });
    emit appStateChanged();
    // appStateChanged has already gone out. The pick and order signals follow only when a kept
    // pass was taken.
    if (restore()) {
        emit picksChanged();
        emit ordersChanged();
    }
}

void QuizAttempt::setDay(const DayRef& day)
{
    // The same day number again keeps the answers, even when the DayRef is a new object. A change
    // to or from an invalid day always goes through.
    if (day.valid() && day_.valid() && day.number() == day_.number())
        return;
    day_ = day;
    // picks_ is sized to the day's question count before restore runs, because restore compares
    // the kept pass against this size.
    picks_.assign(day_.valid() ? day_.quizCount() : 0, -1);
    orders_.clear();
    // The result is not needed here, since all three signals are emitted whether or not a pass was
    // taken.
    restore();
    emit dayChanged();
    emit picksChanged();
    emit ordersChanged();
}

bool QuizAttempt::restore()
{
    if (!appState_ || !day_.valid())
        return false;
    const QVariantList picks = appState_->work(day_.number(), QStringLiteral("quiz")).toList();
    // A pass kept for a quiz that has since changed its length is not the learner's any more.
    if (picks.size() != qsizetype(picks_.size()))
        return false;
    const Day* day = day_.record();
    for (std::size_t q = 0; q < picks_.size(); ++q) {
        const int pick = picks[qsizetype(q)].toInt();
        // A kept pick outside the question's options becomes unanswered. With 4 options, a kept 5
        // or -2 gives -1, and a kept 3 stays.
        picks_[q] = pick >= 0 && day && std::size_t(pick) < day->quiz[q].options.size() ? pick : -1;
    }
    orders_.clear();
    const QVariantList orders = appState_->work(day_.number(), QStringLiteral("orders")).toList();
    // Orders are taken only when there is one per question. Otherwise orders_ stays empty and
    // every question uses the course's order.
    if (orders.size() == qsizetype(picks_.size())) {
        for (std::size_t q = 0; q < picks_.size(); ++q) {
            // Only a permutation of the question's options is an order; anything else is the
            // course's order.
            QVariantList order;
            std::vector<int> sorted;
            for (const QVariant& v : orders[qsizetype(q)].toList()) {
                order.push_back(v.toInt());
                sorted.push_back(v.toInt());
            }
            std::sort(sorted.begin(), sorted.end());
            // With 3 options, [2,0,1] sorts to [0,1,2] and is kept, while [0,0,2] or [0,1] becomes
            // the course's order.
            bool valid = day && sorted.size() == day->quiz[q].options.size();
            for (std::size_t i = 0; valid && i < sorted.size(); ++i)
                valid = sorted[i] == int(i);
            orders_.push_back(valid ? order : QVariantList());
        }
    }
    // True whenever the picks were taken, even when no orders were kept.
    return true;
}

void QuizAttempt::store() const
{
    if (!appState_ || !day_.valid())
        return;
    // Picks and orders are kept under separate keys of the same day, and restore reads both of
    // them back.
    appState_->saveWork(day_.number(), QStringLiteral("quiz"), pickList());
    appState_->saveWork(day_.number(), QStringLiteral("orders"), orderList());
}

QVariantList QuizAttempt::pickList() const
{
    QVariantList list;
    list.reserve(qsizetype(picks_.size()));
    for (int p : picks_)
        list.push_back(p);
    return list;
}

int QuizAttempt::answered() const
{
    return int(std::count_if(picks_.begin(), picks_.end(), [](int p) { return p >= 0; }));
}

int QuizAttempt::score() const
{
    int right = 0;
    for (std::size_t q = 0; q < picks_.size(); ++q)
        right += isRight(int(q)) ? 1 : 0;
    return right;
}

bool QuizAttempt::isRight(int question) const
{
    if (question < 0 || std::size_t(question) >= picks_.size())
        return false;
    const int pick = picks_[std::size_t(question)];
    // The pick >= 0 test matters because quizAnswer gives -1 for a question it has no answer for,
    // which would otherwise match an unanswered -1.
    return pick >= 0 && pick == day_.quizAnswer(std::size_t(question));
}

void QuizAttempt::pick(int question, int option)
{
    // Out-of-range questions, negative options and questions already answered are ignored. The
    // option is not checked against the question's option count.
    if (question < 0 || std::size_t(question) >= picks_.size() || picks_[std::size_t(question)] >= 0 || option < 0)
        return;
    picks_[std::size_t(question)] = option;
    // The kept pass already holds the pick when picksChanged reaches its listeners.
    store();
    emit picksChanged();
    // Every answer is a review of the question's card; the first one brings the card into the deck.
    if (appState_)
        appState_->learning()->answerQuiz(day_.number(), question, option == day_.quizAnswer(std::size_t(question)));
    // Because each question takes one pick, only the pick that fills the last open question finds
    // the pass complete. A retryMissed pass completes again and hands its score over again.
    if (complete() && appState_)
        appState_->saveScore(day_.number(), score());
}

void QuizAttempt::retry()
{
    std::fill(picks_.begin(), picks_.end(), -1);
    const Day* day = day_.record();
    std::vector<QVariantList> orders;
    // The new orders follow the record's question count. With no day record, orders_ ends up empty
    // and every question uses the course's order.
    for (std::size_t q = 0; day && q < day->quiz.size(); ++q) {
        // Each question's last order is passed in, so that its new order differs from what the
        // learner just saw.
        const QVariantList before = q < orders_.size() ? orders_[q] : QVariantList();
        orders.push_back(shuffledOrder(int(day->quiz[q].options.size()), before));
    }
    orders_ = std::move(orders);
    store();
    emit picksChanged();
    emit ordersChanged();
}

void QuizAttempt::retryMissed()
{
    bool changed = false;
    for (std::size_t q = 0; q < picks_.size(); ++q) {
        // Unanswered questions (-1) and right answers are left as they are. The option orders stay
        // unchanged.
        if (picks_[q] >= 0 && picks_[q] != day_.quizAnswer(q)) {
            picks_[q] = -1;
            changed = true;
        }
    }
    // When no answer was wrong, nothing is stored and no signal is sent.
    if (changed) {
        store();
        emit picksChanged();
    }
}

QVariantList QuizAttempt::orderList() const
{
    QVariantList list;
    // Each entry is itself a list, which is empty for a question in the course's order.
    for (const QVariantList& order : orders_)
        list.push_back(order);
    return list;
}

} // namespace quorvel
