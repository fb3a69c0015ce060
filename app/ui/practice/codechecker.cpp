/*
 * Checks an editor's code for a practice task and keeps the problems it finds in text order.
 * check() takes item results and diagnostics from codecheck and, when the code parses and the type
 * checker's setup is complete, sends the text to a TypeCheckProcess obtained for that setup, whose
 * answer comes later to typeChecked(). rebuild() anchors each failing item and diagnostic as a
 * QTextCursor span, sorts the spans and publishes items, diagnostics and a summary, which
 * announce() turns into an announcement. Edits restart two timers: one re-runs the check once a
 * run has made the checker active, the other bumps revision so the underlines are placed again.
 */
#include "ui/practice/codechecker.h"

#include "core/codecheck.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace quorvel {

namespace {

// Every type check asked for gets an id of its own, across checkers sharing one process.
quint64 nextTypeCheckId()
{
    // Shared by every checker in the process and incremented before use, so ids start at 1 and no
    // two requests, from any checkers, get the same id.
    static quint64 last = 0;
    return ++last;
}

// A message as the second half of "Line 7: ...": its first word in lower case unless it is a
// name, and a full stop at the end.
QString asClause(QString message)
{
    message = message.trimmed();
    // Only a capital followed by a lower-case letter is lowered: "Missing semicolon" gives
    // "missing semicolon", while "JSON is invalid" or "X is unused" keep their capital.
    if (message.size() > 1 && message[0].isUpper() && message[1].isLower())
        message[0] = message[0].toLower();
    // A message already ending in '.', '?' or '!' keeps its ending; an empty message stays empty
    // rather than becoming a lone full stop.
    if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')) && !message.endsWith(QLatin1Char('?'))
        && !message.endsWith(QLatin1Char('!')))
        message += QLatin1Char('.');
    return message;
}

} // namespace

CodeChecker::CodeChecker(QObject* parent) : QObject(parent)
{
    refresh_.setInterval(700);
    // Automatic re-checks happen only while active_ is set, which a run sets and clear() resets.
    connect(&refresh_, &QuietTimer::triggered, this, [this] {
        if (active_)
            check(false);
    });
    // Placing the underlines again asks the text's layout for every problem: not on each key.
    moved_.setInterval(100);
    connect(&moved_, &QuietTimer::triggered, this, [this] {
        ++revision_;
        emit revisionChanged();
    });
}

CodeChecker::~CodeChecker() = default;

void CodeChecker::setDocument(QQuickTextDocument* document)
{
    if (document == document_)
        return;
    // The old document's connection is dropped first, so its edits no longer start checks or
    // underline refreshes.
    disconnect(contents_);
    document_ = document;
    if (document_ && document_->textDocument())
        contents_ = connect(document_->textDocument(), &QTextDocument::contentsChanged, this, &CodeChecker::contentsChanged);
    // The results hold positions in the old text; clear() drops them and stops automatic checks
    // until the next run.
    clear();
    emit documentChanged();
}

void CodeChecker::setDay(const DayRef& day)
{
    if (day == day_)
        return;
    day_ = day;
    clear();
    emit taskChanged();
}

void CodeChecker::setTask(int task)
{
    if (task == task_)
        return;
    task_ = task;
    clear();
    emit taskChanged();
}

void CodeChecker::setRefreshDelay(int ms)
{
    if (ms == refresh_.interval())
        return;
    refresh_.setInterval(ms);
    emit refreshDelayChanged();
}

QString CodeChecker::typeCheckText() const
{
    // typeCheckState_ is empty, "checking", "done", "unavailable" or "notChecked"; the empty state
    // gives no text.
    if (typeCheckState_ == QLatin1String("checking"))
        return tr("Type checking\u2026");
    if (typeCheckState_ == QLatin1String("done"))
        // Counted as the compiler found them, also those shown once with the checker's own words.
        return compilerFound_ == 0 ? tr("The type check found no errors.")
             : compilerFound_ == 1 ? tr("The type check found 1 error.")
                                   : tr("The type check found %1 errors.").arg(compilerFound_);
    if (typeCheckState_ == QLatin1String("unavailable"))
        return tr("The type check is not available on this computer (it needs the nodejs and node-typescript packages).");
    if (typeCheckState_ == QLatin1String("notChecked"))
        return tr("The type check took longer than 5 seconds: this version of the code was not type-checked.");
    return {};
}

