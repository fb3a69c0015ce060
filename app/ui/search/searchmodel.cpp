/*
 * Keeps a search index built on a worker thread from the course's days, and turns each query into
 * rows grouped by day. setAppState and daysChanged call rebuildIndex, which starts a QtConcurrent
 * build over a shared pointer to the days. When the build finishes, the watcher stores the index
 * and run() repeats the current query. run() resets the model with up to 60 hits, and data() looks
 * up each row's entry, its day and its snippet when asked.
 */
#include "searchmodel.h"

#include "state/appstate.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quorvel {

namespace {

QString fromUtf8(std::string_view text)
{
    // The length is passed because a string_view need not end in a NUL.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Rich text of a snippet: escaped, marked words on the mark colour, cut ends shown by "…".
QString snippetHtml(const search::Snippet& s, const QColor& mark, QString* spoken)
{
    QString html;
    QString plain;
    std::size_t pos = 0;
    // Inline code shows without its backticks.
    auto piece = [&](std::size_t from, std::size_t to) {
        // Offsets are bytes into the UTF-8 text, and backticks are removed only after slicing, so
        // the index's offsets still fit.
        return fromUtf8(std::string_view(s.text).substr(from, to - from)).remove(QLatin1Char('`'));
    };
    // Marks are taken in order as [begin, end) byte ranges, so they are relied on to be ascending
    // and disjoint. Text between the previous end and this begin is escaped as it is, and the
    // marked part goes in a bold span.
    for (const auto& [begin, end] : s.marks) {
        html += piece(pos, begin).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background-color:%1;\"><b>%2</b></span>")
                    .arg(mark.name(), piece(begin, end).toHtmlEscaped());
        // The spoken form gets the same words without any marking.
        plain += piece(pos, end);
        pos = end;
    }
    html += piece(pos, s.text.size()).toHtmlEscaped();
    plain += piece(pos, s.text.size());
    const QString ellipsis = QStringLiteral("\u2026");
    // A snippet cut at both ends reads "…text…" in both forms.
    if (s.cutBefore) {
        html.prepend(ellipsis);
        plain.prepend(ellipsis);
    }
    if (s.cutAfter) {
        html += ellipsis;
        plain += ellipsis;
    }
    *spoken = plain;
    return html;
}

} // namespace

SearchModel::SearchModel(QObject* parent) : QAbstractListModel(parent)
{
    // A query typed while the index was still building gets its results here.
    connect(&building_, &QFutureWatcherBase::finished, this, [this] {
        index_ = building_.result();
        emit readyChanged();
        run();
    });
}

SearchModel::~SearchModel()
{
    // The worker may still be running; waiting keeps it from reporting to a destroyed watcher.
    building_.waitForFinished();
}

void SearchModel::setAppState(AppState* state)
{
    if (state_ == state)
        return;
    // Removes every connection from the old state to this model, so the old state no longer
    // triggers rebuilds.
    if (state_)
        disconnect(state_, nullptr, this, nullptr);
    state_ = state;
    if (state_)
        connect(state_, &AppState::daysChanged, this, &SearchModel::rebuildIndex);
    rebuildIndex();
    emit appStateChanged();
}

void SearchModel::rebuildIndex()
{
    // No build happens without days, for an empty course, or when this same days object is already
    // indexed or being indexed. The comparison is by pointer, so a new vector with equal content
    // still rebuilds.
    if (!state_ || !state_->days() || state_->days()->empty() || state_->days() == days_)
        return;
    days_ = state_->days();
    // The lambda holds its own shared pointer, so the days outlive a replacement by the state. A
    // new future given to the watcher replaces the one it followed.
    building_.setFuture(QtConcurrent::run([days = days_] {
        return std::shared_ptr<const search::Index>(std::make_shared<search::Index>(*days));
    }));
}

void SearchModel::setQuery(const QString& query)
{
    if (query_ == query)
        return;
    query_ = query;
    emit queryChanged();
    run();
}

void SearchModel::setMarkColor(const QColor& color)
{
    if (markColor_ == color)
        return;
    markColor_ = color;
    emit markColorChanged();
    // Only the snippet depends on the colour, so only that role is refreshed, over every row.
    if (!rows_.empty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1), {SnippetRole});
}

