#pragma once
// One fill-in exercise as the learner works on it: the text typed, the verdict of the last check,
// the near-miss hint, whether it was solved, and what a check hands over. On the practice page
// each check is a review of the exercise's card (a wrong one only until the exercise is solved;
// a check of nothing typed is no attempt), and the text, verdict and solved mark are kept with
// the day's work so that the card shows them again when it is made.
#include "state/recordviews.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class AppState;

class FillAttempt : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Where checks are reported and the answer is kept, and where hints come from. Optional.
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(quorvel::FillRef fill READ fill WRITE setFill NOTIFY fillChanged)
    // The exercise's place: the day and its index in the day's fill list (-1: none).
    Q_PROPERTY(qint64 day READ day WRITE setDay NOTIFY placeChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY placeChanged)
    // False where something else records the answer (a review session): checks are only judged,
    // nothing is reported or kept.
    Q_PROPERTY(bool records READ records WRITE setRecords NOTIFY placeChanged)
    // The text in the answer field; a change removes the verdict.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The verdict of the last check of the text: null while none stands, else true or false.
    Q_PROPERTY(QVariant result READ result NOTIFY resultChanged)
    // What a wrong answer is missing, when it is close to an accepted one; else empty.
    Q_PROPERTY(QString hint READ hint NOTIFY resultChanged)
    // Checked right once.
    Q_PROPERTY(bool solved READ solved NOTIFY resultChanged)

public:
    explicit FillAttempt(QObject* parent = nullptr);

    AppState* appState() const { return appState_; }
    void setAppState(AppState* state);
    FillRef fill() const { return fill_; }
    void setFill(const FillRef& fill);
    qint64 day() const { return day_; }
    void setDay(qint64 day);
    int index() const { return index_; }
    void setIndex(int index);
    bool records() const { return records_; }
    void setRecords(bool records);
    QString text() const { return text_; }
    void setText(const QString& text);
    QVariant result() const;
    QString hint() const { return hint_; }
    bool solved() const { return solved_; }

    void classBegin() override { complete_ = false; }
    void componentComplete() override;

    // Judges the text: sets the verdict and the hint, reports the check and keeps the answer.
    Q_INVOKABLE bool check();

signals:
    void appStateChanged();
    void fillChanged();
    void placeChanged();
    void textChanged();
    void resultChanged();
    // A check was made (also one of nothing typed).
    void checked(bool right);
    // The day was started over: nothing is typed, judged or solved any more.
    void wasReset();

private:
    enum class Verdict { None, Right, Wrong };
    bool recording() const;
    // Takes the answer kept for the exercise, if any.
    void restore();
    // Keeps the answer with the day's work.
    void keep() const;
    void clear();

    QPointer<AppState> appState_;
    FillRef fill_;
    qint64 day_ = 0;
    int index_ = -1;
    bool records_ = true;
    QString text_;
    Verdict verdict_ = Verdict::None;
    QString hint_;
    bool solved_ = false;
    bool restoring_ = false;
    // Made from QML: the kept answer is taken once every property is set.
    bool complete_ = true;
};

} // namespace quorvel
