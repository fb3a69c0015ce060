#pragma once
// One pass through the quiz of a day: the picked options, how many are answered, the score, and
// the hand-over of the score to the state once the pass is complete.
#include "state/recordviews.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quorvel {

class AppState;

class QuizAttempt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(quorvel::DayRef day READ day WRITE setDay NOTIFY dayChanged)
    // Per question, the index of the picked option, or -1 while unanswered.
    Q_PROPERTY(QVariantList picks READ pickList NOTIFY picksChanged)
    Q_PROPERTY(int total READ total NOTIFY picksChanged)
    Q_PROPERTY(int answered READ answered NOTIFY picksChanged)
    Q_PROPERTY(int score READ score NOTIFY picksChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY picksChanged)
    // Per question, the order its options are shown in (option indices); empty for the course's
    // own order, which a first pass uses.
    Q_PROPERTY(QVariantList orders READ orderList NOTIFY ordersChanged)

public:
    explicit QuizAttempt(QObject* parent = nullptr);

    AppState* appState() const { return appState_; }
    void setAppState(AppState* state);
    DayRef day() const { return day_; }
    // Another day shows that day's kept pass (a new one when none is kept); the same day again
    // keeps the answers.
    void setDay(const DayRef& day);

    QVariantList pickList() const;
    int total() const { return int(picks_.size()); }
    int answered() const;
    // The number of questions whose picked option is the right one.
    int score() const;
    bool complete() const { return answered() == total(); }
    // The option picked for question `question` is the right one.
    Q_INVOKABLE bool isRight(int question) const;

    // Records the answer to `question`. A question is answered once; the pick that answers the
    // last open question hands the score to the state, once per complete pass.
    Q_INVOKABLE void pick(int question, int option);
    // Starts a new pass: every question unanswered, each with its options in a new order (the
    // answer is still judged by the option's index).
    Q_INVOKABLE void retry();
    // Opens again only the questions answered wrong; the right answers stay. Answering them
    // completes the pass again, which hands its score over once more.
    Q_INVOKABLE void retryMissed();
    QVariantList orderList() const;

signals:
    void appStateChanged();
    void dayChanged();
    void picksChanged();
    void ordersChanged();

private:
    // Takes the pass kept for the day, if any; false when there is none to take.
    bool restore();
    // Keeps the pass, so that it is shown again after a restart.
    void store() const;

    QPointer<AppState> appState_;
    DayRef day_;
    std::vector<int> picks_;
    std::vector<QVariantList> orders_;
};

} // namespace quorvel