void SearchModel::run()
{
    beginResetModel();
    rows_.clear();
    total_ = 0;
    suggestion_.clear();
    // A blank or whitespace-only query, or no index yet, leaves the model empty with a total of 0.
    if (index_ && !query_.trimmed().isEmpty()) {
        // At most 60 hits become rows; total still counts every match.
        const auto results = index_->find(query_.toStdString(), 60);
        total_ = int(results.total);
        if (total_ == 0) {
            const auto near = index_->suggest(query_.toStdString());
            // Only a suggestion that finds something is offered.
            if (near && index_->find(*near, 1).total > 0)
                suggestion_ = QString::fromStdString(*near);
        }
        for (const auto& day : results.days) {
            bool first = true;
            for (const auto& hit : day.hits) {
                // Hits a and b of day 3 and hit c of day 5 give the rows (a, true), (b, false) and
                // (c, true).
                rows_.push_back({hit.entry, first});
                first = false;
            }
        }
    }
    endResetModel();
    emit resultsChanged();
}

int SearchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SearchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || !index_)
        return {};
    const Row& row = rows_[std::size_t(index.row())];
    const search::Entry& entry = index_->entries()[row.entry];
    const Day* day = nullptr;
    // A linear scan with no break, so the last matching day wins. A day the course no longer has
    // leaves the pointer null, which gives an empty title and heading below.
    for (const Day& d : *days_) {
        if (d.day == entry.day)
            day = &d;
    }
    switch (role) {
    case DayRole:
        return qint64(entry.day);
    case DayTitleRole:
        return tr("Day %1 \u00b7 %2").arg(entry.day).arg(day ? fromUtf8(day->title) : QString());
    case FirstOfDayRole:
        return row.firstOfDay;
    case PracticeRole:
        return search::onPracticeTab(entry.field);
    case FieldRole:
        return int(entry.field);
    case ItemRole:
        return entry.item;
    case SectionRole:
        return Place::of(entry, day, query_).section();
    case PlaceRole: {
        // Items are zero-based and the shown numbers start at 1, so item 1 reads "Quiz question
        // 2".
        const auto n = entry.item + 1;
        const auto heading = [&] {
            // An item past the day's lesson gives an empty heading instead of an out-of-range
            // read.
            return day && std::size_t(entry.item) < day->lesson.size() ? fromUtf8(day->lesson[std::size_t(entry.item)].h)
                                                                       : QString();
        };
        switch (entry.field) {
        case search::Field::Title: return tr("Title");
        case search::Field::Topic: return tr("Topic");
        case search::Field::Heading: return tr("Lesson heading");
        case search::Field::Paragraph: return tr("Lesson: %1").arg(heading());
        case search::Field::Code: return tr("Code in %1").arg(heading());
        case search::Field::Quiz: return tr("Quiz question %1").arg(n);
        case search::Field::Fill: return tr("Fill in the code %1").arg(n);
        case search::Field::Exercise: return tr("Mini project");
        case search::Field::Task: return tr("Practice task %1").arg(n);
        }
        return {};
    }
    case SnippetRole:
    case SpokenRole: {
        QString spoken;
        // The snippet is built again on every call, so the dataChanged sent by setMarkColor picks
        // up the new colour.
        const QString html = snippetHtml(index_->snippet(row.entry, query_.toStdString()), markColor_, &spoken);
        return role == SnippetRole ? html : spoken;
    }
    default:
        return {};
    }
}

Place SearchModel::place(int r) const
{
    if (r < 0 || r >= int(rows_.size()) || !index_)
        return {};
    const search::Entry& entry = index_->entries()[rows_[std::size_t(r)].entry];
    const Day* day = nullptr;
    for (const Day& d : *days_) {
        if (d.day == entry.day)
            day = &d;
    }
    return Place::of(entry, day, query_);
}

QVariantMap SearchModel::row(int r) const
{
    QVariantMap out;
    if (r < 0 || r >= int(rows_.size()))
        return out;
    // Goes through data() for each role name, so the map has the same keys that the delegates see.
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        out.insert(QString::fromUtf8(it.value()), data(index(r), it.key()));
    return out;
}

QHash<int, QByteArray> SearchModel::roleNames() const
{
    return {{DayRole, "day"},         {DayTitleRole, "dayTitle"}, {FirstOfDayRole, "firstOfDay"},
            {PlaceRole, "place"},     {PracticeRole, "practice"}, {FieldRole, "field"},
            {ItemRole, "item"},       {SectionRole, "section"},   {SnippetRole, "snippet"},
            {SpokenRole, "spoken"}};
}

} // namespace quorvel
