/*
 * Builds the list readers of DayRef and the course-wide counts of ProgressRef. Nested views are
 * made with the DayRef's share of the course, and the progress readers go through the Progress
 * methods against the whole course.
 */
#include "state/records.h"

namespace quorvel {
namespace {

// Wraps each item in a view that points at that item inside the course and holds its own share of
// the course, so the pointer stays valid for as long as the view lives.
template <typename Ref, typename T>
QVariantList refs(const Course& course, const std::vector<T>& items)
{
    QVariantList out;
    out.reserve(qsizetype(items.size()));
    for (const T& item : items)
        out.push_back(QVariant::fromValue(Ref(course, &item)));
    return out;
}

} // namespace

QVariantList DayRef::lesson() const { return d_ ? refs<SectionRef>(course_, d_->lesson) : QVariantList(); }
QVariantList DayRef::quiz() const { return d_ ? refs<QuizRef>(course_, d_->quiz) : QVariantList(); }
QVariantList DayRef::fill() const { return d_ ? refs<FillRef>(course_, d_->fill) : QVariantList(); }
QVariantList DayRef::tasks() const { return d_ ? refs<TaskRef>(course_, d_->tasks) : QVariantList(); }

int ProgressRef::doneCount() const
{
    if (!course_)
        return 0;
    int n = 0;
    // Only days that are in the course count, so a done entry for a day outside the course is left
    // out.
    for (const Day& d : *course_)
        n += p_.done().contains(d.day) ? 1 : 0;
    return n;
}

double ProgressRef::fraction() const
{
    return course_ ? p_.fraction(*course_) : 0.0;
}

qint64 ProgressRef::next() const
{
    // When no day is left, this gives 0; hasNext tells that case apart from a real day numbered 0.
    return course_ ? p_.next(*course_).value_or(0) : 0;
}

bool ProgressRef::hasNext() const
{
    return course_ && p_.next(*course_).has_value();
}

} // namespace quorvel
