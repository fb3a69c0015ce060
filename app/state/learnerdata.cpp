/*
 * Maps each kind of learner data onto a string key of the preference store and converts between
 * the typed values and their stored text, which is JSON for most keys. Readers fall back to an
 * empty or absent value when a key is missing or its text does not parse, logging the JSON parse
 * failures. Writers serialise the value and hand the text to the store, and some return the
 * store's write future. merge is the rule the store applies when two program copies both changed a
 * key: progress is combined as a union. The static helpers work on whole key–value sets: counting
 * what they hold, describing it, listing what changed, checking an import and picking out
 * settings.
 */
#include "state/learnerdata.h"

#include "store/prefstore.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

// The log category for stored values that cannot be read.
Q_LOGGING_CATEGORY(qpData, "qp.state")

namespace quorvel {

namespace {

const QString kProgressKey = QStringLiteral("progress");
const QString kSelectedKey = QStringLiteral("selected");
const QString kDraftPrefix = QStringLiteral("draft.");
const QString kProjectPrefix = QStringLiteral("project.");
const QString kWorkPrefix = QStringLiteral("work.");
const QString kReviewKey = QStringLiteral("review");
const QString kLogKey = QStringLiteral("reviewlog");
const QString kLimitKey = QStringLiteral("reviewlimit");
const QString kActivityKey = QStringLiteral("activity");
const QString kWindowKey = QStringLiteral("ui.window");
const QString kZoomKey = QStringLiteral("ui.zoom");
const QString kDaysKey = QStringLiteral("ui.days");

// A file-local tr translates these strings under the "LearnerData" context, since the class is not
// a QObject.
QString tr(const char* text)
{
    return QCoreApplication::translate("LearnerData", text);
}

// For example, day 2, index 0 gives "draft.2.0".
QString draftKey(std::int64_t day, std::int64_t index)
{
    return kDraftPrefix + QString::number(day) + QLatin1Char('.') + QString::number(index);
}

QString projectKey(std::int64_t day)
{
    return kProjectPrefix + QString::number(day);
}

QString workKey(std::int64_t day)
{
    return kWorkPrefix + QString::number(day);
}

Json parse(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // utf8 is a local that outlives the call, so the view stays valid while it is parsed.
    return parseJsonText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString compact(const Json& j)
{
    return QString::fromStdString(j.dump());
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Progress progressFrom(const QString& text)
{
    const Json j = parse(text);
    // Top-level JSON that is not an object throws, which progressFrom's callers treat as
    // unreadable.
    if (!j.is_object())
        throw FormatError("$: expected an object");
    return Progress::fromJson(j);
}

QJsonObject objectFrom(const std::optional<QString>& text)
{
    // Missing text gives an empty object. Invalid JSON makes fromJson return a null document whose
    // object() is also empty, so unreadable text reads as empty too, without a log entry.
    return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
}

// Two records of progress as one: every day done in either, the better score of each day, every
// task solved in either.
Progress unionOf(const Progress& a, const Progress& b)
{
    // a's items come first, then items found only in b, so a's order is preserved.
    std::vector<std::int64_t> done = a.done().items();
    for (const std::int64_t day : b.done()) {
        if (!a.done().contains(day))
            done.push_back(day);
    }
    std::vector<ScoreMap::Entry> best;
    for (const auto& [day, score] : a.best())
        best.emplace_back(day, std::max(score, b.best().get(day).value_or(score)));
    // Days scored only in b are appended after a's.
    for (const auto& [day, score] : b.best()) {
        if (!a.best().get(day))
            best.emplace_back(day, score);
    }
    std::vector<std::string> tasks = a.tasks().items();
    for (const std::string& task : b.tasks()) {
        if (!a.tasks().contains(task))
            tasks.push_back(task);
    }
    return Progress(OrderedSet<std::int64_t>(std::move(done)), ScoreMap(std::move(best)),
                    OrderedSet<std::string>(std::move(tasks)));
}

// The number that `key` holds from `from` up to `to` (its end when negative), or nothing.
std::optional<std::int64_t> numberIn(const QString& key, qsizetype from, qsizetype to)
{
    bool ok = false;
    // For example, "draft.12.3" read from 6 to 8 gives 12. Text that is not a whole number gives
    // nothing.
    const std::int64_t n = QStringView(key).mid(from, to - from).toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

std::int64_t linesOf(const QString& code)
{
    const QString trimmed = code.trimmed();
    // Trimming stops leading and trailing newlines from counting: "a\nb\n" counts 2 lines, and
    // whitespace alone counts 0.
    return trimmed.isEmpty() ? 0 : trimmed.count(QLatin1Char('\n')) + 1;
}

// The kind of value a key holds, in the learner's terms, for the list of changes.
QString describeKey(const QString& key)
{
    if (key == kProgressKey)
        return tr("days done, scores and solved tasks");
    if (key.startsWith(kDraftPrefix)) {
        // The search starts after the prefix, so it finds the dot between day and index.
        // "draft.4.1" reads as day 4, task 2, because the index is shown counting from one.
        const qsizetype dot = key.indexOf(QLatin1Char('.'), kDraftPrefix.size());
        const auto day = numberIn(key, kDraftPrefix.size(), dot);
        const auto index = dot < 0 ? std::nullopt : numberIn(key, dot + 1, key.size());
        if (day && index)
            return tr("the code of day %1, task %2").arg(*day).arg(*index + 1);
    }
    if (key.startsWith(kProjectPrefix)) {
        if (const auto day = numberIn(key, kProjectPrefix.size(), key.size()))
            return tr("the mini project of day %1").arg(*day);
    }
    if (key.startsWith(kWorkPrefix)) {
        if (const auto day = numberIn(key, kWorkPrefix.size(), key.size()))
            return tr("the answers on day %1").arg(*day);
    }
    // These three keys share one description, and changes() lists each description once, so
    // several changed review keys make a single entry.
    if (key == kReviewKey || key == kLogKey || key == kActivityKey)
        return tr("reviews");
    // Every other key falls here, including selected and ui.days.
    return tr("settings");
}

} // namespace

LearnerData::LearnerData(std::shared_ptr<PrefStore> store) : store_(std::move(store)) {}

LearnerData::~LearnerData() = default;

std::shared_ptr<PrefStore> LearnerData::openStore(const QString& path)
{
    return PrefStore::openNow(path, &LearnerData::merge);
}

std::optional<QString> LearnerData::merge(const QString& key, const QString& mine, const QString& theirs)
{
    // Returning nothing for other keys leaves the choice to the store, which keeps this copy's
    // value.
    if (key != kProgressKey)
        return std::nullopt;
    try {
        // Both texts must parse; the union is then written back as compact JSON.
        return compact(unionOf(progressFrom(mine), progressFrom(theirs)).toJson());
    } catch (const std::exception&) {
        return std::nullopt; // one of them cannot be read: this copy's stays
    }
}

std::optional<QString> LearnerData::read(const QString& key) const
{
    return store_->read(key);
}

LearnerData::StoredProgress LearnerData::progress() const
{
    const auto text = read(kProgressKey);
    if (!text)
        return {};
    try {
        return {progressFrom(*text), false};
    } catch (const std::exception& e) {
        qCWarning(qpData) << "stored progress cannot be read:" << e.what();
        // Empty progress with the unreadable flag set, so callers can tell a damaged record from
        // none at all.
        return {{}, true};
    }
}

QFuture<bool> LearnerData::setProgress(const Progress& progress)
{
    return store_->write(kProgressKey, compact(progress.toJson()));
}

std::optional<std::int64_t> LearnerData::selectedDay() const
{
    const auto text = read(kSelectedKey);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Stored text that is not a whole number reads as no selection, without a log entry.
    const std::int64_t day = text->toLongLong(&ok);
    return ok ? std::optional(day) : std::nullopt;
}

void LearnerData::setSelectedDay(std::int64_t day)
{
    store_->write(kSelectedKey, QString::number(day));
}

QString LearnerData::draft(std::int64_t day, std::int64_t index) const
{
    return read(draftKey(day, index)).value_or(QString());
}

QFuture<bool> LearnerData::setDraft(std::int64_t day, std::int64_t index, const QString& code)
{
    return store_->write(draftKey(day, index), code);
}

QString LearnerData::projectDraft(std::int64_t day) const
{
    return read(projectKey(day)).value_or(QString());
}

QFuture<bool> LearnerData::setProjectDraft(std::int64_t day, const QString& code)
{
    return store_->write(projectKey(day), code);
}

QJsonObject LearnerData::work(std::int64_t day) const
{
    return objectFrom(read(workKey(day)));
}

void LearnerData::setWork(std::int64_t day, const QJsonObject& work)
{
    store_->write(workKey(day), compact(work));
}

void LearnerData::clearWork(std::int64_t day)
{
    // Writes only when work is already stored, so no key is created for a day that never had any.
    // A stored value becomes an empty object rather than being removed.
    if (read(workKey(day)))
        store_->write(workKey(day), QStringLiteral("{}"));
}

namespace {

// A stored JSON value read with `from`; the default value when it is missing or unreadable.
template <typename T>
T readJson(const std::optional<QString>& text, const char* what, T (*from)(const Json&))
{
    if (!text)
        return {};
    try {
        // Only FormatError is caught here; any other exception reaches the caller.
        return from(parse(*text));
    } catch (const FormatError& e) {
        qCWarning(qpData) << "stored" << what << "cannot be read:" << e.what();
        return {};
    }
}

} // namespace

ReviewDeck LearnerData::reviewDeck() const
{
    return readJson(read(kReviewKey), "review deck", &ReviewDeck::fromJson);
}

void LearnerData::setReviewDeck(const ReviewDeck& deck)
{
    store_->write(kReviewKey, compact(deck.toJson()));
}

ReviewLog LearnerData::reviewLog() const
{
    return readJson(read(kLogKey), "review log", &ReviewLog::fromJson);
}

void LearnerData::setReviewLog(const ReviewLog& log)
{
    store_->write(kLogKey, compact(log.toJson()));
}

std::optional<int> LearnerData::reviewLimit() const
{
    const auto text = read(kLimitKey);
    if (!text)
        return std::nullopt;
    try {
        const Json j = parse(*text);
        // Any JSON that is not an integer, such as 2.5 or a string, reads as no limit, without a
        // log entry.
        if (!j.is_number_integer())
            return std::nullopt;
        const auto n = j.get<std::int64_t>();
        // Out-of-range values are clamped into an int; for example, 5000000000 becomes 2147483647.
        return int(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    } catch (const FormatError& e) {
        qCWarning(qpData) << "stored review limit cannot be read:" << e.what();
        return std::nullopt;
    }
}

void LearnerData::setReviewLimit(int limit)
{
    store_->write(kLimitKey, QString::number(limit));
}

ActivityDays LearnerData::activity() const
{
    return readJson(read(kActivityKey), "activity", &ActivityDays::fromJson);
}

void LearnerData::setActivity(const ActivityDays& days)
{
    store_->write(kActivityKey, compact(days.toJson()));
}

LearnerData::WindowPlace LearnerData::window() const
{
    const QJsonObject o = objectFrom(read(kWindowKey));
    // Missing fields read as 0, so with nothing stored the rectangle is 0×0 and therefore invalid.
    return {QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                  o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt()),
            o.value(QStringLiteral("maximized")).toBool()};
}

void LearnerData::setWindow(const WindowPlace& place)
{
    const QJsonObject o{{QStringLiteral("x"), place.geometry.x()},
                        {QStringLiteral("y"), place.geometry.y()},
                        {QStringLiteral("width"), place.geometry.width()},
                        {QStringLiteral("height"), place.geometry.height()},
                        {QStringLiteral("maximized"), place.maximized}};
    store_->write(kWindowKey, compact(o));
}

std::optional<double> LearnerData::zoom() const
{
    const auto text = read(kZoomKey);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

void LearnerData::setZoom(double zoom)
{
    store_->write(kZoomKey, QString::number(zoom));
}

std::map<std::int64_t, LearnerData::DayPlace> LearnerData::dayPlaces() const
{
    std::map<std::int64_t, DayPlace> out;
    const QJsonObject days = objectFrom(read(kDaysKey));
    for (auto it = days.begin(); it != days.end(); ++it) {
        bool ok = false;
        const std::int64_t day = it.key().toLongLong(&ok);
        // Entries whose key is not a whole number are skipped.
        if (!ok)
            continue;
        const QJsonObject o = it.value().toObject();
        // Missing fields read as 0. The tab is clamped to 0..1 and the scroll positions to at
        // least 0; for example, tab 5 becomes 1 and lesson -20 becomes 0.
        out[day] = {std::clamp(o.value(QStringLiteral("tab")).toInt(), 0, 1),
                    std::max(0.0, o.value(QStringLiteral("lesson")).toDouble()),
                    std::max(0.0, o.value(QStringLiteral("practice")).toDouble())};
    }
    return out;
}

void LearnerData::setDayPlaces(const std::map<std::int64_t, DayPlace>& places)
{
    QJsonObject days;
    for (const auto& [day, place] : places)
        days.insert(QString::number(day), QJsonObject{{QStringLiteral("tab"), place.tab},
                                                      {QStringLiteral("lesson"), place.lesson},
                                                      {QStringLiteral("practice"), place.practice}});
    store_->write(kDaysKey, compact(days));
}

LearnerData::Summary LearnerData::summarize(const Values& values)
{
    Summary out;
    // daysDone starts at 0, so a set without a progress key shows zero days rather than unreadable
    // progress.
    out.daysDone = 0;
    for (const auto& [key, value] : values) {
        if (key.startsWith(kDraftPrefix) || key.startsWith(kProjectPrefix)) {
            // Drafts holding only whitespace have zero lines and are not counted.
            if (const std::int64_t lines = linesOf(value)) {
                ++out.drafts;
                out.lines += lines;
            }
        } else if (key == kProgressKey) {
            try {
                const Progress p = progressFrom(value);
                out.daysDone = std::int64_t(p.done().size());
                out.tasksSolved = std::int64_t(p.tasks().size());
            } catch (const std::exception&) {
                // Clearing daysDone is what makes describe say the progress is unreadable.
                out.daysDone.reset();
                out.tasksSolved = 0;
            }
        } else if (key == kLogKey) {
            try {
                out.answers = std::int64_t(ReviewLog::fromJson(parse(value)).entries().size());
            } catch (const std::exception&) {
                // An unreadable review log counts as zero answers.
                out.answers = 0;
            }
        }
    }
    return out;
}

QString LearnerData::describe(const Summary& s)
{
    QStringList parts;
    // Days done are always listed, and the draft part always appears; tasks and answers appear
    // only when above zero. A summary with 1 day done and nothing else reads "1 day done, no
    // drafts".
    parts << (!s.daysDone        ? tr("progress unreadable")
              : *s.daysDone == 1 ? tr("1 day done")
                                 : tr("%1 days done").arg(*s.daysDone));
    if (s.tasksSolved > 0)
        parts << (s.tasksSolved == 1 ? tr("1 task solved") : tr("%1 tasks solved").arg(s.tasksSolved));
    const QString lines = s.lines == 1 ? tr("1 line") : tr("%1 lines").arg(s.lines);
    parts << (s.drafts == 0   ? tr("no drafts")
              : s.drafts == 1 ? tr("1 draft (%1)").arg(lines)
                              : tr("%1 drafts (%2)").arg(s.drafts).arg(lines));
    if (s.answers > 0)
        parts << (s.answers == 1 ? tr("1 answer") : tr("%1 answers").arg(s.answers));
    return parts.join(QStringLiteral(", "));
}

QStringList LearnerData::changes(const Values& older, const Values& newer)
{
    QHash<QString, QString> before;
    for (const auto& [key, value] : older)
        before.insert(key, value);
    QStringList out;
    // Entries are listed once per description, in the order their first change is met: first
    // through newer, then through keys removed from older.
    const auto note = [&out](const QString& key) {
        const QString what = describeKey(key);
        if (!out.contains(what))
            out << what;
    };
    QSet<QString> seen;
    for (const auto& [key, value] : newer) {
        seen.insert(key);
        const auto it = before.constFind(key);
        // A value that appeared empty is no change a learner would see.
        if (it == before.constEnd() ? !value.isEmpty() : *it != value)
            note(key);
    }
    // A key present only in older counts when its old value was non-empty.
    for (const auto& [key, value] : older) {
        if (!seen.contains(key) && !value.isEmpty())
            note(key);
    }
    return out;
}

std::optional<QString> LearnerData::importProblem(const Values& values)
{
    for (const auto& [key, value] : values) {
        // Only the progress is checked; every other value is taken as it is.
        if (key != kProgressKey)
            continue;
        try {
            progressFrom(value);
        } catch (const std::exception&) {
            return tr("The file is damaged: its progress cannot be read.");
        }
    }
    return std::nullopt;
}

LearnerData::Values LearnerData::settings(const Values& values)
{
    Values out;
    for (const auto& [key, value] : values) {
        // Only these three keys are kept; the selected day and per-day places are dropped.
        if (key == kWindowKey || key == kZoomKey || key == kLimitKey)
            out.emplace_back(key, value);
    }
    return out;
}

} // namespace quorvel
