/*
 * Rebuilds the store's state from disk and manages the numbered journal files beside it. readDisk
 * parses the store file's members and reads every journal that journalGenerations finds. It asks
 * journal::plan which generations continue the file, then replays their changes over the members
 * in that order. tidyJournals acts on the same plan: it deletes covered journals, renames stray
 * ones aside and picks the next generation number. setJournalsAside renames every journal when the
 * store file itself is set aside.
 */
#include "store/journalfiles.h"

#include "core/prefsfile.h"
#include "store/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unordered_map>

namespace quorvel::store {

QString journalPath(const QString& path, std::uint64_t generation)
{
    // For example, "prefs.json" with generation 7 gives "prefs.json.journal.7".
    return path + QStringLiteral(".journal.") + QString::number(generation);
}

std::vector<std::uint64_t> journalGenerations(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral(".journal.");
    std::vector<std::uint64_t> generations;
    const QStringList names = QDir(info.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : names) {
        // Only the names the store writes: digits without a leading zero ("journal.04" is not 4).
        const QStringView digits = QStringView(name).mid(prefix.size());
        // At most 19 digits keeps the number within std::uint64_t, so toULongLong cannot overflow.
        if (digits.isEmpty() || digits.size() > 19 || digits.front() == u'0'
            || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        generations.push_back(digits.toULongLong());
    }
    // The order of entryList is not relied on; sorting gives ascending generations.
    std::sort(generations.begin(), generations.end());
    return generations;
}

std::optional<DiskState> readDisk(const QString& path)
{
    QByteArray content;
    QFile file(path);
    // A missing store file is not an error: content stays empty, and the members come from
    // journals alone.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(qpStore) << "cannot read" << path << ':' << file.errorString();
            return std::nullopt;
        }
        content = file.readAll();
        // A file of only whitespace counts as empty.
        if (content.trimmed().isEmpty()) {
            qCWarning(qpStore) << path << "is empty";
            return std::nullopt;
        }
    }
    DiskState disk;
    const std::string_view prefix = prefsfile::kPrefix;
    try {
        if (!content.isEmpty())
            forEachMember(
                std::string_view(content.constData(), std::size_t(content.size())),
                [&disk](const std::string& name, Json& value) {
                    // The state member is parsed into disk.state and is also kept as an ordinary
                    // member.
                    if (name == journal::kStateMember)
                        disk.state = journal::stateFromJson(value);
                    disk.members.setRead(name, value);
                },
                // Members of other prefixes are kept as the text they were, whatever they hold.
                [prefix](const std::string& name) { return name.starts_with(prefix) || name == journal::kStateMember; },
                [&disk](const std::string& name, std::string&& json) { disk.members.set(name, text(std::move(json))); });
    } catch (const FormatError& e) {
        qCWarning(qpStore) << path << "is not a readable store:" << e.what();
        return std::nullopt;
    }

    std::vector<journal::Found> found;
    std::unordered_map<std::uint64_t, journal::Contents> contents;
    for (const std::uint64_t g : journalGenerations(path)) {
        QFile j(journalPath(path, g));
        // A journal that cannot be opened is left out of the plan, as if it were absent.
        if (!j.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = j.readAll();
        journal::Contents c = journal::read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // Each journal's store id goes to the plan, while its changes wait in contents until the
        // plan's replay list asks for them by generation.
        found.push_back({g, c.store});
        contents.emplace(g, std::move(c));
    }
    disk.plan = journal::plan(disk.state, std::move(found));
    // Changes made after the last rewrite, in the order they were made.
    for (const std::uint64_t g : disk.plan.replay) {
        for (auto& [name, value] : contents[g].changes) {
            // State lines in a journal are skipped, so the state read from the file itself stands.
            if (name == journal::kStateMember)
                continue;
            // A change with no value is a removal.
            if (value)
                disk.members.setRead(name, *value);
            else
                disk.members.remove({name});
        }
    }
    return disk;
}

std::uint64_t tidyJournals(const QString& path, const journal::Plan& plan)
{
    for (const std::uint64_t g : plan.covered)
        QFile::remove(journalPath(path, g));
    const QString stamp = fileStamp(QDateTime::currentDateTimeUtc());
    for (const std::uint64_t g : plan.setAside) {
        const QString from = journalPath(path, g);
        // All journals set aside in one call share a stamp suffix, so they can be told apart from
        // earlier set-asides.
        const QString to = from + QStringLiteral(".set-aside-") + stamp;
        qCWarning(qpStore) << from << "does not continue the store file; it is kept as" << to;
        QFile::rename(from, to);
    }
    const std::vector<std::uint64_t> left = journalGenerations(path);
    // With continuation 5 and generations {2, 3} left, the next journal takes 5. If journal 6
    // could not be renamed, plan.nextGeneration is used instead.
    const bool clear = std::none_of(left.begin(), left.end(), [&](std::uint64_t g) { return g >= plan.continuation; });
    return clear ? plan.continuation : plan.nextGeneration;
}

void setJournalsAside(const QString& path)
{
    const QString stamp = fileStamp(QDateTime::currentDateTimeUtc());
    for (const std::uint64_t g : journalGenerations(path)) {
        const QString from = journalPath(path, g);
        QFile::rename(from, from + QStringLiteral(".set-aside-") + stamp);
    }
}

} // namespace quorvel::store