QString CodeChecker::currentText() const
{
    if (!document_ || !document_->textDocument())
        return {};
    QString text = document_->textDocument()->toRawText();  // blocks end in U+2029 there
    // Line separators become "\n" too, so the checked code only breaks lines with "\n".
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}

void CodeChecker::contentsChanged()
{
    if (active_)
        refresh_.restart();
    if (!problems_.empty())
        moved_.restart();
}

void CodeChecker::clear()
{
    refresh_.stop();
    // The announcement and type-check signals go out only when there was something to take away.
    const bool had = active_ || !problems_.empty();
    active_ = false;
    itemResults_.clear();
    ownDiagnostics_.clear();
    compilerDiagnostics_.clear();
    syntaxError_ = false;
    passed_ = checked_ = 0;
    ++typeCheckId_;  // answers to an earlier text are not wanted
    typeCheckState_.clear();
    // With active_ false, rebuild() empties problems, items and diagnostics and clears the
    // summary.
    rebuild();
    if (had) {
        announcement_.clear();
        emit announcementChanged();
        emit typeCheckChanged();
    }
}

void CodeChecker::run()
{
    check(true);
}

void CodeChecker::check(bool asked)
{
    refresh_.stop();
    const Day* day = day_.record();
    if (!day || !document_)
        return;
    active_ = true;
    // Read by announce(): a run the learner asked for is announced even when its text has not
    // changed.
    askedRun_ = asked;
    const QString code = currentText();
    const QByteArray utf8 = code.toUtf8();
    const auto task = task_ < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(task_));
    const codecheck::Report report = codecheck::check(*day, task, std::string_view(utf8.constData(), std::size_t(utf8.size())));

    const auto own = [](const codecheck::Diagnostic& d) {
        return Diagnostic{d.line, d.column, d.endLine, d.endColumn, QString::fromStdString(d.message), false};
    };
    itemResults_.clear();
    for (const codecheck::ItemResult& r : report.items) {
        const QString state = r.state == codecheck::ItemState::Pass ? QStringLiteral("pass")
                            : r.state == codecheck::ItemState::Fail ? QStringLiteral("fail")
                                                                    : QStringLiteral("self");
        itemResults_.push_back({QString::fromStdString(r.text), state,
                                r.where ? std::optional(own(*r.where)) : std::nullopt});
    }
    ownDiagnostics_.clear();
    for (const codecheck::Diagnostic& d : report.diagnostics)
        ownDiagnostics_.push_back(own(d));
    syntaxError_ = report.syntaxError;
    passed_ = report.passed();
    checked_ = report.checked();
    // Compiler findings belonged to the previous text; new ones come only through typeChecked().
    compilerDiagnostics_.clear();
    rebuild();

    // The compiler's word on code that parses; half-typed code only has the syntax error.
    typeCheckId_ = nextTypeCheckId();
    // The fresh id already makes any answer still due for earlier text stale, even when this run
    // sends nothing. With a syntax error the state is empty, so typeCheckText() is empty too.
    if (syntaxError_) {
        typeCheckState_.clear();
        emit typeCheckChanged();
        announce();
        return;
    }
    const TypeCheckProcess::Setup s = setup();
    // When missing() returns text, no process is started and the state becomes "unavailable".
    if (const QString missing = s.missing(); !missing.isEmpty()) {
        typeCheckState_ = QStringLiteral("unavailable");
        emit typeCheckChanged();
        announce();
        return;
    }
    // The process is fetched again only when none is held or the setup differs. Every connection
    // from the old process to this checker is cut first, so its later answers cannot reach this
    // checker.
    if (!typeCheck_ || typeCheckSetup_ != s) {
        if (typeCheck_)
            disconnect(typeCheck_.get(), nullptr, this, nullptr);
        typeCheck_ = TypeCheckProcess::shared(s);
        typeCheckSetup_ = s;
        connect(typeCheck_.get(), &TypeCheckProcess::checked, this, &CodeChecker::typeChecked);
        connect(typeCheck_.get(), &TypeCheckProcess::notChecked, this,
                [this](quint64 id, bool timedOut, const QString&) {
                    if (id != typeCheckId_)
                        return;
                    // A timeout means this text went unchecked; any other failure reads as the
                    // type check being unavailable.
                    typeCheckState_ = timedOut ? QStringLiteral("notChecked") : QStringLiteral("unavailable");
                    emit typeCheckChanged();
                    announce();
                });
    }
    typeCheckState_ = QStringLiteral("checking");
    emit typeCheckChanged();
    typeCheck_->check(this, typeCheckId_, code);
}

