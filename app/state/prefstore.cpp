#include "state/prefstore.h"

#include "core/prefsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(qpStore, "qp.store")

namespace quorvel {
namespace {

constexpr auto kCompany = "com.dornsey";
constexpr auto kProduct = "quorvel_path";
constexpr auto kFileName = "preferences.json";

using Text = std::shared_ptr<const std::string>;

// One member of the file, kept as JSON text so that the writer only concatenates.
struct Member {
    Text name;   // the JSON string of the member name, quotes included
    Text value;  // the JSON text of the value
};

// The JSON string literal of UTF-8 text, escaped as the JSON writer escapes it.
std::string jsonString(const QByteArray& utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::size_t(utf8.size()) + 16);
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

std::string encode(const std::vector<Member>& members)
{
    std::size_t size = 2;
    for (const auto& m : members)
        size += m.name->size() + m.value->size() + 2;
    std::string out;
    out.reserve(size);
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i)
            out += ',';
        out += *members[i].name;
        out += ':';
        out += *members[i].value;
    }
    out += '}';
    return out;
}

void syncFolder([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// Replaces the file in one step: a crash leaves either the old or the new content, never a mix.
bool writeAtomically(const QString& path, const std::string& content)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(qpStore) << "cannot create the folder" << folder;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(qpStore) << "cannot write" << path << ':' << file.errorString();
        return false;
    }
    const auto size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size || !file.flush()) {
        qCWarning(qpStore) << "cannot write" << path << ':' << file.errorString();
        file.cancelWriting();
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        qCWarning(qpStore) << "cannot flush" << path << "to the disk";
        file.cancelWriting();
        return false;
    }
#endif
    if (!file.commit()) {
        qCWarning(qpStore) << "cannot replace" << path << ':' << file.errorString();
        return false;
    }
    syncFolder(folder);
    return true;
}

// The shortest time between two rewrites of the store file. Changes in between are safe from a
// crash of the process at once: each one is appended to the journal as it is made.
constexpr auto kMinRewriteInterval = std::chrono::milliseconds(1000);

QString journalPath(const QString& path, std::uint64_t generation)
{
    return path + QStringLiteral(".journal.") + QString::number(generation);
}

// The journals beside the store file, oldest first.
std::vector<std::uint64_t> journalGenerations(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral(".journal.");
    std::vector<std::uint64_t> generations;
    const QStringList names = QDir(info.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : names) {
        bool ok = false;
        const std::uint64_t g = name.mid(prefix.size()).toULongLong(&ok);
        if (ok)
            generations.push_back(g);
    }
    std::sort(generations.begin(), generations.end());
    return generations;
}

} // namespace

struct PrefStore::Impl {
    QString path;

    // UI thread only: the decoded values of this application's keys, and member positions.
    QHash<QString, QString> values;
    std::unordered_map<std::string, std::size_t> positions;

    // Shared with the writer thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Member> members;
    std::vector<std::shared_ptr<QPromise<bool>>> waiting;
    bool dirty = false;
    bool stopping = false;
    bool urgent = false;  // a flush is waiting: skip the pause between rewrites
    // The journal that changes are appended to until the next rewrite of the store file.
    std::uint64_t generation = 1;
    QFile journal;
    bool journalFailed = false;
    std::uint64_t scheduled = 0;
    std::uint64_t completed = 0;
    std::condition_variable done;
    std::thread writer;

    // Sets a member, keeping the position of one that exists. Caller holds `mutex` once the
    // writer runs.
    void setMember(const std::string& name, Text encodedName, Text encodedValue)
    {
        const auto [it, inserted] = positions.emplace(name, members.size());
        if (inserted)
            members.push_back({std::move(encodedName), std::move(encodedValue)});
        else
            members[it->second].value = std::move(encodedValue);
    }

