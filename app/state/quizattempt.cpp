#include "state/quizattempt.h"

#include "state/appstate.h"

#include <algorithm>

namespace quorvel {

QuizAttempt::QuizAttempt(QObject* parent) : QObject(parent) {}

void QuizAttempt::setAppState(AppState* state)
{
    if (state == appState_)
        return;
    appState_ = state;
    emit appStateChanged();
}

void QuizAttempt::setDay(const DayRef& day)
{
    if (day.valid() && day_.valid() && day.number() == day_.number())
        return;
    day_ = day;
    picks_.assign(day_.valid() ? day_.quizCount() : 0, -1);
    emit dayChanged();
    emit picksChanged();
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
    for (std::size_t q = 0; q < picks_.size(); ++q) {
        if (picks_[q] >= 0 && picks_[q] == day_.quizAnswer(q))
            ++right;
    }
    return right;
}

int QuizAttempt::pickOf(int question) const
{
    return question >= 0 && std::size_t(question) < picks_.size() ? picks_[std::size_t(question)] : -1;
}

void QuizAttempt::pick(int question, int option)
{
    if (question < 0 || std::size_t(question) >= picks_.size() || picks_[std::size_t(question)] >= 0 || option < 0)
        return;
    picks_[std::size_t(question)] = option;
    emit picksChanged();
    if (complete() && appState_)
        appState_->saveScore(day_.number(), score());
}

void QuizAttempt::retry()
{
    std::fill(picks_.begin(), picks_.end(), -1);
    emit picksChanged();
}

} // namespace quorvel
