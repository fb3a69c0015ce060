#pragma once
// The one application state: the course, the learner's progress, the selected day and the store.
// Every change of progress goes through its operations, is announced, and is handed to the store.
#include "state/daylistmodel.h"
#include "state/learning.h"
#include "state/recordviews.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace quorvel {

class LearnerData;
struct CourseRead;

class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString coursePath READ coursePath WRITE setCoursePath NOTIFY coursePathChanged)
    Q_PROPERTY(QString storePath READ storePath WRITE setStorePath NOTIFY storePathChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY daysChanged)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY daysChanged)
    Q_PROPERTY(qint64 selected READ selected NOTIFY selectedChanged)
    // Whether a day comes after or before the selected one in the course.
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY selectedChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY selectedChanged)
    Q_PROPERTY(quorvel::DayRef day READ day NOTIFY selectedChanged)
    Q_PROPERTY(quorvel::ProgressRef progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(quorvel::DayListModel* dayList READ dayList CONSTANT)
    // The review deck, the active days, near-miss hints and the overview's figures.
    Q_PROPERTY(quorvel::Learning* learning READ learning CONSTANT)
    Q_PROPERTY(bool hasStore READ hasStore NOTIFY hasStoreChanged)
    // Why the learner's progress cannot be saved right now, in plain words; empty while it can.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)
    // Counts the times the stored values were replaced as a whole (a restore or an import), so
    // that views holding stored texts can start afresh.
    Q_PROPERTY(int storeRevision READ storeRevision NOTIFY storeRevisionChanged)
    // Set when the stored file could not be read at start: it was moved into the backups and a
    // fresh store began. Says so in plain words; empty otherwise, and once dismissed.
    Q_PROPERTY(QString recoveryNotice READ recoveryNotice NOTIFY recoveryChanged)
    // The newest backup that can be read, offered in its place; empty when there is none.
    Q_PROPERTY(QString recoveryBackup READ recoveryBackup NOTIFY recoveryChanged)

public:
    explicit AppState(QObject* parent = nullptr);
    ~AppState() override;

    // Where the course document is read from; by default assets/curriculum.json in the data folder.
    QString coursePath() const { return coursePath_; }
    void setCoursePath(const QString& path);
    // The store file; by default the per-user preference file.
    QString storePath() const { return storePath_; }
    void setStorePath(const QString& path);

    // Reads the course, opens the store, adopts the stored progress and selects the day the
    // learner was last on (when it is stored), else the first day not done. Runs in the background; `loadFinished` reports the outcome.
    Q_INVOKABLE void load();

    // Selects `day`; nothing happens when it is selected already.
    Q_INVOKABLE void select(qint64 day);
    // Selects the day after or before the selected one; nothing happens at either end.
    Q_INVOKABLE void selectNext();
    Q_INVOKABLE void selectPrevious();
    Q_INVOKABLE void toggleDone(qint64 day);
    Q_INVOKABLE void saveScore(qint64 day, qint64 score);
    Q_INVOKABLE void toggleTask(qint64 day, qint64 index);
    Q_INVOKABLE QString draft(qint64 day, qint64 index) const;
    // Stores the editor's text; the file write happens in the background. Does not notify.
    Q_INVOKABLE void saveDraft(qint64 day, qint64 index, const QString& code);
    // The same, for callers that want the write's completion (absent without a store).
    std::optional<QFuture<bool>> saveDraftAsync(qint64 day, qint64 index, const QString& code);
    // The learner's code for the mini project of a day, kept like a draft.
    Q_INVOKABLE QString projectDraft(qint64 day) const;
    Q_INVOKABLE void saveProjectDraft(qint64 day, const QString& code);
    // The learner's work on a day's practice page that is not progress: the quiz's current pass
    // ("quiz": picks, "orders": option orders), the fill-in answers with their verdicts ("fill")
    // and the ticked "Check your work" items ("ticks"), kept per day so that a restart shows them
    // again. `work` gives one part (undefined when none is kept); `saveWork` replaces it.
    Q_INVOKABLE QVariant work(qint64 day, const QString& part) const;
    Q_INVOKABLE void saveWork(qint64 day, const QString& part, const QVariant& value);

    // Starting again. A task: its draft emptied and its solved mark off. A day: its best quiz
    // score, solved tasks and drafts (tasks and mini project), after a backup of the store
    // tagged "before-reset". Review cards and the day's done mark stay. `dayWasReset` tells the
    // screens to let go of the answers they show.
    Q_INVOKABLE void resetTask(qint64 day, qint64 index);
    Q_INVOKABLE bool resetDay(qint64 day);
    // What resetting the task would remove, for its confirmation: "your code (12 lines) and its
    // solved mark", empty when there is nothing to remove.
    Q_INVOKABLE QString taskResetSummary(qint64 day, qint64 index) const;
    // The task, `code` and the results of checking it, as Markdown for asking someone for help.
    // Empty for a task that does not exist.
    Q_INVOKABLE QString questionForTask(qint64 day, qint64 index, const QString& code) const;

    bool loaded() const { return !days_->empty(); }
    int dayCount() const { return int(days_->size()); }
    qint64 selected() const { return selected_; }
    bool hasNext() const { return neighbour(+1).has_value(); }
    bool hasPrevious() const { return neighbour(-1).has_value(); }
    DayRef day() const;
    ProgressRef progress() const { return ProgressRef(days_, progress_); }
    // The course's days, shared (the search index is built from them off the UI thread).
    const Course& days() const { return days_; }
    DayListModel* dayList() { return &dayList_; }
    Learning* learning() { return &learning_; }
    bool hasStore() const { return data_ != nullptr; }
    // The learner's stored data; null until the store is open.
    LearnerData* data() const { return data_.get(); }
    QString saveProblem() const { return saveProblem_; }
    int storeRevision() const { return storeRevision_; }
    QString recoveryNotice() const { return recoveryNotice_; }
    QString recoveryBackup() const { return recoveryBackup_; }
    Q_INVOKABLE void dismissRecovery();

    // Tries to save again now (the store also retries on its own).
    Q_INVOKABLE void retrySaving();
    // Re-reads the progress after the store's values were replaced as a whole.
    void adoptReplacedValues();

signals:
    void coursePathChanged();
    void storePathChanged();
    void daysChanged();
    void progressChanged();
    void selectedChanged();
    void hasStoreChanged();
    void saveProblemChanged();
    void storeRevisionChanged();
    void dayWasReset(qint64 day);
    void taskWasReset(qint64 day, qint64 index);
    void recoveryChanged();
    // A message for the learner, to be shown once.
    void notice(const QString& text);
    // Emitted once when `load` ends: `ok` false when the course could not be read; `error` says why.
    void loadFinished(bool ok, const QString& error);

private:
    template <typename F>
    void reportLater(F report);
    void adoptCourseRead(const CourseRead& read, std::chrono::steady_clock::time_point deadline);
    struct OpenedStore;
    void adoptStore(const OpenedStore& opened);
    void setSaveProblem(const QString& reason);
    void save(Progress next);
    // The number of the day `step` places from the selected one in the course, if there is one.
    std::optional<qint64> neighbour(int step) const;

    QString coursePath_;
    QString storePath_;
    Course days_;
    Progress progress_;
    qint64 selected_ = 1;
    std::shared_ptr<LearnerData> data_;
    QString saveProblem_;
    int storeRevision_ = 0;
    QString recoveryNotice_;
    QString recoveryBackup_;
    DayListModel dayList_;
    Learning learning_;
};

} // namespace quorvel
