#include "store/prefstore.h"

#include "core/journal.h"
#include "core/prefsfile.h"
#include "store/backups.h"
#include "store/journalfiles.h"
#include "store/members.h"
#include "store/savefile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QPromise>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace quorvel {

using namespace store;

namespace {

constexpr auto kCompany = "com.dornsey";
constexpr auto kProduct = "quorvel_path";
constexpr auto kFileName = "preferences.json";

// The shortest time between two rewrites of the store file. Changes in between are safe from a
// crash of the process at once: each one is appended to the journal as it is made.
constexpr auto kMinRewriteInterval = std::chrono::milliseconds(1000);
// How long a store that cannot save waits before it tries again on its own.
constexpr auto kRetryInterval = std::chrono::milliseconds(3000);

} // namespace

struct PrefStore::Impl {
    QString path;
    std::unique_ptr<QLockFile> lockFile;

    // UI thread only: the decoded values of this application's keys.
    QHash<QString, QString> values;

    // Shared with the writer thread.
    mutable std::mutex mutex;
    std::condition_variable wake;
    Members members;
    // Names this process has set or removed: what it brings along when it takes the lock over.
    std::unordered_set<std::string> touched;
    // While another process holds the lock: the value each touched name had when this one read
    // the disk (nullptr: absent), so that a take-over can tell what the other process changed.
    std::unordered_map<std::string, Text> base;
    MergeRule merge;
    // Values were taken over from the disk and wait for the UI thread (`adoptDiskValues`).
    bool diskAdopted = false;
    std::function<void()> diskListener;
    std::optional<Recovery> recovery;
    std::vector<std::shared_ptr<QPromise<bool>>> waiting;
    bool dirty = false;
    bool stopping = false;
    bool urgent = false;   // skip the pause between rewrites
    bool retry = false;    // try again now
    bool haveLock = false;
    std::string storeId;
    std::uint64_t nextGeneration = 1;
    // The journal that changes are appended to until the next rewrite of the store file.
    QFile journal;
    std::uint64_t openGeneration = 0;
    std::uint64_t scheduled = 0;
    std::uint64_t completed = 0;
    std::condition_variable done;
    Health health;
    HealthListener listener;
    QDate lastDailyBackup;
    std::thread writer;

    // Caller holds `mutex`.
    void setHealth(Health h)
    {
        if (h == health)
            return;
        health = std::move(h);
        if (listener)
            listener(health);
    }

    // Writes `pieces`, in order, at the end of the open journal: on Unix in one call without
    // joining them first (a draft's text is long, and this runs on every keystroke).
    bool writeToJournal(std::span<const std::string_view> pieces)
    {
#ifdef Q_OS_UNIX
        std::array<iovec, 8> parts{};
        std::size_t count = 0;
        for (const std::string_view piece : pieces) {
            if (!piece.empty() && count < parts.size())
                parts[count++] = {const_cast<char*>(piece.data()), piece.size()};
        }
        const int fd = journal.handle();
        for (std::size_t first = 0; first < count;) {
            const ssize_t written = ::writev(fd, parts.data() + first, int(count - first));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            // Past what was written; a short write goes on where it stopped.
            auto left = std::size_t(written);
            while (first < count && left >= parts[first].iov_len)
                left -= parts[first++].iov_len;
            if (first < count) {
                parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
                parts[first].iov_len -= left;
            }
        }
        return true;
#else
        std::string line;
        for (const std::string_view piece : pieces)
            line += piece;
        return journal.write(line.data(), qint64(line.size())) == qint64(line.size()) && journal.flush();
#endif
    }

