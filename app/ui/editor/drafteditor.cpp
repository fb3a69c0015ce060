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
    disconnect(change_);
    document_ = document;
    if (QTextDocument* doc = document_ ? document_->textDocument() : nullptr) {
        change_ = connect(doc, &QTextDocument::contentsChange, this, &DraftEditor::contentsChange);
        contents_ = connect(doc, &QTextDocument::contentsChanged, this, &DraftEditor::contentsChanged);
    }
    readText();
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

void DraftEditor::readText()
{
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    text_ = doc ? doc->toRawText() : QString(); // blocks end in U+2029 there
    for (QChar* c = text_.data(), *end = c + text_.size(); c != end; ++c) {
        if (*c == QChar::ParagraphSeparator)
            *c = QLatin1Char('\n');
    }
    edited_ = false;
}

// The characters from `position` on that replace `removed` of them; the text after them stays.
// A keystroke changes a character or two, so the new ones are read one by one; a long change
// (a paste, a new text) reads the whole text again once the contents have changed.
void DraftEditor::contentsChange(int position, int removed, int added)
{
    if (loading_)
        return;
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    if (!doc)
        return;
    // The document counts the separator after its last paragraph, which the text has not: a
    // change reported up to the end may count it too.
    const int length = doc->characterCount() - 1;
    const int size = int(text_.size());
    constexpr int kLongChange = 256;
    if (position < 0 || position > size || added > kLongChange) {
        edited_ = false;
        return;
    }
    removed = std::min(removed, size - position);
    added = std::min(added, length - position);
    if (removed < 0 || added < 0 || size - removed + added != length) {
        edited_ = false;
        return;
    }
    QChar* out = nullptr;
    if (removed == added) {
        // A change of format reports its span as removed and added again: only characters that
        // differ are written, and a span that holds none says nothing about the text.
        for (int i = 0; i < added; ++i) {
            QChar c = doc->characterAt(position + i);
            if (c == QChar::ParagraphSeparator)
                c = QLatin1Char('\n');
            if (text_.at(position + i) != c) {
                if (!out)
                    out = text_.data(); // detaches from the copy the store holds
                out[position + i] = c;
            }
        }
        if (!out)
            return;
    } else {
        QString inserted(added, Qt::Uninitialized);
        for (int i = 0; i < added; ++i) {
            const QChar c = doc->characterAt(position + i);
            inserted[i] = c == QChar::ParagraphSeparator ? QChar(QLatin1Char('\n')) : c;
        }
        text_.replace(position, removed, inserted);
    }
    edited_ = true;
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
    readText();
    hasTask_ = true;
    loadedDay_ = day_;
    loadedIndex_ = index_;
    loadedProject_ = project_;
    noteEmpty();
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
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    if (!edited_ || !doc || text_.size() != doc->characterCount() - 1)
        readText();
    edited_ = false;
    noteEmpty();
    emit textChanged();
    if (hasTask_ && appState_ && loadedProject_)
        appState_->saveProjectDraft(loadedDay_, text_);
    else if (hasTask_ && appState_)
        appState_->saveDraft(loadedDay_, loadedIndex_, text_);
}

void DraftEditor::noteEmpty()
{
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    const bool empty = !doc || doc->isEmpty();
    if (empty == empty_)
        return;
    empty_ = empty;
    emit emptyChanged();
}

} // namespace quorvel
