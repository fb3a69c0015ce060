/*
 * Holds the state of one fill-in answer and mirrors it into the application's stored day work.
 * Setters for the exercise's place call restore, which loads the kept text, verdict and solved
 * mark. keep, called from setText and check, writes them back into the day's "fill" list at the
 * exercise's index. Both do nothing unless records is on, an AppState is set and the index is
 * non-negative, and both wait until QML has finished setting properties. A dayWasReset from
 * AppState for this day clears everything and is passed on as wasReset.
 */
#include "state/fillattempt.h"

#include "state/appstate.h"

namespace quorvel {

namespace {
const QString kResult = QStringLiteral("result");
const QString kSolved = QStringLiteral("solved");
const QString kText = QStringLiteral("text");
} // namespace

FillAttempt::FillAttempt(QObject* parent) : QObject(parent) {}

void FillAttempt::setAppState(AppState* state)
{
    if (state == appState_)
        return;
    // Drops the old state's connections to this object, so a reset reported by a previous state no
    // longer clears it.
    if (appState_)
        disconnect(appState_, nullptr, this, nullptr);
    appState_ = state;
    if (appState_)
        connect(appState_, &AppState::dayWasReset, this, [this](qint64 day) {
            if (recording() && day == day_) {
                clear();
                emit wasReset();
            }
        });
    emit appStateChanged();
    // Restores after the switch, so the answer kept in the new state is shown.
    restore();
}

void FillAttempt::setFill(const FillRef& fill)
{
    // Compares the underlying records, so assigning another reference to the same record emits
    // nothing.
    if (fill.record() == fill_.record())
        return;
    fill_ = fill;
    emit fillChanged();
}

void FillAttempt::setDay(qint64 day)
{
    if (day == day_)
        return;
    day_ = day;
    emit placeChanged();
    restore();
}

void FillAttempt::setIndex(int index)
{
    if (index == index_)
        return;
    index_ = index;
    emit placeChanged();
    restore();
}

void FillAttempt::setRecords(bool records)
{
    if (records == records_)
        return;
    records_ = records;
    emit placeChanged();
    restore();
}

void FillAttempt::componentComplete()
{
    // QML calls classBegin, which clears complete_, before setting properties. Restoring here runs
    // once, with day, index and state all set.
    complete_ = true;
    restore();
}

bool FillAttempt::recording() const
{
    return records_ && appState_ && index_ >= 0;
}

QVariant FillAttempt::result() const
{
    // A QVariant holding nullptr reads as null in QML.
    if (verdict_ == Verdict::None)
        return QVariant::fromValue(nullptr);
    return verdict_ == Verdict::Right;
}

void FillAttempt::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit textChanged();
    // A verdict belongs to the text it judged.
    if (verdict_ != Verdict::None) {
        verdict_ = Verdict::None;
        hint_.clear();
        emit resultChanged();
    }
    keep();
}

bool FillAttempt::check()
{
    const bool right = fill_.check(text_);
    verdict_ = right ? Verdict::Right : Verdict::Wrong;
    // A hint is computed only for a wrong answer, and only when a state is there to supply it.
    hint_ = right || !appState_ ? QString() : appState_->learning()->fillHint(fill_, text_);
    // Every check is a review of the card, a wrong one only while the exercise is unsolved; a
    // check of nothing typed is no attempt at the question.
    if (recording() && (right || !solved_) && !text_.trimmed().isEmpty())
        appState_->learning()->checkFill(day_, index_, right);
    // Solved sticks once true: a later wrong check does not clear it, and from then on wrong
    // checks are no longer reported.
    solved_ = solved_ || right;
    keep();
    emit resultChanged();
    emit checked(right);
    return right;
}

void FillAttempt::clear()
{
    // textChanged fires only if text was present. resultChanged always fires, because verdict,
    // hint and solved are all reset.
    const bool hadText = !text_.isEmpty();
    text_.clear();
    verdict_ = Verdict::None;
    hint_.clear();
    solved_ = false;
    if (hadText)
        emit textChanged();
    emit resultChanged();
}

void FillAttempt::restore()
{
    if (!complete_ || !recording())
        return;
    const QVariantList kept = appState_->work(day_, QStringLiteral("fill")).toList();
    // An index past the kept list, or a null entry there (its toMap is empty), means nothing is
    // kept, and the current state is left as it is.
    const QVariantMap mine = index_ < kept.size() ? kept[index_].toMap() : QVariantMap();
    if (mine.isEmpty())
        return;
    // While set, keep does nothing, so restoring never writes back what it has just read.
    restoring_ = true;
    const QString text = mine.value(kText).toString();
    if (text != text_) {
        text_ = text;
        emit textChanged();
    }
    const QVariant result = mine.value(kResult);
    // Only a stored bool counts as a verdict; null or any other type means no verdict stands.
    verdict_ = result.typeId() != QMetaType::Bool ? Verdict::None : result.toBool() ? Verdict::Right : Verdict::Wrong;
    solved_ = mine.value(kSolved).toBool();
    // The hint is not stored, so it is recomputed from the restored text.
    hint_ = verdict_ == Verdict::Wrong ? appState_->learning()->fillHint(fill_, text_) : QString();
    restoring_ = false;
    emit resultChanged();
}

void FillAttempt::keep() const
{
    if (!recording() || restoring_ || !complete_)
        return;
    // The day's fill-in answers: { text, result, solved } per exercise, null where none is kept.
    QVariantList kept = appState_->work(day_, QStringLiteral("fill")).toList();
    // Pads with nulls up to the index. With one kept entry and index 3, nulls are pushed at 1, 2
    // and 3, and 3 is then overwritten.
    while (kept.size() <= index_)
        kept.push_back(QVariant::fromValue(nullptr));
    // result() gives null, true or false, which restore reads back through its bool check.
    kept[index_] = QVariantMap{{kText, text_}, {kResult, result()}, {kSolved, solved_}};
    appState_->saveWork(day_, QStringLiteral("fill"), kept);
}

} // namespace quorvel
