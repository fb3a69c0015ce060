/*
 * RecordView holds a share of the course and a raw pointer to one record in it, and each gadget
 * inherits its constructors and reads r_, turning the record's text into Qt types through qs and
 * qsList. DayRef hands out nested views with the same share of the course. It also gives
 * QuizAttempt the question count and the right answers as plain numbers. ProgressRef holds its own
 * Progress beside the course and measures it against the course. In a default-made view every
 * reader gives an empty value, false, 0 or -1.
 */
#pragma once
// Read-only views of the course records and of the progress, as QML value types.
// Each view shares ownership of the course it points into, so it stays valid on its own.
#include "core/course.h"
#include "core/progress.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace quorvel {

using Course = std::shared_ptr<const std::vector<Day>>;

QString qs(const std::string& text);
QVariantList qsList(const std::vector<std::string>& texts);

// What every view holds: the record it shows (null in a default-made view) and a share of the
// course it lies in.
template <typename Record>
class RecordView {
public:
    RecordView() = default;
    // The record must lie inside the vector that course shares, because the view keeps only that
    // share alive.
    RecordView(Course course, const Record* record) : course_(std::move(course)), r_(record) {}
    // The record shown, for C++ callers (the review deck, near-miss hints).
    const Record* record() const { return r_; }

protected:
    Course course_;
    // Stays null in a default-made view, and every reader of the subclasses tests it first.
    const Record* r_ = nullptr;
};

class SectionRef : public RecordView<Section> {
    Q_GADGET
    QML_VALUE_TYPE(section)
    Q_PROPERTY(QString h READ h CONSTANT)
    Q_PROPERTY(QString p READ p CONSTANT)
    Q_PROPERTY(bool hasCode READ hasCode CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
public:
    using RecordView::RecordView;
    QString h() const { return r_ ? qs(r_->h) : QString(); }
    QString p() const { return r_ ? qs(r_->p) : QString(); }
    bool hasCode() const { return r_ && r_->code.has_value(); }
    QString code() const { return hasCode() ? qs(*r_->code) : QString(); }
};

class QuizRef : public RecordView<Quiz> {
    Q_GADGET
    QML_VALUE_TYPE(quiz)
    Q_PROPERTY(QString q READ q CONSTANT)
    Q_PROPERTY(QString why READ why CONSTANT)
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(qint64 answer READ answer CONSTANT)
public:
    using RecordView::RecordView;
    QString q() const { return r_ ? qs(r_->q) : QString(); }
    QString why() const { return r_ ? qs(r_->why) : QString(); }
    QVariantList options() const { return r_ ? qsList(r_->options) : QVariantList(); }
    // -1 for a view with no record.
    qint64 answer() const { return r_ ? r_->answer : -1; }
};

class FillRef : public RecordView<Fill> {
    Q_GADGET
    QML_VALUE_TYPE(fill)
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString why READ why CONSTANT)
    Q_PROPERTY(QString firstAnswer READ firstAnswer CONSTANT)
public:
    using RecordView::RecordView;
    QString prompt() const { return r_ ? qs(r_->prompt) : QString(); }
    QString code() const { return r_ ? qs(r_->code) : QString(); }
    QString why() const { return r_ ? qs(r_->why) : QString(); }
    // The answer revealed on request; empty when the exercise has none.
    QString firstAnswer() const { return r_ && !r_->answers.empty() ? qs(r_->answers.front()) : QString(); }
    // Matching is left to the record's own check. With no record, nothing matches.
    Q_INVOKABLE bool check(const QString& typed) const { return r_ && r_->check(typed.toStdString()); }
};

class ExerciseRef : public RecordView<Exercise> {
    Q_GADGET
    QML_VALUE_TYPE(exercise)
    Q_PROPERTY(QString task READ task CONSTANT)
    Q_PROPERTY(QString solution READ solution CONSTANT)
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)
public:
    using RecordView::RecordView;
    QString task() const { return r_ ? qs(r_->task) : QString(); }
    QString solution() const { return r_ ? qs(r_->solution) : QString(); }
    QVariantList steps() const { return r_ ? qsList(r_->steps) : QVariantList(); }
};

class TaskRef : public RecordView<Task> {
    Q_GADGET
    QML_VALUE_TYPE(task)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString scenario READ scenario CONSTANT)
    Q_PROPERTY(QString solution READ solution CONSTANT)
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)
    Q_PROPERTY(QVariantList hints READ hints CONSTANT)
    Q_PROPERTY(QVariantList checks READ checks CONSTANT)