void CodeChecker::typeChecked(quint64 id, const QList<CompilerDiagnostic>& diagnostics)
{
    // Only the answer to the latest request counts: one for text that has since been edited,
    // re-run or cleared is dropped.
    if (id != typeCheckId_)
        return;
    compilerDiagnostics_.clear();
    compilerFound_ = static_cast<int>(diagnostics.size());
    for (const CompilerDiagnostic& d : diagnostics) {
        // Where the checker has already said something at the same place, that is enough.
        const bool said = std::ranges::any_of(ownDiagnostics_, [&](const Diagnostic& o) {
            // The same place means the same line and start column; end positions and wording are
            // not compared.
            return o.line == d.line && o.column == d.column;
        }) || std::ranges::any_of(itemResults_, [&](const Item& i) {
            return i.where && i.where->line == d.line && i.where->column == d.column;
        });
        if (!said)
            compilerDiagnostics_.push_back({d.line, d.column, d.endLine, d.endColumn, d.message, true});
    }
    // rebuild() comes before announce(), which reads the new summary and the first problem.
    typeCheckState_ = QStringLiteral("done");
    rebuild();
    emit typeCheckChanged();
    announce();
}

TypeCheckProcess::Setup CodeChecker::setup() const
{
    TypeCheckProcess::Setup s = TypeCheckProcess::defaultSetup();
    // Each override that is set replaces the matching field of the default setup.
    if (!nodeProgram_.isEmpty())
        s.node = nodeProgram_;
    if (!typescriptModule_.isEmpty())
        s.typescript = typescriptModule_;
    if (!typeCheckFolder_.isEmpty())
        s.folder = typeCheckFolder_;
    return s;
}

int CodeChecker::positionOf(int line, int column) const
{
    if (!document_ || !document_->textDocument())
        return 0;
    const QTextDocument* doc = document_->textDocument();
    // Lines and columns are 1-based. A line below 1 reads as the first line, and a line past the
    // last block reads as the end of the text.
    const QTextBlock block = doc->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid())
        return std::max(0, doc->characterCount() - 1);
    const QString text = block.text();
    qsizetype offset = 0;
    // Columns count code points, so a surrogate pair advances two UTF-16 units, and a column past
    // the line's end stops at its end. Example: in "a", a character outside the BMP, then "b",
    // column 3 gives offset 3, which is the "b".
    for (int c = 1; c < column && offset < text.size(); ++c)
        offset += (text[offset].isHighSurrogate() && offset + 1 < text.size()) ? 2 : 1;
    return block.position() + static_cast<int>(offset);
}