    // Appends one line, given in the pieces it is made of, to the journal. Caller holds `mutex`.
    void appendToJournal(std::span<const std::string_view> line)
    {
        if (!haveLock)
            return; // another process owns the journals; the change waits in memory
        const bool fresh = !journal.isOpen();
        if (fresh) {
            const QString name = journalPath(path, nextGeneration);
            if (auto failed = makeFolder(QFileInfo(path).absolutePath())) {
                setHealth({false, *failed});
                return;
            }
            journal.setFileName(name);
            errno = 0;
            // Unbuffered: each change goes to the file in one write, with no copy on the way.
            if (!journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, kPrivateFile)) {
                const int error = errno;
                qCWarning(qpStore) << "cannot write the journal" << name << ':' << journal.errorString();
                setHealth({false, plainReason(error)});
                return;
            }
            openGeneration = nextGeneration++;
        }
        // A new journal gets its header in the same write as its first change.
        const std::string header = fresh ? journal::header(storeId) : std::string();
        std::array<std::string_view, 8> pieces{};
        std::size_t count = 0;
        pieces[count++] = header;
        for (const std::string_view piece : line.first(std::min(line.size(), pieces.size() - 1)))
            pieces[count++] = piece;
        // Handed to the operating system at once: a killed process loses nothing written here.
        errno = 0;
        if (!writeToJournal(std::span(pieces.data(), count))) {
            const int error = errno;
            qCWarning(qpStore) << "cannot write the journal" << journal.fileName() << ':' << qt_error_string(error);
            journal.close(); // the next change starts a new journal
            if (fresh) {
                // It holds no change that could be replayed: it goes, and its number is used again,
                // so that the next journal still continues the file's chain.
                QFile::remove(journal.fileName());
                nextGeneration = openGeneration;
                openGeneration = 0;
            }
            setHealth({false, plainReason(error)});
        }
    }

    // Journals several changes as one: a journal of their own, written aside and renamed into
    // place, so that after a crash either all of them are replayed or none. Caller holds `mutex`.
    void appendAllToJournal(const std::string& lines)
    {
        if (!haveLock)
            return;
        if (journal.isOpen())
            journal.close();
        openGeneration = 0;
        const QString name = journalPath(path, nextGeneration);
        if (const Outcome failed = writeAtomically(name, journal::header(storeId) + lines)) {
            setHealth({false, *failed});
            return;
        }
        openGeneration = nextGeneration++;
        journal.setFileName(name);
        // Later changes are appended to it; failing that, the next one starts a new journal.
        if (!journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            openGeneration = 0;
    }

    // The state member for a rewrite covering every journal so far. Caller holds `mutex`.
    void closeJournalForRewrite(std::uint64_t& covered)
    {
        if (journal.isOpen())
            journal.close();
        openGeneration = 0;
        covered = nextGeneration - 1;
        members.set(std::string(journal::kStateMember), text(journal::toJson({storeId, covered}).dump()));
    }

    // Takes the store's lock; on failure, says why.
    Outcome acquire()
    {
        const QString folder = QFileInfo(path).absolutePath();
        if (auto failed = makeFolder(folder))
            return failed;
        const auto locked = [this] {
            QFile::setPermissions(path + QStringLiteral(".lock"), kPrivateFile);
            return std::nullopt;
        };
        if (lockFile->tryLock(0))
            return locked();
        if (lockFile->error() == QLockFile::LockFailedError && !namesAHolder()) {
            // A lock file naming nobody (empty, or zeros after a crash) is left over. A process
            // that holds a lock keeps it locked as well, so removing one that is still held fails.
            lockFile->removeStaleLockFile();
            if (lockFile->tryLock(0))
                return locked();
        }
        if (lockFile->error() == QLockFile::LockFailedError)
            return QStringLiteral("another copy of Quorvel Path is using it");
        return writeProblem(folder);
    }

    // Whether the lock file names a process. One that was created a moment ago may not have its
    // name written yet: it is looked at again after a short while.
    bool namesAHolder() const
    {
        qint64 pid = 0;
        QString host, application;
        if (lockFile->getLockInfo(&pid, &host, &application))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return lockFile->getLockInfo(&pid, &host, &application);
    }

    // Why nothing can be written into `folder`: found by writing a little, as the lock file is.
    static QString writeProblem([[maybe_unused]] const QString& folder)
    {
#ifdef Q_OS_UNIX
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.write-check-") + QString::number(::getpid()));
        errno = 0;
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        int error = errno;
        if (fd >= 0) {
            const char bytes[64] = {};
            errno = 0;
            const bool written = ::write(fd, bytes, sizeof bytes) == ssize_t(sizeof bytes);
            error = written ? EACCES : errno;
            ::close(fd);
            ::unlink(probe.constData());
        }
        return plainReason(error ? error : EACCES);
#else
        return plainReason(EACCES);
#endif
    }

    // Takes the lock over from a process that has gone (or a folder that came back), and brings
    // this process's changes into what is on disk. A value the other process changed since this
    // one read it is merged when the merge rule knows how; otherwise this process's value is kept
    // and what was on disk is kept as a backup. Caller holds `lock` on `mutex`; it is released
    // meanwhile.
    Outcome takeOver(std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        Outcome failed = acquire();
        std::optional<DiskState> disk;
        std::uint64_t next = 1;
        if (!failed) {
            disk = readDisk(path);
            if (!disk && setAsideUnreadable(path))
                disk = readDisk(path);
            if (disk) {
                next = tidyJournals(path, disk->plan);
            } else {
                // Never written over: it is tried again later.
                lockFile->unlock();
                failed = QStringLiteral("its file cannot be read or moved aside");
            }
        }
        lock.lock();
        if (failed)
            return failed;
        haveLock = true;
        bool conflict = false;
        const std::vector<Member> onDisk = disk->members.list;
        for (const std::string& name : touched) {
            const Text mine = members.valueOf(name);
            const Text theirs = disk->members.valueOf(name);
            const auto read = base.find(name);
            if (read != base.end() && !sameText(read->second, theirs)) {
                conflict = true;
                if (mine && theirs && merge) {
                    const auto a = decoded(*mine);
                    const auto b = decoded(*theirs);
                    const std::string_view prefix = prefsfile::kPrefix;
                    if (a && b && name.starts_with(prefix)) {
                        const QString key = QString::fromUtf8(name.data() + prefix.size(), qsizetype(name.size() - prefix.size()));
                        if (const auto merged = merge(key, *a, *b)) {
                            const QByteArray utf8 = merged->toUtf8();
                            disk->members.set(name, text(prefsfile::jsonString(std::string_view(utf8.constData(), std::size_t(utf8.size())))));
                            continue;
                        }
                    }
                }
            }
            if (mine)
                disk->members.set(name, mine);
            else
                disk->members.remove({name});
        }
        if (conflict) {
            const QString kept = writeBackup(path, QStringLiteral("other-copy"), encode(onDisk), nullptr);
            qCWarning(qpStore) << "another copy changed values this one changed too; what it left is kept as" << kept;
        }
        members = std::move(disk->members);
        if (disk->plan.store)
            storeId = *disk->plan.store;
        nextGeneration = next;
        base.clear();
        diskAdopted = true;
        if (diskListener)
            diskListener();
        return std::nullopt;
    }

    static bool sameText(const Text& a, const Text& b)
    {
        return a == b || (a && b && *a == *b);
    }

    // The text a member's value stands for, when it is a JSON string.
    static std::optional<QString> decoded(const std::string& json)
    {
        if (json.empty() || json.front() != '"')
            return std::nullopt;
        try {
            const Json value = parseJsonText(json);
            const auto& s = value.get_ref<const std::string&>();
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Before the first rewrite of a day, the file as it stands is kept as that day's backup.
    void dailyBackup()
    {
        const QDate today = QDate::currentDate();
        if (lastDailyBackup == today)
            return;
        const QString folder = backupFolderOf(path);
        const QStringList names = backupsIn(folder);
        const bool have = std::any_of(names.begin(), names.end(), [&](const QString& name) {
            const auto made = parseBackupName(name);
            return made && made->tag.isEmpty() && made->when.toLocalTime().date() == today;
        });
        if (!have && QFileInfo::exists(path)) {
            if (makeFolder(folder))
                return; // tried again at the next rewrite
            const QString to = folder + QLatin1Char('/') + backupName(QDateTime::currentDateTime(), {});
            if (!QFile::copy(path, to))
                return;
            QFile::setPermissions(to, kPrivateFile);
            pruneBackups(folder);
        }
        lastDailyBackup = today;
    }

    void run()
    {
        std::unique_lock lock(mutex);
        auto lastRewrite = std::chrono::steady_clock::time_point{};
        for (;;) {
            const bool failing = !health.ok;
            if (failing)
                wake.wait_for(lock, kRetryInterval, [this] { return stopping || retry; });
            else
                wake.wait(lock, [this] { return dirty || stopping || retry; });
            if (stopping && !dirty && health.ok)
                return;
            if (!failing && !retry) {
                // Let a burst of changes gather into one rewrite.
                wake.wait_until(lock, lastRewrite + kMinRewriteInterval, [this] { return stopping || urgent; });
            }
            retry = false;
            urgent = false;

            if (const Outcome failed = haveLock ? std::nullopt : takeOver(lock)) {
                setHealth({false, *failed});
                finishWaiting(lock, false);
                if (stopping)
                    return;
                continue;
            }

            std::uint64_t covered = 0;
            closeJournalForRewrite(covered);
            std::vector<Member> snapshot = members.list;
            auto promises = std::move(waiting);
            waiting.clear();
            dirty = false;
            const std::uint64_t upTo = scheduled;
            lock.unlock();

            lastRewrite = std::chrono::steady_clock::now();
            dailyBackup();
            const Outcome failed = writeAtomically(path, encode(snapshot));
            if (!failed) {
                for (const std::uint64_t g : journalGenerations(path)) {
                    if (g <= covered)
                        QFile::remove(journalPath(path, g));
                }
            }
            for (auto& promise : promises) {
                promise->addResult(!failed);
                promise->finish();
            }

            lock.lock();
            completed = std::max(completed, upTo);
            done.notify_all();
            setHealth(failed ? Health{false, *failed} : Health{});
            if (stopping)
                return;
        }
    }

    // Completes the writes waiting so far with `ok`. Caller holds `lock`.
    void finishWaiting(std::unique_lock<std::mutex>& lock, bool ok)
    {
        auto promises = std::move(waiting);
        waiting.clear();
        const std::uint64_t upTo = scheduled;
        lock.unlock();
        for (auto& promise : promises) {
            promise->addResult(ok);
            promise->finish();
        }
        lock.lock();
        completed = std::max(completed, upTo);
        done.notify_all();
    }

    // Notes that this process sets or removes `name`. Caller holds `mutex`.
    void touch(const std::string& name)
    {
        touched.insert(name);
        if (!haveLock)
            base.emplace(name, members.valueOf(name)); // the first time only
    }

    // Records a change in memory, `literal` the JSON text of the new value (nullptr: removed);
    // gives its journal line. Caller holds `mutex`.
    std::string record(const std::string& name, Text literal)
    {
        touch(name);
        const std::string nameJson = prefsfile::jsonString(name);
        if (literal) {
            std::string line = journal::change(nameJson, *literal);
            members.set(name, std::move(literal));
            return line;
        }
        members.remove({name});
        return journal::removal(nameJson);
    }

    // Records a change of value in memory and in the journal. Caller holds `mutex`.
    void change(const std::string& name, Text literal)
    {
        touch(name);
        const std::string nameJson = prefsfile::jsonString(name);
        members.set(name, literal);
        appendToJournal(journal::changePieces(nameJson, *literal));
    }

    // UI thread only: the value written last with its JSON text. Typing into a draft writes the
    // same key on every keystroke, each time a long text that differs from the one before near
    // the caret: its JSON text is taken up from the one before rather than encoded whole.
    struct LastLiteral {
        std::string name;
        QString value;
        Text literal;
        std::vector<prefsfile::LiteralMark> marks;
    } last;

    static std::u16string_view unitsOf(const QString& value)
    {
        return {reinterpret_cast<const char16_t*>(value.utf16()), std::size_t(value.size())};
    }

    // The JSON text of `value`, to be stored under `name`. UI thread only.
    Text literalOf(const std::string& name, const QString& value)
    {
        std::vector<prefsfile::LiteralMark> marks;
        Text literal = last.literal && last.name == name
                           ? text(prefsfile::jsonString(unitsOf(value), marks, unitsOf(last.value), *last.literal, last.marks))
                           : text(prefsfile::jsonString(unitsOf(value), marks));
        if (last.name != name)
            last.name = name;
        last.value = value;
        last.literal = literal;
        last.marks = std::move(marks);
        return literal;
    }

    // A future that completes when a rewrite holding the changes made so far has ended. Changes
    // made before the writer takes its next snapshot share one: that rewrite settles them all.
    // Caller holds `mutex`.
    QFuture<bool> schedule()
    {
        dirty = true;
        ++scheduled;
        if (!waiting.empty())
            return waiting.back()->future();
        auto promise = std::make_shared<QPromise<bool>>();
        QFuture<bool> future = promise->future();
        promise->start();
        waiting.push_back(std::move(promise));
        return future;
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : d(std::move(impl))
{
    d->writer = std::thread([impl = d.get()] { impl->run(); });
}

PrefStore::~PrefStore()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_one();
    d->writer.join();
    if (d->haveLock)
        d->lockFile->unlock();
}

QString PrefStore::cleanFolderName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char('.')))
        out.chop(1);
    return out.left(255);
}