public:
    using RecordView::RecordView;
    QString title() const { return r_ ? qs(r_->title) : QString(); }
    QString scenario() const { return r_ ? qs(r_->scenario) : QString(); }
    QString solution() const { return r_ ? qs(r_->solution) : QString(); }
    QVariantList steps() const { return r_ ? qsList(r_->steps) : QVariantList(); }
    QVariantList hints() const { return r_ ? qsList(r_->hints) : QVariantList(); }
    QVariantList checks() const { return r_ ? qsList(r_->checks) : QVariantList(); }
};

class DayRef : public RecordView<Day> {
    Q_GADGET
    QML_VALUE_TYPE(day)
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(qint64 number READ number CONSTANT)
    Q_PROPERTY(qint64 minutes READ minutes CONSTANT)
    Q_PROPERTY(QString level READ level CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList topics READ topics CONSTANT)
    Q_PROPERTY(QVariantList lesson READ lesson CONSTANT)
    Q_PROPERTY(QVariantList quiz READ quiz CONSTANT)
    Q_PROPERTY(QVariantList fill READ fill CONSTANT)
    Q_PROPERTY(QVariantList tasks READ tasks CONSTANT)
    Q_PROPERTY(quorvel::ExerciseRef exercise READ exercise CONSTANT)
public:
    using RecordView::RecordView;
    bool valid() const { return r_ != nullptr; }
    // An invalid view reports day 0.
    qint64 number() const { return r_ ? r_->day : 0; }
    qint64 minutes() const { return r_ ? r_->minutes : 0; }
    QString level() const { return r_ ? qs(r_->level) : QString(); }
    QString title() const { return r_ ? qs(r_->title) : QString(); }
    QVariantList topics() const { return r_ ? qsList(r_->topics) : QVariantList(); }
    QVariantList lesson() const;
    QVariantList quiz() const;
    QVariantList fill() const;
    QVariantList tasks() const;
    // The exercise view points at a member of this day record and shares the same course.
    ExerciseRef exercise() const { return r_ ? ExerciseRef(course_, &r_->exercise) : ExerciseRef(); }
    // The number of quiz questions and the right option of question q (-1 past the end).
    std::size_t quizCount() const { return r_ ? r_->quiz.size() : 0; }
    // For a day with 3 questions, quizAnswer(3) gives -1, and so does any q on an invalid view.
    // QuizAttempt relies on this -1 never matching a pick of 0 or more.
    qint64 quizAnswer(std::size_t q) const { return r_ && q < r_->quiz.size() ? r_->quiz[q].answer : -1; }
    // Views are equal only when they point at the same record object. The course share is not
    // compared, and two default-made views are equal.
    bool operator==(const DayRef& o) const { return r_ == o.r_; }
};

// The progress as QML sees it: readers over one immutable record.
class ProgressRef {
    Q_GADGET
    QML_VALUE_TYPE(progress)
    Q_PROPERTY(int doneCount READ doneCount CONSTANT)
    Q_PROPERTY(double fraction READ fraction CONSTANT)
    Q_PROPERTY(bool hasNext READ hasNext CONSTANT)
    Q_PROPERTY(qint64 next READ next CONSTANT)  // the first day not done; see hasNext
public:
    ProgressRef() = default;
    // The Progress is held by the view itself, so later changes to the state's progress do not
    // reach a view already made.
    ProgressRef(Course c, Progress p) : course_(std::move(c)), p_(std::move(p)) {}
    int doneCount() const;
    double fraction() const;
    qint64 next() const;
    bool hasNext() const;
    Q_INVOKABLE bool isDone(qint64 day) const { return p_.done().contains(day); }
    // The record shown, for C++ callers (the progress overview).
    const Progress& record() const { return p_; }
    Q_INVOKABLE bool hasBest(qint64 day) const { return p_.best().get(day).has_value(); }
    // -1 when the day has no best score. These per-day readers need no course.
    Q_INVOKABLE qint64 best(qint64 day) const { return p_.best().get(day).value_or(-1); }
    Q_INVOKABLE bool isTaskSolved(qint64 day, qint64 index) const
    {
        // Solved tasks are looked up by the key Progress builds from the day and the task index.
        return p_.tasks().contains(Progress::taskKey(day, index));
    }

private:
    Course course_;
    Progress p_;
};

} // namespace quorvel
