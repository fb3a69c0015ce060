#include "state/appstate.h"

#include "core/helpcopy.h"
#include "paths/datafolder.h"
#include "state/learnerdata.h"
#include "async/earlywork.h"
#include "async/whenfinished.h"
#include "store/backups.h"
#include "store/prefstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QJSValue>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>


Q_LOGGING_CATEGORY(qpState, "qp.state")

namespace quorvel {

// The outcome of reading the course: the days, or why they could not be read.
struct CourseRead {
    Course days;
    QString error;
};

namespace {

CourseRead readCourse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, QStringLiteral("%1: %2").arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    try {
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        return {std::make_shared<const std::vector<Day>>(parseCourseText(text)), {}};
    } catch (const std::exception& e) {
        return {nullptr, QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()))};
    }
}

// How long `load` waits for the course and the store before it lets the window show the loading
// indicator: a course that is ready by then is on the first frame, with no indicator at all.
// QP_READY_WAIT_MS replaces it where the program runs many times slower than normal (start-up
// counted under callgrind, bench/instructions.sh), so that such a run takes the same path as a
// normal start.
std::chrono::milliseconds readyByFirstFrame()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QP_READY_WAIT_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(250);
}

// The program's own course, beside it in the data folder.
QString programCourse()
{
    return dataFolder() + QStringLiteral("/assets/curriculum.json");
}

// The read of the program's own course that started when the module was loaded.
EarlyWork<CourseRead> early;

// Starts reading the course of the data folder on a worker thread as soon as the module is loaded,
// so that it runs beside the QML engine's compiling of the screens.
void startEarlyRead()
{
    const QString path = programCourse();
    if (!QFile::exists(path))
        return;
    early.start([path] { return readCourse(path); });
}

// The read of the course at `path`: the early one when it is for that file, else a new one.
std::shared_future<CourseRead> courseRead(const QString& path)
{
    if (path == programCourse()) {
        if (auto read = early.take(); read.valid())
            return read;
    }
    return std::async(std::launch::async, readCourse, path).share();
}

template <typename T>
bool readyBy(const std::shared_future<T>& future, std::chrono::steady_clock::time_point deadline)
{
    return future.wait_until(deadline) == std::future_status::ready;
}

