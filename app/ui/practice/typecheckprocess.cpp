/*
 * Runs the type check in a resident node process that reads one JSON line per draft on stdin and
 * writes one JSON line per reply on stdout. Drafts queue in waiting_ and go out one at a time as
 * inFlight_, and only after the process has sent its ready line; each reply matched by id ends
 * that draft and sends the next. One timer, limit_, bounds first the start and then each draft,
 * and another, idle_, ends the process once nothing is queued. A failure to start sets broken_, so
 * later drafts are refused at once with notChecked.
 */
#include "ui/practice/typecheckprocess.h"

#include "paths/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <map>
#include <utility>

Q_LOGGING_CATEGORY(lcTypeCheck, "qp.typecheck")

namespace quorvel {

QString TypeCheckProcess::Setup::missing() const
{
    // The reasons are tried in this order, and the first that applies is returned: node, then the
    // TypeScript module, then the program's own files.
    if (node.isEmpty() || !QFileInfo(node).isExecutable())
        return QStringLiteral("node is not installed");
    if (!QFileInfo(QDir(typescript).filePath(QStringLiteral("package.json"))).isFile())
        return QStringLiteral("the TypeScript compiler (node-typescript) is not installed");
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("typecheck.cjs"))).isFile()
        || !QFileInfo(QDir(folder).filePath(QStringLiteral("quorvel/index.d.ts"))).isFile())
        return QStringLiteral("the program's type check files are missing");
    return {};
}

TypeCheckProcess::Setup TypeCheckProcess::defaultSetup()
{
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // A machine without a node on the PATH may still have the program under the name nodejs.
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    return {node, QStringLiteral("/usr/share/nodejs/typescript"), QDir(dataFolder()).filePath(QStringLiteral("typecheck"))};
}

std::shared_ptr<TypeCheckProcess> TypeCheckProcess::shared(const Setup& setup)
{
    // One process per setup while anyone uses it; in practice there is one setup.
    static std::vector<std::pair<Setup, std::weak_ptr<TypeCheckProcess>>> made;
    // Expired entries are dropped before the search, so a setup whose process is gone gets a new
    // one and never a null lock.
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& [s, process] : made)
        if (s == setup)
            return process.lock();
    auto process = std::make_shared<TypeCheckProcess>(setup);
    made.emplace_back(setup, process);
    return process;
}

TypeCheckProcess::TypeCheckProcess(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup))
{
    limit_.setSingleShot(true);
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleMs);
    connect(&idle_, &QTimer::timeout, this, [this] {
        qCDebug(lcTypeCheck) << "idle: ending the type check process";
        stop();
    });
    connect(&limit_, &QTimer::timeout, this, [this] {
        // Still not ready when the limit fires means the start itself took over kStartLimitMs: the
        // process is marked broken and every queued draft is failed.
        if (!ready_) {
            qCWarning(lcTypeCheck) << "the type check process did not start in time";
            broken_ = true;
            stop();
            failAll(QStringLiteral("the type check did not start"));
            return;
        }
        // Otherwise the draft in flight took over kDraftLimitMs. Only that draft is reported, with
        // timedOut set.
        if (inFlight_) {
            const Request late = *inFlight_;
            inFlight_.reset();
            emit notChecked(late.id, true, QStringLiteral("the type check took too long"));
        }
        // A compiler stuck on one draft is started afresh for the next.
        stop();
        // stop() keeps waiting_, so the drafts still queued are sent once the new process reports
        // ready.
        if (!waiting_.empty())
            start();
    });
    // Kept apart so that the script's stderr output never mixes into the JSON lines read from
    // stdout.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &TypeCheckProcess::readReplies);
    connect(&process_, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray err = process_.readAllStandardError();
        qCDebug(lcTypeCheck) << "type check process:" << err.left(400);
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash also ends in finished, which reports it there; only a failed start is handled
        // here.
        if (error != QProcess::FailedToStart)
            return;
        qCWarning(lcTypeCheck) << "the type check process could not start:" << process_.errorString();
        broken_ = true;
        limit_.stop();
        failAll(QStringLiteral("the type check could not start"));
    });
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        limit_.stop();
        const bool wasReady = ready_;
        ready_ = false;
        buffer_.clear();
        // stop() empties both before it waits for the end, so an end that stop() caused returns
        // here without reporting anything.
        if (!inFlight_ && waiting_.empty())
            return;  // ended on purpose, or idle
        qCWarning(lcTypeCheck) << "the type check process ended:" << code << status;
        // A process that died before its ready line counts as one that cannot start. One that had
        // been ready is simply started again by the next check.
        if (!wasReady)
            broken_ = true;
        failAll(QStringLiteral("the type check stopped"));
    });
    // Ended with the program, not left behind.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TypeCheckProcess::stop);
}

TypeCheckProcess::~TypeCheckProcess()
{
    // Disconnected first, so the end that stop() waits for does not run the handlers above during
    // destruction.
    disconnect(&process_, nullptr, this, nullptr);
    stop();
}