QString PrefStore::defaultFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#ifdef Q_OS_WIN
    base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    base = QFileInfo(base).absolutePath(); // roaming AppData without the application's own folders
#endif
    const QString product = cleanFolderName(QString::fromLatin1(kProduct));
    const QString company = cleanFolderName(QString::fromLatin1(kCompany));
    QString folder = base;
    if (!company.isEmpty())
        folder += QLatin1Char('/') + company;
    return folder + QLatin1Char('/') + product + QLatin1Char('/') + QLatin1String(kFileName);
}

QFuture<std::shared_ptr<PrefStore>> PrefStore::open(const QString& filePath, MergeRule merge)
{
    return QtConcurrent::run([filePath, merge = std::move(merge)] { return openNow(filePath, merge); });
}

std::shared_ptr<PrefStore> PrefStore::openNow(const QString& filePath, MergeRule merge)
{
    auto impl = std::make_unique<Impl>();
    impl->path = filePath;
    impl->merge = std::move(merge);
    impl->lockFile = std::make_unique<QLockFile>(filePath + QStringLiteral(".lock"));
    // A live holder keeps its lock however long it runs; a dead one's lock is taken over.
    impl->lockFile->setStaleLockTime(0);
    Outcome unlocked = impl->acquire();
    impl->haveLock = !unlocked;

    std::optional<DiskState> disk = readDisk(filePath);
    if (!disk && impl->haveLock) {
        // A file that cannot be read is moved into the backups, and a fresh store takes its place.
        if (const auto kept = setAsideUnreadable(filePath)) {
            Recovery recovery{*kept, {}, {}};
            if (const auto offered = newestReadableBackup(backupFolderOf(filePath))) {
                recovery.backup = offered->path;
                recovery.backupWhen = offered->name.when.toLocalTime();
            }
            impl->recovery = std::move(recovery);
            disk = readDisk(filePath);
        }
    }
    if (!disk) {
        // Left where it is (it could not be moved, or another copy holds it): this store starts
        // empty and writes nothing until the file is moved aside at a take-over.
        disk = DiskState{};
        if (impl->haveLock) {
            impl->lockFile->unlock();
            impl->haveLock = false;
            unlocked = QStringLiteral("its file cannot be read or moved aside");
        }
    }
    // Without the lock nothing is journaled until it is taken over, which reads the disk again.
    impl->nextGeneration = impl->haveLock ? tidyJournals(filePath, disk->plan) : disk->plan.nextGeneration;
    impl->storeId = disk->plan.store.value_or(journal::newStoreId());
    impl->members = std::move(disk->members);

    const std::string_view prefix = prefsfile::kPrefix;
    impl->values.reserve(qsizetype(impl->members.list.size()));
    for (Member& m : impl->members.list) {
        if (m.decoded && m.key.starts_with(prefix))
            impl->values.insert(QString::fromUtf8(m.key.data() + prefix.size(), qsizetype(m.key.size() - prefix.size())),
                                QString::fromUtf8(m.decoded->data(), qsizetype(m.decoded->size())));
        m.decoded.reset(); // the values above hold it now
    }

    if (unlocked)
        impl->health = {false, *unlocked};
    return std::shared_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::optional<PrefStore::Recovery> PrefStore::recovery() const
{
    return d->recovery;
}

void PrefStore::setDiskValuesListener(std::function<void()> listener)
{
    std::lock_guard lock(d->mutex);
    d->diskListener = std::move(listener);
}

bool PrefStore::adoptDiskValues()
{
    std::lock_guard lock(d->mutex);
    if (!d->diskAdopted)
        return false;
    d->diskAdopted = false;
    const std::string_view prefix = prefsfile::kPrefix;
    d->values.clear();
    for (const Member& m : d->members.list) {
        if (!m.key.starts_with(prefix))
            continue;
        if (const auto value = Impl::decoded(*m.value))
            d->values.insert(QString::fromUtf8(m.key.data() + prefix.size(), qsizetype(m.key.size() - prefix.size())), *value);
    }
    return true;
}

std::optional<QString> PrefStore::read(const QString& key) const
{
    const auto it = d->values.constFind(key);
    if (it == d->values.constEnd())
        return std::nullopt;
    return *it;
}

PrefStore::Values PrefStore::values() const
{
    Values out;
    const std::string_view prefix = prefsfile::kPrefix;
    std::lock_guard lock(d->mutex);
    for (const Member& m : d->members.list) {
        if (!m.key.starts_with(prefix))
            continue;
        const QString key = QString::fromStdString(m.key.substr(prefix.size()));
        if (const auto it = d->values.constFind(key); it != d->values.constEnd())
            out.emplace_back(key, *it);
    }
    return out;
}

QFuture<bool> PrefStore::write(const QString& key, const QString& value)
{
    d->values.insert(key, value);
    const std::string name = std::string(prefsfile::kPrefix) + key.toStdString();
    Text literal = d->literalOf(name, value);
    QFuture<bool> future;
    bool writerKnows = false;
    {
        std::lock_guard lock(d->mutex);
        // A writer that has a rewrite pending picks this change up with it: no need to wake it.
        writerKnows = d->dirty && d->health.ok;
        d->change(name, std::move(literal));
        future = d->schedule();
    }
    if (!writerKnows)
        d->wake.notify_one();
    return future;
}

QFuture<bool> PrefStore::replaceAll(const Values& values)
{
    const std::string prefix(prefsfile::kPrefix);
    QFuture<bool> future;
    {
        std::lock_guard lock(d->mutex);
        std::unordered_set<std::string> keep;
        for (const auto& [key, value] : values)
            keep.insert(prefix + key.toStdString());
        std::unordered_set<std::string> gone;
        for (const Member& m : d->members.list) {
            if (m.key.starts_with(prefix) && !keep.contains(m.key))
                gone.insert(m.key);
        }
        // One replacement, journaled as one: a crash leaves the old values or the new, never a mix.
        std::string lines;
        for (const std::string& name : gone) {
            d->touch(name);
            lines += journal::removal(prefsfile::jsonString(name));
        }
        d->members.remove(gone);
        for (const auto& [key, value] : values)
            lines += d->record(prefix + key.toStdString(), text(prefsfile::jsonString(Impl::unitsOf(value))));
        d->appendAllToJournal(lines);
        d->urgent = true;
        future = d->schedule();
    }
    d->values.clear();
    for (const auto& [key, value] : values)
        d->values.insert(key, value);
    d->wake.notify_one();
    return future;
}

QFuture<QString> PrefStore::backup(const QString& tag)
{
    std::vector<Member> snapshot;
    {
        std::lock_guard lock(d->mutex);
        snapshot = d->members.list;
    }
    return QtConcurrent::run([path = d->path, tag, snapshot = std::move(snapshot)] {
        return writeBackup(path, tag, encode(snapshot), nullptr);
    });
}

QString PrefStore::backupNow(const QString& tag, bool* made)
{
    std::vector<Member> snapshot;
    {
        std::lock_guard lock(d->mutex);
        snapshot = d->members.list;
    }
    return writeBackup(d->path, tag, encode(snapshot), made);
}

QString PrefStore::backupFolder() const
{
    return backupFolderOf(d->path);
}

PrefStore::Health PrefStore::health() const
{
    std::lock_guard lock(d->mutex);
    return d->health;
}

void PrefStore::setHealthListener(HealthListener listener)
{
    std::lock_guard lock(d->mutex);
    d->listener = std::move(listener);
}

void PrefStore::retryNow()
{
    {
        std::lock_guard lock(d->mutex);
        d->retry = true;
    }
    d->wake.notify_one();
}

void PrefStore::flush()
{
    std::unique_lock lock(d->mutex);
    const std::uint64_t target = d->scheduled;
    if (d->completed < target) {
        d->urgent = true;
        d->wake.notify_one();
    }
    d->done.wait(lock, [&] { return d->completed >= target; });
}

QString PrefStore::filePath() const
{
    return d->path;
}

} // namespace quorvel