// What the backup offered in place of an unreadable store file holds: "8 days done, 3 drafts …".
QString describeBackup(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto values = store::backupValues(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return values ? LearnerData::describe(LearnerData::summarize(*values)) : QString();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startEarlyRead)

QString qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QVariantList qsList(const std::vector<std::string>& texts)
{
    QVariantList out;
    out.reserve(qsizetype(texts.size()));
    for (const auto& t : texts)
        out.push_back(qs(t));
    return out;
}

AppState::AppState(QObject* parent)
    : QObject(parent),
      coursePath_(programCourse()),
      storePath_(PrefStore::defaultFilePath()),
      days_(std::make_shared<const std::vector<Day>>())
{
}

AppState::~AppState()
{
    if (data_)
        data_->store().setHealthListener({});
}

// The store as opened on a worker thread, with what was read from it there.
struct AppState::OpenedStore {
    std::shared_ptr<LearnerData> data;
    LearnerData::StoredProgress stored;
    QString backup;         // where unreadable progress was kept
    bool newBackup = false; // kept now, not at an earlier start
    std::optional<PrefStore::Recovery> recovery;
    QString offeredSummary; // what the backup offered in place of an unreadable file holds
};

void AppState::setCoursePath(const QString& path)
{
    if (path == coursePath_)
        return;
    coursePath_ = path;
    emit coursePathChanged();
}

void AppState::setStorePath(const QString& path)
{
    if (path == storePath_)
        return;
    storePath_ = path;
    emit storePathChanged();
}

void AppState::load()
{
    // The course and the store are read on worker threads. When they are ready within a short
    // wait (normally at once: the course was read while the screens were compiled), the home
    // screen is made before the first frame; otherwise the loading indicator shows until they are.
    const auto deadline = std::chrono::steady_clock::now() + readyByFirstFrame();
    const std::shared_future<CourseRead> course = courseRead(coursePath_);
    if (readyBy(course, deadline)) {
        adoptCourseRead(course.get(), deadline);
        return;
    }
    whenFinished(this, QtConcurrent::run([course] { return course.get(); }),
                 [this](const CourseRead& read) { adoptCourseRead(read, std::chrono::steady_clock::now()); });
}

// The outcome of `load` is announced from the event loop, also when it was known at once, so that
// it always comes after `load` has returned and the shell has connected to it.
template <typename F>
void AppState::reportLater(F report)
{
    QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
}

void AppState::adoptCourseRead(const CourseRead& read, std::chrono::steady_clock::time_point deadline)
{
    if (!read.days) {
        // The loading indicator stays; the author of the course needs to see why.
        qCCritical(qpState).noquote() << "the course cannot be loaded:" << read.error;
        reportLater([this, error = read.error] { emit loadFinished(false, error); });
        return;
    }
    if (read.days->empty()) {
        qCCritical(qpState).noquote() << "the course has no days:" << coursePath_;
        reportLater([this] { emit loadFinished(false, QStringLiteral("the course has no days")); });
        return;
    }
    days_ = read.days;
    const std::shared_future<OpenedStore> store = std::async(std::launch::async, [path = storePath_] {
        OpenedStore opened;
        if (auto store = LearnerData::openStore(path)) {
            opened.data = std::make_shared<LearnerData>(std::move(store));
            opened.recovery = opened.data->store().recovery();
            if (opened.recovery && !opened.recovery->backup.isEmpty())
                opened.offeredSummary = describeBackup(opened.recovery->backup);
            opened.stored = opened.data->progress();
            // Progress that cannot be read is copied aside before anything can overwrite it.
            if (opened.stored.unreadable)
                opened.backup = opened.data->store().backupNow(QStringLiteral("unreadable-progress"), &opened.newBackup);
        }
        return opened;
    }).share();
    if (readyBy(store, deadline)) {
        adoptStore(store.get());
        return;
    }
    whenFinished(this, QtConcurrent::run([store] { return store.get(); }),
                 [this](const OpenedStore& opened) { adoptStore(opened); });
}

void AppState::adoptStore(const OpenedStore& opened)
{
    data_ = opened.data;
    progress_ = opened.stored.progress;
    if (data_) {
        PrefStore& store = data_->store();
        QPointer<AppState> self(this);
        store.setHealthListener([self](const PrefStore::Health& health) {
            const QString reason = health.ok ? QString() : health.reason;
            if (self)
                QMetaObject::invokeMethod(self, [self, reason] { if (self) self->setSaveProblem(reason); }, Qt::QueuedConnection);
        });
        const PrefStore::Health health = store.health();
        setSaveProblem(health.ok ? QString() : health.reason);
        // After a take-over from another copy, the values it left (merged with this copy's).
        auto adopt = [self] {
            if (self && self->data_ && self->data_->store().adoptDiskValues())
                self->adoptReplacedValues();
        };
        store.setDiskValuesListener([self, adopt] {
            if (self)
                QMetaObject::invokeMethod(self, adopt, Qt::QueuedConnection);
        });
        adopt();
        if (const auto& recovery = opened.recovery) {
            const QString intro = tr("Your saved progress could not be read, so it was moved to the backups folder and "
                                     "you are starting afresh. What you do from now on is saved.");
            if (recovery->backup.isEmpty()) {
                recoveryNotice_ = intro;
            } else {
                const QString when = tr("%1 at %2").arg(QLocale().toString(recovery->backupWhen.date(), QLocale::LongFormat),
                                                        recovery->backupWhen.time().toString(QStringLiteral("HH:mm")));
                const QString what = opened.offeredSummary.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(opened.offeredSummary);
                recoveryNotice_ = intro + QLatin1Char(' ') + tr("You can restore the newest backup, from %1%2.").arg(when, what);
                recoveryBackup_ = recovery->backup;
            }
            emit recoveryChanged();
        }
    }
    // The day the learner was last on, while the course has it; else the first day not done.
    const auto next = progress_.next(*days_);
    selected_ = next.value_or(days_->front().day);
    if (const auto last = data_ ? data_->selectedDay() : std::nullopt) {
        const qint64 day = *last;
        if (std::any_of(days_->begin(), days_->end(), [day](const Day& d) { return d.day == day; }))
            selected_ = day;
    }
    dayList_.setCourse(days_, progress_);
    learning_.adopt(days_, data_);
    // The selection first: the screens made when the course is announced (`loaded`) are made for
    // the selected day once, not made and then told of the selection.
    emit selectedChanged();
    emit progressChanged();
    emit hasStoreChanged();
    emit daysChanged();
    reportLater([this] { emit loadFinished(true, {}); });
    if (opened.stored.unreadable && (opened.newBackup || opened.backup.isEmpty())) {
        const QString text = opened.backup.isEmpty()
                                 ? tr("Your saved progress could not be read, and no copy of it could be kept.")
                                 : tr("Your saved progress could not be read; a copy was kept in backups.");
        reportLater([this, text] { emit notice(text); });
    }
}

void AppState::setSaveProblem(const QString& reason)
{
    if (reason == saveProblem_)
        return;
    saveProblem_ = reason;
    emit saveProblemChanged();
}

void AppState::dismissRecovery()
{
    if (recoveryNotice_.isEmpty() && recoveryBackup_.isEmpty())
        return;
    recoveryNotice_.clear();
    recoveryBackup_.clear();
    emit recoveryChanged();
}

void AppState::retrySaving()
{
    if (data_)
        data_->store().retryNow();
}

void AppState::adoptReplacedValues()
{
    if (!data_)
        return;
    progress_ = data_->progress().progress;
    dayList_.setProgress(progress_);
    learning_.adopt(days_, data_);
    ++storeRevision_;
    emit progressChanged();
    emit storeRevisionChanged();
}

DayRef AppState::day() const
{
    for (const Day& d : *days_) {
        if (d.day == selected_)
            return DayRef(days_, &d);
    }
    return {};
}

void AppState::select(qint64 day)
{
    if (day == selected_)
        return;
    selected_ = day;
    if (data_)
        data_->setSelectedDay(day);
    emit selectedChanged();
}

std::optional<qint64> AppState::neighbour(int step) const
{
    const auto at = std::find_if(days_->begin(), days_->end(), [this](const Day& d) { return d.day == selected_; });
    if (at == days_->end())
        return std::nullopt;
    const auto index = std::distance(days_->begin(), at) + step;
    if (index < 0 || index >= std::ssize(*days_))
        return std::nullopt;
    return (*days_)[std::size_t(index)].day;
}

void AppState::selectNext()
{
    if (const auto day = neighbour(+1))
        select(*day);
}

void AppState::selectPrevious()
{
    if (const auto day = neighbour(-1))
        select(*day);
}

void AppState::toggleDone(qint64 day)
{
    save(progress_.toggled(day));
}

void AppState::saveScore(qint64 day, qint64 score)
{
    save(progress_.withScore(day, score));
}

void AppState::toggleTask(qint64 day, qint64 index)
{
    save(progress_.taskToggled(day, index));
}

QString AppState::draft(qint64 day, qint64 index) const
{
    return data_ ? data_->draft(day, index) : QString();
}

void AppState::saveDraft(qint64 day, qint64 index, const QString& code)
{
    saveDraftAsync(day, index, code);
}

std::optional<QFuture<bool>> AppState::saveDraftAsync(qint64 day, qint64 index, const QString& code)
{
    learning_.noteActivity();
    if (!data_)
        return std::nullopt;
    return data_->setDraft(day, index, code);
}

QString AppState::projectDraft(qint64 day) const
{
    return data_ ? data_->projectDraft(day) : QString();
}

void AppState::saveProjectDraft(qint64 day, const QString& code)
{
    learning_.noteActivity();
    if (data_)
        data_->setProjectDraft(day, code);
}

void AppState::resetTask(qint64 day, qint64 index)
{
    if (progress_.tasks().contains(Progress::taskKey(day, index)))
        save(progress_.taskToggled(day, index));
    if (data_ && !draft(day, index).isEmpty())
        data_->setDraft(day, index, QString());
    emit taskWasReset(day, index);
}

QString AppState::taskResetSummary(qint64 day, qint64 index) const
{
    const QString code = draft(day, index);
    const bool solved = progress_.tasks().contains(Progress::taskKey(day, index));
    const int lines = code.trimmed().isEmpty() ? 0 : int(code.trimmed().count(QLatin1Char('\n'))) + 1;
    const QString written = lines == 1 ? tr("your code (1 line)") : tr("your code (%1 lines)").arg(lines);
    if (lines > 0 && solved)
        return tr("%1 and its solved mark").arg(written);
    if (lines > 0)
        return written;
    return solved ? tr("its solved mark") : QString();
}

QString AppState::questionForTask(qint64 day, qint64 index, const QString& code) const
{
    const std::string text = code.toStdString();
    for (const Day& d : *days_)
        if (d.day == day && index >= 0 && std::size_t(index) < d.tasks.size()) {
            const std::string checks =
                text.find_first_not_of(" \t\r\n") == std::string::npos
                    ? std::string()
                    : checkMarkdown(codecheck::check(d, std::size_t(index), text));
            return qs(questionMarkdown(d, std::size_t(index), text, checks));
        }
    return {};
}

bool AppState::resetDay(qint64 day)
{
    const Day* record = nullptr;
    for (const Day& d : *days_)
        if (d.day == day)
            record = &d;
    if (!record)
        return false;
    // What goes is kept first; without a backup nothing is removed.
    if (data_ && data_->store().backupNow(QStringLiteral("before-reset")).isEmpty())
        return false;
    save(progress_.dayReset(day));
    if (data_) {
        for (qint64 i = 0; i < qint64(record->tasks.size()); ++i)
            if (!draft(day, i).isEmpty())
                data_->setDraft(day, i, QString());
        if (!projectDraft(day).isEmpty())
            data_->setProjectDraft(day, QString());
        // The day's kept answers, verdicts and ticks go with it.
        data_->clearWork(day);
    }
    emit dayWasReset(day);
    return true;
}

QVariant AppState::work(qint64 day, const QString& part) const
{
    if (!data_)
        return {};
    const QJsonObject work = data_->work(day);
    if (!work.contains(part))
        return {};
    return work.value(part).toVariant();
}

void AppState::saveWork(qint64 day, const QString& part, const QVariant& value)
{
    if (!data_)
        return;
    QJsonObject work = data_->work(day);
    // From QML an array or object arrives as a script value.
    const QVariant plain = value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    const QJsonValue next = QJsonValue::fromVariant(plain);
    if (work.value(part) == next && work.contains(part))
        return;
    work.insert(part, next);
    data_->setWork(day, work);
}

void AppState::save(Progress next)
{
    progress_ = std::move(next);
    dayList_.setProgress(progress_);
    emit progressChanged();
    if (data_)
        data_->setProgress(progress_);
    learning_.noteActivity();
}

} // namespace quorvel
