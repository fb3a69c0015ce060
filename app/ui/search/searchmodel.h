#pragma once
// Search over the course for the search dialog: the index is built off the UI thread once the
// course is read; each query gives rows grouped by day, the first row of each day carrying the
// day's heading, every row a snippet with the matching words marked.
#include "core/search.h"
#include "ui/search/place.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFutureWatcher>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

class AppState;

class SearchModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The colour behind the marked words of the snippets.
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor NOTIFY markColorChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    // Matching texts, also those beyond the rows shown.
    Q_PROPERTY(int total READ total NOTIFY resultsChanged)
    // When nothing is found: the query with its misspelt words corrected, if a near word exists.
    Q_PROPERTY(QString suggestion READ suggestion NOTIFY resultsChanged)
public:
    enum Role {
        DayRole = Qt::UserRole + 1,
        DayTitleRole,      // "Day 4 · Finding elements robustly"
        FirstOfDayRole,    // the first row of its day
        PlaceRole,         // where the text stands: "Lesson: <heading>", "Quiz question 2", ...
        PracticeRole,      // on the "Practice" tab
        FieldRole,         // what the text is, a SearchField
        ItemRole,          // index of the section, question, exercise or task
        SectionRole,       // the lesson section to scroll to (-1: the top)
        SnippetRole,       // rich text, matching words marked
        SpokenRole,        // the same as plain text
    };
    Q_ENUM(Role)

    explicit SearchModel(QObject* parent = nullptr);
    ~SearchModel() override;

    AppState* appState() const { return state_; }
    void setAppState(AppState* state);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    QColor markColor() const { return markColor_; }
    void setMarkColor(const QColor& color);
    bool ready() const { return index_ != nullptr; }
    int count() const { return int(rows_.size()); }
    int total() const { return total_; }
    QString suggestion() const { return suggestion_; }

    // The row's values by role name (for keyboard actions on the current row).
    Q_INVOKABLE QVariantMap row(int row) const;
    // Where the row's text stands, with the query's words to mark there.
    Q_INVOKABLE quorvel::Place place(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appStateChanged();
    void queryChanged();
    void markColorChanged();
    void readyChanged();
    void resultsChanged();

private:
    struct Row {
        std::uint32_t entry;
        bool firstOfDay;
    };
    void rebuildIndex();
    void run();

    QPointer<AppState> state_;
    QString query_;
    QColor markColor_ = QColor(0xFBBF24);
    std::shared_ptr<const search::Index> index_;
    std::shared_ptr<const std::vector<Day>> days_;
    QFutureWatcher<std::shared_ptr<const search::Index>> building_;
    std::vector<Row> rows_;
    int total_ = 0;
    QString suggestion_;
};

} // namespace quorvel
