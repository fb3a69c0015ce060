#pragma once
// The compiler's own verdict on a draft, where the machine has node and the system's TypeScript
// module: one resident node process running data/typecheck/typecheck.cjs, shared by every code
// checker with the same setup. It starts with the first draft, answers re-checks quickly because
// the compiler stays loaded, and ends when it has been idle for a few minutes, when the last
// checker using it goes, and when the program quits. A draft it cannot finish within five
// seconds is reported as not checked (and the process is ended, to start afresh next time).
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <deque>
#include <optional>
#include <memory>

namespace quorvel {

struct CompilerDiagnostic {
    int line = 1;  // 1-based; columns count code points
    int column = 1;
    int endLine = 1;
    int endColumn = 1;
    QString message;
};

class TypeCheckProcess : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString node;        // the node program
        QString typescript;  // the folder of the TypeScript module (its package.json inside)
        QString folder;      // typecheck.cjs and quorvel/*.d.ts
        bool operator==(const Setup&) const = default;
        // Why the type check cannot run with this setup; empty when it can.
        QString missing() const;
    };

    // Where the type check looks by default: node on the PATH, the TypeScript module of Debian's
    // node-typescript, the script in the program's data folder.
    static Setup defaultSetup();
    // The one process for this setup, made when first asked for.
    static std::shared_ptr<TypeCheckProcess> shared(const Setup& setup);

    explicit TypeCheckProcess(Setup setup, QObject* parent = nullptr);
    ~TypeCheckProcess() override;

    // Checks `code`; the answer comes as `checked` or `notChecked` with `id`. A draft of the same
    // `owner` still waiting is replaced.
    void check(const QObject* owner, quint64 id, const QString& code);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 processId() const { return process_.processId(); }

    static constexpr int kDraftLimitMs = 5000;
    static constexpr int kStartLimitMs = 20000;
    static constexpr int kIdleMs = 3 * 60 * 1000;

    // Tests shorten the idle time.
    void setIdleMs(int ms) { idle_.setInterval(ms); }

signals:
    void checked(quint64 id, const QList<quorvel::CompilerDiagnostic>& diagnostics);
    // `timedOut`: the draft took too long; otherwise the check could not run at all.
    void notChecked(quint64 id, bool timedOut, const QString& reason);

private:
    struct Request {
        const QObject* owner;
        quint64 id;
        QString code;
    };

    void start();
    void sendNext();
    void readReplies();
    void handleReply(const QByteArray& line);
    void failAll(const QString& reason);
    void stop();

    Setup setup_;
    QProcess process_;
    QByteArray buffer_;
    bool ready_ = false;
    bool broken_ = false;  // could not start: not retried in this run
    std::deque<Request> waiting_;
    std::optional<Request> inFlight_;
    QTimer limit_;  // the start, then the draft in flight
    QTimer idle_;
};

} // namespace quorvel