void TypeCheckProcess::check(const QObject* owner, quint64 id, const QString& code)
{
    // A newer draft replaces the same owner's waiting draft. A draft already in flight is not
    // withdrawn, and its answer still comes with its old id.
    std::erase_if(waiting_, [owner](const Request& r) { return r.owner == owner; });
    if (broken_) {
        emit notChecked(id, false, QStringLiteral("the type check could not start"));
        return;
    }
    waiting_.push_back({owner, id, code});
    idle_.stop();
    // When the process is running, sendNext() holds the draft until the ready line has come and
    // the draft in flight has been answered.
    if (!running())
        start();
    else
        sendNext();
}

void TypeCheckProcess::start()
{
    // Cleared so that sendNext() holds every draft until this process's own ready line.
    ready_ = false;
    buffer_.clear();
    const QString script = QDir(setup_.folder).filePath(QStringLiteral("typecheck.cjs"));
    const QString types = QDir(setup_.folder).filePath(QStringLiteral("quorvel"));
    // The 20 s start limit covers loading the compiler. sendNext() later restarts the same timer
    // with the per-draft limit.
    limit_.start(kStartLimitMs);
    // Arguments go to node as they are, never through a shell; the draft goes through stdin.
    process_.start(setup_.node, {script, setup_.typescript, types});
}

void TypeCheckProcess::sendNext()
{
    if (!ready_ || inFlight_ || waiting_.empty())
        return;
    inFlight_ = waiting_.front();
    waiting_.pop_front();
    // The id is sent as a string, and handleReply compares it with QString::number of the same id.
    QJsonObject request{{QStringLiteral("id"), QString::number(inFlight_->id)}, {QStringLiteral("code"), inFlight_->code}};
    process_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // Each draft gets kDraftLimitMs counted from the moment it is written.
    limit_.start(kDraftLimitMs);
}

void TypeCheckProcess::readReplies()
{
    buffer_ += process_.readAllStandardOutput();
    // Output can arrive split or several replies at once. Only complete lines are handled, and a
    // partial tail stays in buffer_ for the next read; for example "{a}\n{b" handles {a} and keeps
    // {b.
    for (qsizetype end = buffer_.indexOf('\n'); end >= 0; end = buffer_.indexOf('\n')) {
        const QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        handleReply(line);
    }
}

void TypeCheckProcess::handleReply(const QByteArray& line)
{
    // A line that is not a JSON object gives an empty object. It is not ready, and its empty id
    // matches no draft, so it is dropped.
    const QJsonObject reply = QJsonDocument::fromJson(line).object();
    if (reply.value(QStringLiteral("ready")).toBool()) {
        ready_ = true;
        limit_.stop();
        qCDebug(lcTypeCheck) << "type check ready, TypeScript" << reply.value(QStringLiteral("version")).toString();
        sendNext();
        return;
    }
    if (!inFlight_ || reply.value(QStringLiteral("id")).toString() != QString::number(inFlight_->id))
        return;  // an answer to a draft already given up
    limit_.stop();
    const Request done = *inFlight_;
    inFlight_.reset();
    if (reply.contains(QStringLiteral("error"))) {
        emit notChecked(done.id, false, reply.value(QStringLiteral("error")).toString());
    } else {
        QList<CompilerDiagnostic> diagnostics;
        for (const QJsonValue& v : reply.value(QStringLiteral("diagnostics")).toArray()) {
            const QJsonObject d = v.toObject();
            // Missing positions default to 1. simplified() folds the compiler's multi-line
            // messages into one line.
            diagnostics.push_back({d.value(QStringLiteral("line")).toInt(1), d.value(QStringLiteral("column")).toInt(1),
                                   d.value(QStringLiteral("endLine")).toInt(1), d.value(QStringLiteral("endColumn")).toInt(1),
                                   d.value(QStringLiteral("message")).toString().simplified()});
        }
        emit checked(done.id, diagnostics);
    }
    sendNext();
    // The idle countdown starts only when nothing is in flight or queued, and check() stops it
    // again.
    if (!inFlight_ && waiting_.empty())
        idle_.start();
}

void TypeCheckProcess::failAll(const QString& reason)
{
    // Both lists are emptied before any signal is emitted. A draft that a receiver submits in
    // response therefore stays queued and is not failed with the rest.
    std::vector<quint64> ids;
    if (inFlight_)
        ids.push_back(inFlight_->id);
    for (const Request& r : waiting_)
        ids.push_back(r.id);
    inFlight_.reset();
    waiting_.clear();
    for (const quint64 id : ids)
        emit notChecked(id, false, reason);
}

void TypeCheckProcess::stop()
{
    // The timers and ready_ are reset even when no process is running.
    limit_.stop();
    idle_.stop();
    ready_ = false;
    if (process_.state() == QProcess::NotRunning)
        return;
    // Closing its input ends the script; a process that does not end at once is killed. What
    // waits is kept for the next start; the draft in flight is given up.
    std::deque<Request> waiting = std::exchange(waiting_, {});
    inFlight_.reset();
    process_.closeWriteChannel();
    if (!process_.waitForFinished(300)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
    // Restored after the wait. A finished signal emitted inside waitForFinished therefore saw no
    // work and reported nothing.
    waiting_ = std::move(waiting);
}

} // namespace quorvel
