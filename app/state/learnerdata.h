#pragma once
// The learner's data, value by value, over the store: the only place that names a stored key
// and knows what is kept under it. Every value has a typed reader and writer; a stored value that
// cannot be read is read as absent (and said so in the log), never thrown at the caller.
//
//   progress          days done, best quiz scores, solved tasks (core/progress.h)
//   selected          the day the learner was last on
//   draft.<day>.<i>   the code of a practice task
//   project.<day>     the code of a day's mini project
//   work.<day>        the answers of the current pass of a day's practice page
//   review, reviewlog, reviewlimit, activity
//                     the review deck, the log of answers, the daily limit, the active days
//   ui.window, ui.zoom, ui.days
//                     the window's place, the zoom, and per day the open tab and scroll positions
//
// Whole sets of values (a backup, an export) are summarised, checked and compared here as well.
#include "core/overview.h"
#include "core/progress.h"
#include "core/review.h"

#include <QFuture>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

class PrefStore;

class LearnerData {
public:
    // The application's keys with their texts, as the store gives them.
    using Values = std::vector<std::pair<QString, QString>>;

    explicit LearnerData(std::shared_ptr<PrefStore> store);
    ~LearnerData();
    LearnerData(const LearnerData&) = delete;
    LearnerData& operator=(const LearnerData&) = delete;

    // Opens the store at `path` (on the calling thread) with the rule that merges what another
    // copy of the program changed meanwhile: the progress of both counts, any other value keeps
    // this copy's.
    static std::shared_ptr<PrefStore> openStore(const QString& path);
    static std::optional<QString> merge(const QString& key, const QString& mine, const QString& theirs);

    // The store itself, for what concerns it as a whole: saving, backups, replacing every value.
    PrefStore& store() const { return *store_; }

    // The progress; the empty record when none is stored, and when the stored one cannot be read
    // (`unreadable`).
    struct StoredProgress {
        Progress progress;
        bool unreadable = false;
    };
    StoredProgress progress() const;
    QFuture<bool> setProgress(const Progress& progress);

    std::optional<std::int64_t> selectedDay() const;
    void setSelectedDay(std::int64_t day);

    // Drafts are empty when none is stored.
    QString draft(std::int64_t day, std::int64_t index) const;
    QFuture<bool> setDraft(std::int64_t day, std::int64_t index, const QString& code);
    QString projectDraft(std::int64_t day) const;
    QFuture<bool> setProjectDraft(std::int64_t day, const QString& code);

    // A day's practice work: an object of parts (empty when none is stored). `clearWork` empties a
    // stored one.
    QJsonObject work(std::int64_t day) const;
    void setWork(std::int64_t day, const QJsonObject& work);
    void clearWork(std::int64_t day);

    ReviewDeck reviewDeck() const;
    void setReviewDeck(const ReviewDeck& deck);
    ReviewLog reviewLog() const;
    void setReviewLog(const ReviewLog& log);
    // The daily limit, when one is stored (any integer; the caller keeps it in range).
    std::optional<int> reviewLimit() const;
    void setReviewLimit(int limit);
    ActivityDays activity() const;
    void setActivity(const ActivityDays& days);

    // The window's normal place and size (invalid when none is stored) and whether it was
    // maximised.
    struct WindowPlace {
        QRect geometry;
        bool maximized = false;
        bool operator==(const WindowPlace&) const = default;
    };
    WindowPlace window() const;
    void setWindow(const WindowPlace& place);
    // The zoom, when a finite one is stored.
    std::optional<double> zoom() const;
    void setZoom(double zoom);
    // Per day: the open tab (0 lesson, 1 practice) and the scroll position of each tab (>= 0).
    struct DayPlace {
        int tab = 0;
        double lesson = 0;
        double practice = 0;
        bool operator==(const DayPlace&) const = default;
    };
    std::map<std::int64_t, DayPlace> dayPlaces() const;
    void setDayPlaces(const std::map<std::int64_t, DayPlace>& places);

    // What a set of values holds, in the learner's terms.
    struct Summary {
        std::optional<std::int64_t> daysDone; // absent when the progress cannot be read
        std::int64_t tasksSolved = 0;
        std::int64_t drafts = 0;   // task and mini-project drafts with code in them
        std::int64_t lines = 0;    // lines of code in those drafts
        std::int64_t answers = 0;  // answers in the review log
        bool operator==(const Summary&) const = default;
    };
    static Summary summarize(const Values& values);
    // "3 days done, 2 tasks solved, 2 drafts (41 lines), 25 answers".
    static QString describe(const Summary& summary);
    // What differs from `older` to `newer`, in the learner's terms ("the code of day 2, task 1"),
    // one entry per kind of value, in the order of `newer`.
    static QStringList changes(const Values& older, const Values& newer);
    // Why values to be imported cannot be taken (their progress cannot be read), in plain words;
    // nothing when they can.
    static std::optional<QString> importProblem(const Values& values);
    // The settings among `values`, which starting over keeps: window, zoom, daily review limit.
    static Values settings(const Values& values);

private:
    std::optional<QString> read(const QString& key) const;
    std::shared_ptr<PrefStore> store_;
};

} // namespace quorvel
