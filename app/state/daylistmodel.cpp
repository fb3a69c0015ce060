/*
 * Presents a shared, read-only vector of days as a flat Qt list model whose rows are a reordering
 * of that vector. order_ maps each row to an index into days_, so the days themselves are never
 * copied or moved. setCourse rebuilds the order inside a model reset. setProgress swaps only the
 * learner's marks and signals just the roles that depend on them. data reads the day and the
 * progress together for each role, and rowOf searches the order back from a day number.
 */
#include "state/daylistmodel.h"

#include <unordered_map>

namespace quorvel {

// days_ starts as an empty vector rather than null, so dereferencing it is valid before the first
// setCourse.
DayListModel::DayListModel(QObject* parent) : QAbstractListModel(parent), days_(std::make_shared<const std::vector<Day>>()) {}

int DayListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(order_.size());
}

QVariant DayListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A row is translated twice: row to course index through order_, then course index to day.
    const Day& day = (*days_)[order_[std::size_t(index.row())]];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return qs(day.title);
    case NumberRole:
        return QVariant::fromValue<qint64>(day.day);
    case LevelRole:
        return qs(day.level);
    case MinutesRole:
        return QVariant::fromValue<qint64>(day.minutes);
    case DoneRole:
        return progress_.done().contains(day.day);
    case BestRole:
        return QVariant::fromValue<qint64>(progress_.best().get(day.day).value_or(-1));
    case QuizCountRole:
        return int(day.quiz.size());
    case TaskCountRole:
        return int(day.tasks.size());
    case SolvedTasksRole:
        return QVariant::fromValue<qint64>(progress_.tasksDone(day));
    default:
        return {};
    }
}

QHash<int, QByteArray> DayListModel::roleNames() const
{
    return {
        {NumberRole, "number"},       {TitleRole, "title"},         {LevelRole, "level"},
        {MinutesRole, "minutes"},     {DoneRole, "done"},           {BestRole, "best"},
        {QuizCountRole, "quizCount"}, {TaskCountRole, "taskCount"}, {SolvedTasksRole, "solvedTasks"},
    };
}

void DayListModel::setCourse(Course days, const Progress& progress)
{
    beginResetModel();
    days_ = std::move(days);
    progress_ = progress;
    // Group by level: a level's group stands where the level first occurs.
    std::unordered_map<std::string, std::size_t> groupOf;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < days_->size(); ++i) {
        // emplace inserts only for a new level, giving it the next group index. For example,
        // levels A, B, A give groups [[0,2],[1]], so order_ becomes 0, 2, 1.
        const auto [it, inserted] = groupOf.emplace((*days_)[i].level, groups.size());
        if (inserted)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    order_.clear();
    order_.reserve(days_->size());
    for (const auto& group : groups)
        order_.insert(order_.end(), group.begin(), group.end());
    endResetModel();
}

void DayListModel::setProgress(const Progress& progress)
{
    // The rows and their order stay the same, so no reset is needed. The guard avoids index(-1) on
    // an empty list.
    progress_ = progress;
    if (!order_.empty())
        emit dataChanged(index(0), index(int(order_.size()) - 1), {DoneRole, BestRole, SolvedTasksRole});
}

int DayListModel::rowOf(qint64 number) const
{
    // A linear search over the rows. It returns -1 when the number is absent or the list is empty.
    for (std::size_t row = 0; row < order_.size(); ++row) {
        if ((*days_)[order_[row]].day == number)
            return int(row);
    }
    return -1;
}

} // namespace quorvel
