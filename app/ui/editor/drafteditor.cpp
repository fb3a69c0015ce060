#include "ui/editor/drafteditor.h"

#include "state/appstate.h"
#include "ui/controls/textlineheight.h"

#include <QQuickTextDocument>
#include <QScopedValueRollback>
#include <QTextDocument>

namespace quorvel {

DraftEditor::DraftEditor(QObject* parent) : QObject(parent) {}

void DraftEditor::setDocument(QQuickTextDocument* document)
{
    if (document == document_)
        return;
    disconnect(contents_);
    document_ = document;
    if (QTextDocument* doc = document_ ? document_->textDocument() : nullptr)
        contents_ = connect(doc, &QTextDocument::contentsChanged, this, &DraftEditor::contentsChanged);
    hasTask_ = false;
    emit documentChanged();
    load();
}

void DraftEditor::setAppState(AppState* state)
{
    if (state == appState_)
        return;
    if (appState_)
        disconnect(appState_, nullptr, this, nullptr);
    appState_ = state;
    // A reset empties the stored draft: read it again.
    if (appState_) {
        connect(appState_, &AppState::taskWasReset, this, [this](qint64 day, qint64 index) {
            if (hasTask_ && !loadedProject_ && loadedDay_ == day && loadedIndex_ == index)
                reload();
        });
        connect(appState_, &AppState::dayWasReset, this, [this](qint64 day) {
            if (hasTask_ && loadedDay_ == day)
                reload();
        });
    }
    emit taskChanged();
    load();
}

void DraftEditor::setDay(qint64 day)
{
    if (day == day_)
        return;
    day_ = day;
    emit taskChanged();
    load();
}

void DraftEditor::setIndex(int index)
{
    if (index == index_)
        return;
    index_ = index;
    emit taskChanged();
    load();
}

void DraftEditor::setProject(bool project)
{
    if (project == project_)
        return;
    project_ = project;
    emit taskChanged();
    load();
}

void DraftEditor::setLineHeight(double factor)
{
    if (qFuzzyCompare(factor, lineHeight_))
        return;
    lineHeight_ = factor;
    emit lineHeightChanged();
}

QString DraftEditor::text() const
{
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    if (!doc)
        return {};
    QString text = doc->toRawText(); // blocks end in U+2029 there
    // A plain loop: this runs on every keystroke, over the whole draft.
    for (QChar* c = text.data(), *end = c + text.size(); c != end; ++c) {
        if (*c == QChar::ParagraphSeparator)
            *c = QLatin1Char('\n');
    }
    return text;
}

void DraftEditor::applyLineHeight()
{
    quorvel::applyLineHeight(document_ ? document_->textDocument() : nullptr, lineHeight_);
}

void DraftEditor::componentComplete()
{
    complete_ = true;
    load();
}

void DraftEditor::load()
{
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    if (!complete_ || !doc || !appState_ || (index_ < 0 && !project_))
        return;
    if (hasTask_ && loadedDay_ == day_ && loadedProject_ == project_ && (project_ || loadedIndex_ == index_))
        return;
    hasTask_ = false;
    {
        const QScopedValueRollback<bool> guard(loading_, true);
        doc->setPlainText(project_ ? appState_->projectDraft(day_) : appState_->draft(day_, index_));
        applyLineHeight();
    }
    hasTask_ = true;
    loadedDay_ = day_;
    loadedIndex_ = index_;
    loadedProject_ = project_;
    emit textChanged();
    emit loaded();
}

void DraftEditor::reload()
{
    hasTask_ = false;
    load();
}

void DraftEditor::contentsChanged()
{
    if (loading_)
        return;
    emit textChanged();
    if (hasTask_ && appState_ && loadedProject_)
        appState_->saveProjectDraft(loadedDay_, text());
    else if (hasTask_ && appState_)
        appState_->saveDraft(loadedDay_, loadedIndex_, text());
}

} // namespace quorvel