    // Appends one change to the journal, as the line [name,value]. Caller holds `mutex`.
    void appendToJournal(const Member& m)
    {
        if (!journal.isOpen()) {
            journal.setFileName(journalPath(path, generation));
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!journal.open(QIODevice::WriteOnly | QIODevice::Append)) {
                if (!journalFailed)
                    qCWarning(qpStore) << "cannot write the journal" << journal.fileName() << ':' << journal.errorString();
                journalFailed = true;
                return;
            }
        }
        std::string line;
        line.reserve(m.name->size() + m.value->size() + 4);
        line += '[';
        line += *m.name;
        line += ',';
        line += *m.value;
        line += "]\n";
        // Handed to the operating system at once: a killed process loses nothing written here.
        journal.write(line.data(), qint64(line.size()));
        journal.flush();
    }

    void run()
    {
        std::unique_lock lock(mutex);
        auto lastRewrite = std::chrono::steady_clock::time_point{};
        for (;;) {
            wake.wait(lock, [this] { return dirty || stopping; });
            if (!dirty)
                return;
            // Let a burst of changes gather into one rewrite.
            wake.wait_until(lock, lastRewrite + kMinRewriteInterval, [this] { return stopping || urgent; });
            std::vector<Member> snapshot = members;
            auto promises = std::move(waiting);
            waiting.clear();
            dirty = false;
            urgent = false;
            const std::uint64_t upTo = scheduled;
            // Later changes go to a new journal; this one is covered by the snapshot.
            const std::uint64_t covered = generation++;
            journal.close();
            lock.unlock();

            lastRewrite = std::chrono::steady_clock::now();
            const bool ok = writeAtomically(path, encode(snapshot));
            if (ok) {
                for (const std::uint64_t g : journalGenerations(path)) {
                    if (g <= covered)
                        QFile::remove(journalPath(path, g));
                }
            }
            for (auto& promise : promises) {
                promise->addResult(ok);
                promise->finish();
            }

            lock.lock();
            completed = upTo;
            done.notify_all();
        }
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
    QString product = cleanFolderName(QString::fromLatin1(kProduct));
    if (product.isEmpty())
        product = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString company = cleanFolderName(QString::fromLatin1(kCompany));
    QString folder = base;
    if (!company.isEmpty())
        folder += QLatin1Char('/') + company;
    return folder + QLatin1Char('/') + product + QLatin1Char('/') + QLatin1String(kFileName);
}

QFuture<std::shared_ptr<PrefStore>> PrefStore::open(const QString& filePath)
{
    return QtConcurrent::run([filePath]() -> std::shared_ptr<PrefStore> {
        QByteArray content;
        QFile file(filePath);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                qCWarning(qpStore) << "cannot read" << filePath << ':' << file.errorString();
                return nullptr;
            }
            content = file.readAll();
        }
        const auto object = prefsfile::read(std::string_view(content.constData(), std::size_t(content.size())));
        if (!object) {
            qCWarning(qpStore) << filePath << "is not a readable store; it is left as it is";
            return nullptr;
        }
        auto impl = std::make_unique<Impl>();
        impl->path = filePath;
        const std::string_view prefix = prefsfile::kPrefix;
        auto adopt = [&](const std::string& name, const Json& value) {
            impl->setMember(name, std::make_shared<const std::string>(Json(name).dump()),
                            std::make_shared<const std::string>(value.dump()));
            if (name.size() >= prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix) {
                const QString key = QString::fromStdString(name.substr(prefix.size()));
                if (value.is_string())
                    impl->values.insert(key, QString::fromStdString(value.get<std::string>()));
                else
                    impl->values.remove(key);
            }
        };
        for (const auto& [name, value] : object->items())
            adopt(name, value);
        // Changes made after the last rewrite, in the order they were made. A line cut off by a
        // crash, or anything else that is not a [name, value] pair, is passed over.
        for (const std::uint64_t g : journalGenerations(filePath)) {
            QFile journal(journalPath(filePath, g));
            if (!journal.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> lines = journal.readAll().split('\n');
            for (const QByteArray& line : lines) {
                try {
                    const Json entry = parseJsonText(std::string_view(line.constData(), std::size_t(line.size())));
                    if (entry.is_array() && entry.size() == 2 && entry[0].is_string())
                        adopt(entry[0].get<std::string>(), entry[1]);
                } catch (const FormatError&) {
                }
            }
            impl->generation = g + 1;
        }
        return std::shared_ptr<PrefStore>(new PrefStore(std::move(impl)));
    });
}

std::optional<QString> PrefStore::read(const QString& key) const
{
    const auto it = d->values.constFind(key);
    if (it == d->values.constEnd())
        return std::nullopt;
    return *it;
}

QFuture<bool> PrefStore::write(const QString& key, const QString& value)
{
    d->values.insert(key, value);
    const std::string name = std::string(prefsfile::kPrefix) + key.toStdString();
    auto encodedValue = std::make_shared<const std::string>(jsonString(value.toUtf8()));
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    {
        std::lock_guard lock(d->mutex);
        const auto existing = d->positions.find(name);
        Text encodedName = existing != d->positions.end() ? d->members[existing->second].name
                                                          : std::make_shared<const std::string>(Json(name).dump());
        d->appendToJournal(Member{encodedName, encodedValue});
        d->setMember(name, std::move(encodedName), std::move(encodedValue));
        d->waiting.push_back(std::move(promise));
        d->dirty = true;
        ++d->scheduled;
    }
    d->wake.notify_one();
    return future;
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
