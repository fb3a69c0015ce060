/*
 * Walks the learner through a fixed list of due cards copied by start(), with position_ indexing
 * the card shown and finished() true once it reaches the list's size. clearShown() resets the
 * per-card state at start() and at each next(). pick() and check() hand the first real attempt to
 * record(), which passes it to Learning and counts right answers. Each mutating method ends by
 * emitting the signals of the properties it changed.
 */
#include "state/reviewsession.h"

#include "state/appstate.h"

namespace quorvel {

ReviewSession::ReviewSession(QObject* parent) : QObject(parent) {}

void ReviewSession::setAppState(AppState* state)
{
    // Setting the same state again returns at once, so no second connection is made and
    // appStateChanged is not emitted.
    if (appState_ == state)
        return;
    // The old Learning is disconnected before the pointer is replaced; otherwise its deckChanged
    // would keep emitting shownChanged here.
    if (appState_)
        disconnect(appState_->learning(), nullptr, this, nullptr);
    appState_ = state;
    // A changed limit or deck can let more cards in.
    if (appState_)
        connect(appState_->learning(), &Learning::deckChanged, this, &ReviewSession::shownChanged);
    emit appStateChanged();
}

DueCard ReviewSession::current() const
{
    // Indexing happens only while position_ < count(), so an empty or finished pass never reads
    // past the list.
    return finished() ? DueCard() : cards_[position_];
}

bool ReviewSession::slipping() const
{
    if (finished() || !appState_)
        return false;
    const DueCard& card = cards_[position_];
    return appState_->learning()->keepsSlipping(card.isQuiz() ? QStringLiteral("quiz") : QStringLiteral("fill"),
                                                card.day, card.index);
}

bool ReviewSession::moreDue() const
{
    return finished() && appState_ && appState_->learning()->dueTotal() > 0;
}

QString ReviewSession::finishText() const
{
    if (!finished() || !appState_)
        return {};
    // With nothing still due, the text says when the next card falls due instead.
    if (!moreDue())
        return appState_->learning()->nextDueText();
    const int more = appState_->learning()->dueTotal();
    // A dueTotal() of 3 gives "3 more cards are due today…"; exactly 1 takes the singular
    // sentence.
    return more == 1 ? tr("1 more card is due today, beyond your daily limit.")
                     : tr("%1 more cards are due today, beyond your daily limit.").arg(more);
}

void ReviewSession::start()
{
    if (appState_) {
        appState_->learning()->refresh();
        cards_ = appState_->learning()->dueCards();
    } else {
        cards_.clear();
    }
    // position_ and right_ restart at zero, and all three signals fire because count, position and
    // per-card state may all have changed.
    position_ = 0;
    right_ = 0;
    clearShown();
    emit cardsChanged();
    emit positionChanged();
    emit shownChanged();
}

void ReviewSession::clearShown()
{
    picked_ = -1;
    answered_ = false;
    answeredRight_ = false;
}

void ReviewSession::record(bool right)
{
    // Callers have already checked !finished() and appState_, so cards_[position_] and appState_
    // are valid here.
    const DueCard& card = cards_[position_];
    if (card.isQuiz())
        appState_->learning()->answerQuiz(card.day, card.index, right);
    else
        appState_->learning()->checkFill(card.day, card.index, right);
    answered_ = true;
    answeredRight_ = right;
    right_ += right ? 1 : 0;
}

void ReviewSession::pick(int option)
{
    // Once answered_ is set, further picks are ignored, so only the first choice is recorded.
    if (finished() || answered_ || option < 0 || !appState_)
        return;
    const QuizRef quiz = cards_[position_].quiz;
    if (!quiz.record())
        return;
    picked_ = option;
    // If the learner picks option 2 and quiz.answer() is 2, the card is recorded right; either way
    // picked_ keeps the learner's choice.
    record(option == quiz.answer());
    emit shownChanged();
}

bool ReviewSession::check(const QString& typed)
{
    if (finished() || !appState_)
        return false;
    const FillRef fill = cards_[position_].fill;
    if (!fill.record())
        return false;
    // The verdict is computed on every call, even after the card is answered, so later checks
    // still return it without recording again.
    const bool right = fill.check(typed);
    // Checking an empty field is no attempt at the question.
    if (!answered_ && !typed.trimmed().isEmpty()) {
        record(right);
        emit shownChanged();
    }
    return right;
}

void ReviewSession::next()
{
    // Moving on requires an answer; calling next() before one does nothing.
    if (finished() || !answered_)
        return;
    ++position_;
    clearShown();
    emit positionChanged();
    emit shownChanged();
}

void ReviewSession::reviewMore()
{
    if (!appState_)
        return;
    appState_->learning()->reviewMore();
    start();
}

} // namespace quorvel
