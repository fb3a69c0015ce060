/*
 * Each view class pairs a share of the course with a raw pointer to one record inside it, and
 * every reader turns that record's text into Qt types through qs and qsList. DayRef hands out
 * views of its lesson, quiz, fill, task and exercise records that carry the same share of the
 * course. ProgressRef instead holds its own Progress together with the course, so that its counts
 * can be measured against the course. In a default-made view every reader gives an empty value,
 * false, 0 or -1 and never dereferences.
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

// Text conversions used by every reader: one string, or a list of strings as a QVariantList.
QString qs(const std::string& text);
QVariantList qsList(const std::vector<std::string>& texts);

class SectionRef {
    Q_GADGET
    QML_VALUE_TYPE(section)
    Q_PROPERTY(QString h READ h CONSTANT)
    Q_PROPERTY(QString p READ p CONSTANT)
    Q_PROPERTY(bool hasCode READ hasCode CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
public:
    SectionRef() = default;
    // The record must lie inside the vector that c shares, since the view keeps only c alive.
    SectionRef(Course c, const Section* s) : course_(std::move(c)), s_(s) {}
    QString h() const { return s_ ? qs(s_->h) : QString(); }
    QString p() const { return s_ ? qs(s_->p) : QString(); }
    bool hasCode() const { return s_ && s_->code.has_value(); }
    QString code() const { return hasCode() ? qs(*s_->code) : QString(); }

private:
    Course course_;
    const Section* s_ = nullptr;
};

class QuizRef {
    Q_GADGET
    QML_VALUE_TYPE(quiz)
    Q_PROPERTY(QString q READ q CONSTANT)
    Q_PROPERTY(QString why READ why CONSTANT)
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(qint64 answer READ answer CONSTANT)
public:
    QuizRef() = default;
    QuizRef(Course c, const Quiz* q) : course_(std::move(c)), q_(q) {}
    QString q() const { return q_ ? qs(q_->q) : QString(); }
    QString why() const { return q_ ? qs(q_->why) : QString(); }
    QVariantList options() const { return q_ ? qsList(q_->options) : QVariantList(); }
    // -1 for a view with no record.
    qint64 answer() const { return q_ ? q_->answer : -1; }

private:
    Course course_;
    const Quiz* q_ = nullptr;
};

class FillRef {
    Q_GADGET
    QML_VALUE_TYPE(fill)
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString why READ why CONSTANT)
    Q_PROPERTY(QString firstAnswer READ firstAnswer CONSTANT)
public:
    FillRef() = default;
    FillRef(Course c, const Fill* f) : course_(std::move(c)), f_(f) {}
    QString prompt() const { return f_ ? qs(f_->prompt) : QString(); }
    QString code() const { return f_ ? qs(f_->code) : QString(); }
    QString why() const { return f_ ? qs(f_->why) : QString(); }
    // The answer revealed on request; empty when the exercise has none.
    QString firstAnswer() const { return f_ && !f_->answers.empty() ? qs(f_->answers.front()) : QString(); }
    // Matching is left to the record's own check. With no record, nothing matches.
    Q_INVOKABLE bool check(const QString& typed) const { return f_ && f_->check(typed.toStdString()); }
    // The raw record for C++ callers. It is null in a default-made view and valid only while a
    // share of the course is held.
    const Fill* get() const { return f_; }

private:
    Course course_;
    const Fill* f_ = nullptr;
};

class ExerciseRef {
    Q_GADGET
    QML_VALUE_TYPE(exercise)
    Q_PROPERTY(QString task READ task CONSTANT)
    Q_PROPERTY(QString solution READ solution CONSTANT)
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)
public:
    ExerciseRef() = default;
    ExerciseRef(Course c, const Exercise* e) : course_(std::move(c)), e_(e) {}
    QString task() const { return e_ ? qs(e_->task) : QString(); }
    QString solution() const { return e_ ? qs(e_->solution) : QString(); }
    QVariantList steps() const { return e_ ? qsList(e_->steps) : QVariantList(); }

private:
    Course course_;
    const Exercise* e_ = nullptr;
};

class TaskRef {
    Q_GADGET
    QML_VALUE_TYPE(task)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString scenario READ scenario CONSTANT)
    Q_PROPERTY(QString solution READ solution CONSTANT)
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)
    Q_PROPERTY(QVariantList hints READ hints CONSTANT)
    Q_PROPERTY(QVariantList checks READ checks CONSTANT)
public:
    TaskRef() = default;
    TaskRef(Course c, const Task* t) : course_(std::move(c)), t_(t) {}
    QString title() const { return t_ ? qs(t_->title) : QString(); }
    QString scenario() const { return t_ ? qs(t_->scenario) : QString(); }
    QString solution() const { return t_ ? qs(t_->solution) : QString(); }
    QVariantList steps() const { return t_ ? qsList(t_->steps) : QVariantList(); }
    QVariantList hints() const { return t_ ? qsList(t_->hints) : QVariantList(); }
    QVariantList checks() const { return t_ ? qsList(t_->checks) : QVariantList(); }

private:
    Course course_;
    const Task* t_ = nullptr;
};

class DayRef {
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
    DayRef() = default;
    DayRef(Course c, const Day* d) : course_(std::move(c)), d_(d) {}
    bool valid() const { return d_ != nullptr; }
    // An invalid view reports day 0.
    qint64 number() const { return d_ ? d_->day : 0; }
    qint64 minutes() const { return d_ ? d_->minutes : 0; }
    QString level() const { return d_ ? qs(d_->level) : QString(); }
    QString title() const { return d_ ? qs(d_->title) : QString(); }
    QVariantList topics() const { return d_ ? qsList(d_->topics) : QVariantList(); }
    QVariantList lesson() const;
    QVariantList quiz() const;
    QVariantList fill() const;
    QVariantList tasks() const;
    // The exercise view points at a member of this day record and shares the same course.
    ExerciseRef exercise() const { return d_ ? ExerciseRef(course_, &d_->exercise) : ExerciseRef(); }
    const Day* get() const { return d_; }
    // Views are equal only when they point at the same record object. The course share is not
    // compared, and two default-made views are equal.
    bool operator==(const DayRef& o) const { return d_ == o.d_; }

private:
    Course course_;
    const Day* d_ = nullptr;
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
    // These per-day readers need no course and work even in a view with no course.
    Q_INVOKABLE bool isDone(qint64 day) const { return p_.done().contains(day); }
    Q_INVOKABLE bool hasBest(qint64 day) const { return p_.best().get(day).has_value(); }
    // -1 when the day has no best score.
    Q_INVOKABLE qint64 best(qint64 day) const { return p_.best().get(day).value_or(-1); }
    Q_INVOKABLE bool isTaskSolved(qint64 day, qint64 index) const
    {
        // Solved tasks are looked up by the key Progress builds from the day and the task index.
        return p_.tasks().contains(Progress::taskKey(day, index));
    }
    const Progress& get() const { return p_; }

private:
    Course course_;
    Progress p_;
};

} // namespace quorvel