void CodeChecker::rebuild()
{
    // Each problem keeps the order it was placed in, so after sorting it can still be traced back
    // to its item or diagnostic.
    struct Placed {
        QTextCursor span;
        QString message;
        int order;
        int line;
    };
    std::vector<Placed> placed;
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    // The span is anchored at the end and moved to the start, so selectionStart() is the start; an
    // end at or before the start gives an empty span there. Called only when there is a document.
    const auto place = [&](const Diagnostic& d, int order) {
        QTextCursor span(doc);
        const int start = positionOf(d.line, d.column);
        int end = positionOf(d.endLine, d.endColumn);
        if (d.endLine < d.line || (d.endLine == d.line && d.endColumn <= d.column))
            end = start;
        span.setPosition(end);
        span.setPosition(start, QTextCursor::KeepAnchor);
        placed.push_back({span, d.message, order, d.line});
    };

    // order numbers the placed problems: failing items with a position first, then the checker's
    // diagnostics, then the compiler's. The stable sort keeps that order among problems that start
    // at one place.
    int order = 0;
    std::vector<int> itemOrder(itemResults_.size(), -1);
    for (std::size_t i = 0; i < itemResults_.size(); ++i)
        if (doc && itemResults_[i].state == QLatin1String("fail") && itemResults_[i].where) {
            itemOrder[i] = order;
            place(*itemResults_[i].where, order++);
        }
    std::vector<const Diagnostic*> all;
    for (const Diagnostic& d : ownDiagnostics_)
        all.push_back(&d);
    for (const Diagnostic& d : compilerDiagnostics_)
        all.push_back(&d);
    std::vector<int> diagnosticOrder(all.size(), -1);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (doc) {
            diagnosticOrder[i] = order;
            place(*all[i], order++);
        }

    // Problems in text order; the index each item and diagnostic refers to.
    std::ranges::stable_sort(placed, {}, [](const Placed& p) { return p.span.selectionStart(); });
    std::vector<int> indexOfOrder(static_cast<std::size_t>(order), -1);
    problems_.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        indexOfOrder[static_cast<std::size_t>(placed[i].order)] = static_cast<int>(i);
        problems_.push_back({placed[i].span, placed[i].message, placed[i].order});
    }

    items_.clear();
    for (std::size_t i = 0; i < itemResults_.size(); ++i) {
        const Item& item = itemResults_[i];
        const bool placedHere = itemOrder[i] >= 0;
        items_.push_back(QVariantMap{
            {QStringLiteral("text"), item.text},
            {QStringLiteral("state"), item.state},
            {QStringLiteral("line"), item.state == QLatin1String("fail") && item.where ? item.where->line : 0},
            {QStringLiteral("why"), item.state == QLatin1String("fail") && item.where ? asClause(item.where->message) : QString()},
            {QStringLiteral("problem"), placedHere ? indexOfOrder[static_cast<std::size_t>(itemOrder[i])] : -1},
        });
    }
    diagnostics_.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int problem = diagnosticOrder[i] >= 0 ? indexOfOrder[static_cast<std::size_t>(diagnosticOrder[i])] : -1;
        diagnostics_.push_back(QVariantMap{
            {QStringLiteral("line"), all[i]->line},
            {QStringLiteral("column"), all[i]->column},
            {QStringLiteral("message"), all[i]->message},
            {QStringLiteral("text"), tr("Line %1: %2").arg(all[i]->line).arg(asClause(all[i]->message))},
            {QStringLiteral("fromCompiler"), all[i]->fromCompiler},
            {QStringLiteral("problem"), problem},
        });
    }

    // Example: 3 of 5 checks passing gives "3 of 5 checks pass"; no checks and two diagnostics
    // give "2 problems found". Any diagnostic keeps allPass false even when every check passes.
    const int failures = checked_ - passed_;
    const bool clean = failures == 0 && all.empty();
    allPass_ = active_ && clean;
    if (!active_)
        summary_.clear();
    else if (checked_ > 0 && clean)
        summary_ = tr("All checks pass");
    else if (checked_ > 0)
        summary_ = tr("%1 of %2 checks pass").arg(passed_).arg(checked_);
    else if (clean)
        summary_ = tr("No problems found");
    else
        summary_ = all.size() == 1 ? tr("1 problem found") : tr("%1 problems found").arg(all.size());
    moved_.stop();
    ++revision_;
    emit resultChanged();
    emit revisionChanged();
}

void CodeChecker::announce()
{
    QString text = summary_.isEmpty() ? QString() : summary_ + QLatin1Char('.');
    if (!problems_.empty())
        text += QLatin1Char(' ') + problemText(0);
    if (typeCheckState_ == QLatin1String("notChecked"))
        text += QLatin1Char(' ') + typeCheckText();
    // A check asked for is always told; a refresh only when its outcome reads differently.
    if (text == announcement_ && !askedRun_)
        return;
    askedRun_ = false;
    announcement_ = text;
    emit announcementChanged();
}

