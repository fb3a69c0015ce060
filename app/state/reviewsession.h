#pragma once
// One pass through the cards due today: which card is shown, what the learner did on it, and
// the hand-over of each card's answer to the review deck. Moving on starts the next card with
// nothing picked, typed or judged, whatever kind of card it is; each card's answer is recorded
// once, with its first attempt.
#include "state/learning.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class AppState;

class ReviewSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(int count READ count NOTIFY cardsChanged)
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    // The card shown; a card of no question once the pass is finished.
    Q_PROPERTY(quorvel::DueCard current READ current NOTIFY positionChanged)
    // The card shown keeps slipping (it was missed often).
    Q_PROPERTY(bool slipping READ slipping NOTIFY positionChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY positionChanged)
    // The option picked on the card shown, -1 while none is.
    Q_PROPERTY(int picked READ picked NOTIFY shownChanged)
    // The card shown has been answered (its answer is recorded): the learner may move on.
    Q_PROPERTY(bool answered READ answered NOTIFY shownChanged)
    // The card shown was answered right.
    Q_PROPERTY(bool answeredRight READ answeredRight NOTIFY shownChanged)
    // Cards answered right in this pass.
    Q_PROPERTY(int right READ right NOTIFY shownChanged)
    // Once the pass is finished: cards are still due today (the limit kept them out).
    Q_PROPERTY(bool moreDue READ moreDue NOTIFY shownChanged)
    // Once the pass is finished: what comes next, in words (more cards beyond the limit, or when
    // the next card falls due); empty before.
    Q_PROPERTY(QString finishText READ finishText NOTIFY shownChanged)

public:
    explicit ReviewSession(QObject* parent = nullptr);

    AppState* appState() const { return appState_; }
    void setAppState(AppState* state);

    int count() const { return int(cards_.size()); }
    int position() const { return position_; }
    DueCard current() const;
    bool slipping() const;
    bool finished() const { return position_ >= count(); }
    int picked() const { return picked_; }
    bool answered() const { return answered_; }
    bool answeredRight() const { return answered_ && answeredRight_; }
    int right() const { return right_; }
    bool moreDue() const;
    QString finishText() const;

    // Takes the cards to review today and shows the first.
    Q_INVOKABLE void start();
    // A quiz card's option picked; only the first pick of a card counts.
    Q_INVOKABLE void pick(int option);
    // A fill-in card checked with `typed`; returns the verdict. The first check of something
    // typed is the card's answer; later checks only judge.
    Q_INVOKABLE bool check(const QString& typed);
    // The next card, once the one shown is answered.
    Q_INVOKABLE void next();
    // Lets more cards than the daily limit in and starts a pass over them.
    Q_INVOKABLE void reviewMore();

signals:
    void appStateChanged();
    void cardsChanged();
    void positionChanged();
    void shownChanged();

private:
    void record(bool right);
    void clearShown();

    QPointer<AppState> appState_;
    QList<DueCard> cards_;
    int position_ = 0;
    int picked_ = -1;
    bool answered_ = false;
    bool answeredRight_ = false;
    int right_ = 0;
};

} // namespace quorvel
