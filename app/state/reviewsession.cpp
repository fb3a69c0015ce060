#include "state/reviewsession.h"

#include "state/appstate.h"

namespace quorvel {

ReviewSession::ReviewSession(QObject* parent) : QObject(parent) {}

void ReviewSession::setAppState(AppState* state)
{
    if (appState_ == state)
        return;
    if (appState_)
        disconnect(appState_->learning(), nullptr, this, nullptr);
    appState_ = state;
    // A changed limit or deck can let more cards in.
    if (appState_)
        connect(appState_->learning(), &Learning::deckChanged, this, &ReviewSession::shownChanged);
    emit appStateChanged();
}

QVariantMap ReviewSession::current() const
{
    return finished() ? QVariantMap() : cards_[position_].toMap();
}

bool ReviewSession::moreDue() const
{
    return finished() && appState_ && appState_->learning()->dueTotal() > 0;
}

void ReviewSession::start()
{
    if (appState_) {
        appState_->learning()->refresh();
        cards_ = appState_->learning()->dueCards();
    } else {
        cards_.clear();
    }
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
}

void ReviewSession::record(bool right)
{
    const QVariantMap card = current();
    const qint64 day = card.value(QStringLiteral("day")).toLongLong();
    const int index = card.value(QStringLiteral("index")).toInt();
    if (card.value(QStringLiteral("kind")).toString() == QStringLiteral("quiz"))
        appState_->learning()->answerQuiz(day, index, right);
    else
        appState_->learning()->checkFill(day, index, right);
    answered_ = true;
    right_ += right ? 1 : 0;
}

void ReviewSession::pick(int option)
{
    if (finished() || answered_ || option < 0 || !appState_)
        return;
    const auto quiz = current().value(QStringLiteral("quiz")).value<QuizRef>();
    if (!quiz.record())
        return;
    picked_ = option;
    record(option == quiz.answer());
    emit shownChanged();
}

bool ReviewSession::check(const QString& typed)
{
    if (finished() || !appState_)
        return false;
    const auto fill = current().value(QStringLiteral("fill")).value<FillRef>();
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