// Returns the first problem starting after cursor, wrapping round to 0. Example: problems start at
// 10, 10 and 40, and the cursor is at 10: from current 0 it gives 1, and from 1 it gives 2.
int CodeChecker::nextProblem(int cursor, int current) const
{
    if (problems_.empty())
        return -1;
    // Several problems at one place are visited one after the other.
    if (current >= 0 && current + 1 < problemCount() && problemStart(current) == cursor
        && problemStart(current + 1) == cursor)
        return current + 1;
    for (std::size_t i = 0; i < problems_.size(); ++i)
        if (problems_[i].span.selectionStart() > cursor)
            return static_cast<int>(i);
    return 0;
}

// Mirror of nextProblem(): returns the last problem starting before cursor, wrapping round to the
// last one.
int CodeChecker::previousProblem(int cursor, int current) const
{
    if (problems_.empty())
        return -1;
    if (current > 0 && current < problemCount() && problemStart(current) == cursor
        && problemStart(current - 1) == cursor)
        return current - 1;
    for (std::size_t i = problems_.size(); i-- > 0;)
        if (problems_[i].span.selectionStart() < cursor)
            return static_cast<int>(i);
    return static_cast<int>(problems_.size()) - 1;
}

int CodeChecker::problemStart(int problem) const
{
    return problem >= 0 && problem < problemCount() ? problems_[std::size_t(problem)].span.selectionStart() : 0;
}

int CodeChecker::problemEnd(int problem) const
{
    if (problem < 0 || problem >= problemCount())
        return 0;
    const QTextCursor& span = problems_[std::size_t(problem)].span;
    // Underlined on its first line only; an empty span gets one character.
    const QTextBlock block = span.document()->findBlock(span.selectionStart());
    // length() counts the block's separator, so lineEnd is the position just before it. Example:
    // "let" at position 20 gives lineEnd 23; an empty span at 21 ends at 22, while one at 23 stays
    // empty.
    const int lineEnd = block.position() + block.length() - 1;
    int end = std::min(span.selectionEnd(), lineEnd);
    if (end <= span.selectionStart())
        end = std::min(span.selectionStart() + 1, lineEnd);
    return end;
}

QRectF CodeChecker::problemRect(int problem) const
{
    if (problem < 0 || problem >= problemCount() || !document_ || !document_->textDocument())
        return {};
    QTextDocument* doc = document_->textDocument();
    const int start = problemStart(problem);
    const int end = problemEnd(problem);
    const QTextBlock block = doc->findBlock(start);
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout || !doc->documentLayout())
        return {};
    const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
    // Both x positions are read on the visual line that holds the start.
    const QTextLine line = layout->lineForTextPosition(start - block.position());
    if (!line.isValid())
        return {};
    const qreal x1 = line.cursorToX(start - block.position());
    const qreal x2 = line.cursorToX(std::max(start, end) - block.position());
    return {blockRect.x() + x1, blockRect.y() + line.y(), std::max<qreal>(0, x2 - x1), line.height()};
}

int CodeChecker::problemLine(int problem) const
{
    if (problem < 0 || problem >= problemCount())
        return 0;
    const QTextCursor& span = problems_[std::size_t(problem)].span;
    // The line is read from where the span is now, so the number follows later edits, unlike the
    // line in the diagnostics' text, which is fixed at the check.
    return span.document()->findBlock(span.selectionStart()).blockNumber() + 1;
}

QString CodeChecker::problemMessage(int problem) const
{
    return problem >= 0 && problem < problemCount() ? problems_[std::size_t(problem)].message : QString();
}

QString CodeChecker::problemText(int problem) const
{
    if (problem < 0 || problem >= problemCount())
        return {};
    return tr("Line %1: %2").arg(problemLine(problem)).arg(asClause(problemMessage(problem)));
}

} // namespace quorvel
