#pragma once
// "Check my code" behind a code editor:
//
//   CodeChecker { id: checker; document: area.textDocument; day: card.day; task: card.index }
//   ... checker.run(); area.cursorPosition = checker.problemStart(checker.nextProblem(area.cursorPosition))
//
// checks the editor's text against the task's checklist (task -1: the day's mini project) and
// the runner's declared API, and, where the machine has the TypeScript compiler, has the draft
// type-checked too. After the first run it checks again by itself once typing pauses. It gives
// the checklist items with their verdicts, the diagnostics, the problems in text order (for the
// caret and the underlines: their spans move with the text as it is edited) and what a screen
// reader is told. Nothing of it is stored.
#include "state/recordviews.h"
#include "ui/practice/typecheckprocess.h"
#include "ui/controls/quiettimer.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QRectF>
#include <QTextCursor>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class CodeChecker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(quorvel::DayRef day READ day WRITE setDay NOTIFY taskChanged)
    // The task's index in the day; -1 for the day's mini project.
    Q_PROPERTY(int task READ task WRITE setTask NOTIFY taskChanged)
    // Where the type check looks for node, the TypeScript module and its own files; empty: the
    // defaults (node on the PATH, Debian's node-typescript, data/typecheck).
    Q_PROPERTY(QString nodeProgram MEMBER nodeProgram_ NOTIFY setupChanged)
    Q_PROPERTY(QString typescriptModule MEMBER typescriptModule_ NOTIFY setupChanged)
    Q_PROPERTY(QString typeCheckFolder MEMBER typeCheckFolder_ NOTIFY setupChanged)
    // The pause after the last edit before a checked draft is checked again, in milliseconds.
    Q_PROPERTY(int refreshDelay READ refreshDelay WRITE setRefreshDelay NOTIFY refreshDelayChanged)

    // Set by the first run: from then on the result follows the text.
    Q_PROPERTY(bool active READ active NOTIFY resultChanged)
    // One map per checklist item: text, state ("pass", "fail" or "self"), line (0: none), why,
    // problem (index into the problems, -1: none).
    Q_PROPERTY(QVariantList items READ items NOTIFY resultChanged)
    // One map per diagnostic: line, column, message, fromCompiler, problem.
    Q_PROPERTY(QVariantList diagnostics READ diagnostics NOTIFY resultChanged)
    // "3 of 4 checks pass", "All checks pass", ...
    Q_PROPERTY(QString summary READ summary NOTIFY resultChanged)
    Q_PROPERTY(bool allPass READ allPass NOTIFY resultChanged)
    Q_PROPERTY(int problemCount READ problemCount NOTIFY resultChanged)
    // What a screen reader is told once a run is complete (the type check included):
    // "3 of 4 checks pass. Line 7: the assertion is not awaited."
    Q_PROPERTY(QString announcement READ announcement NOTIFY announcementChanged)
    // "", "checking", "done", "unavailable" or "notChecked", and a line for the learner.
    Q_PROPERTY(QString typeCheckState READ typeCheckState NOTIFY typeCheckChanged)
    Q_PROPERTY(QString typeCheckText READ typeCheckText NOTIFY typeCheckChanged)
    // Counts edits while problems are shown: the underlines follow it.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit CodeChecker(QObject* parent = nullptr);
    ~CodeChecker() override;

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    DayRef day() const { return day_; }
    void setDay(const DayRef& day);
    int task() const { return task_; }
    void setTask(int task);
    int refreshDelay() const { return refresh_.interval(); }
    void setRefreshDelay(int ms);

    bool active() const { return active_; }
    QVariantList items() const { return items_; }
    QVariantList diagnostics() const { return diagnostics_; }
    QString summary() const { return summary_; }
    bool allPass() const { return allPass_; }
    int problemCount() const { return static_cast<int>(problems_.size()); }
    QString announcement() const { return announcement_; }
    QString typeCheckState() const { return typeCheckState_; }
    QString typeCheckText() const;
    int revision() const { return revision_; }

    // Checks the current text now.
    Q_INVOKABLE void run();
    // Forgets the result (another task's text was loaded).
    Q_INVOKABLE void clear();

    // The problem after / before text position `cursor`, wrapping round; -1 when there is none.
    // `current`, the problem last shown, lets several problems at one place be visited in turn.
    Q_INVOKABLE int nextProblem(int cursor, int current = -1) const;
    Q_INVOKABLE int previousProblem(int cursor, int current = -1) const;
    // A problem's place in the current text (UTF-16 positions), line and message.
    Q_INVOKABLE int problemStart(int problem) const;
    Q_INVOKABLE int problemEnd(int problem) const;
    Q_INVOKABLE int problemLine(int problem) const;
    Q_INVOKABLE QString problemMessage(int problem) const;
    // Where a problem's underline goes, in the document's own coordinates (add the editor's
    // padding): from its start to its end or the end of its first line, the line's height.
    Q_INVOKABLE QRectF problemRect(int problem) const;
    // "Line 7: the assertion is not awaited."
    Q_INVOKABLE QString problemText(int problem) const;

    // The text position of a 1-based line and code-point column (clamped to the text).
    int positionOf(int line, int column) const;

signals:
    void documentChanged();
    void taskChanged();
    void setupChanged();
    void refreshDelayChanged();
    void resultChanged();
    void announcementChanged();
    void typeCheckChanged();
    void revisionChanged();

private:
    struct Problem {
        QTextCursor span;  // moves with the text
        QString message;
        int order = 0;     // items first, then diagnostics
    };
    struct Diagnostic {
        int line, column, endLine, endColumn;
        QString message;
        bool fromCompiler;
    };
    struct Item {
        QString text;
        QString state;
        std::optional<Diagnostic> where;
    };

    QString currentText() const;
    void check(bool asked);
    void typeChecked(quint64 id, const QList<quorvel::CompilerDiagnostic>& diagnostics);
    void contentsChanged();
    void rebuild();
    void announce();
    TypeCheckProcess::Setup setup() const;

    QPointer<QQuickTextDocument> document_;
    QMetaObject::Connection contents_;
    DayRef day_;
    int task_ = -1;
    QString nodeProgram_, typescriptModule_, typeCheckFolder_;
    QuietTimer refresh_;
    bool active_ = false;
    bool askedRun_ = false;  // the run in progress was asked for (not a refresh)

    // The last run.
    std::vector<Item> itemResults_;
    std::vector<Diagnostic> ownDiagnostics_;
    std::vector<Diagnostic> compilerDiagnostics_;  // those not said already
    int compilerFound_ = 0;
    bool syntaxError_ = false;
    int passed_ = 0;
    int checked_ = 0;

    QVariantList items_;
    QVariantList diagnostics_;
    QString summary_;
    bool allPass_ = false;
    QString announcement_;
    std::vector<Problem> problems_;
    int revision_ = 0;

    std::shared_ptr<TypeCheckProcess> typeCheck_;
    TypeCheckProcess::Setup typeCheckSetup_;
    quint64 typeCheckId_ = 0;
    QString typeCheckState_;
};

} // namespace quorvel
