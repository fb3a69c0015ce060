#pragma once
// The rows of the day list: every day of the course, grouped by level (levels in the order of
// their first appearance, days in course order inside a level), with the learner's marks.
#include "state/recordviews.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class DayListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The day list belongs to the application state")
public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        TitleRole,
        LevelRole,
        MinutesRole,
        DoneRole,
        BestRole,        // the best quiz score, or -1 when none is recorded
        QuizCountRole,
        TaskCountRole,
        SolvedTasksRole,
    };
    Q_ENUM(Role)

    explicit DayListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCourse(Course days, const Progress& progress);
    void setProgress(const Progress& progress);
    // The row of day `number`, or -1.
    Q_INVOKABLE int rowOf(qint64 number) const;

private:
    Course days_;
    Progress progress_;
    std::vector<std::size_t> order_;
};

} // namespace quorvel
