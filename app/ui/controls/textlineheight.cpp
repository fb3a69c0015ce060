/*
 * Keeps every paragraph of a Qt Quick text document at a proportional line height. TextLineHeight
 * reapplies the height to the whole document when its document or factor changes, and to the
 * edited span only on each contentsChange. Nothing is applied until componentComplete has set
 * complete_. The shared helper leaves paragraphs alone when they already match, and that check
 * also ends the chain in which its own format change raises contentsChange and calls it again.
 */
#include "ui/controls/textlineheight.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvel {

namespace {

// Sets the line height of the paragraphs from `first` up to and with `last` (the whole document
// when `first` is not valid), unless they all have it already.
void applyLineHeight(QTextDocument* document, double factor, QTextBlock first, QTextBlock last)
{
    if (!document)
        return;
    // Qt takes a proportional line height as a percentage, so a factor of 1.5 becomes 150.
    const qreal height = factor * 100.0;
    const bool whole = !first.isValid();
    if (whole) {
        first = document->begin();
        last = document->lastBlock();
    }
    bool applied = true;
    // The loop stops at the first paragraph that differs, and it includes `last` itself.
    for (QTextBlock b = first; applied && b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        applied = f.lineHeightType() == QTextBlockFormat::ProportionalHeight && qFuzzyCompare(f.lineHeight(), height);
        if (b == last)
            break;
    }
    if (applied)
        return;
    QTextCursor cursor(document);
    if (whole) {
        cursor.select(QTextCursor::Document);
    } else {
        cursor.setPosition(first.position());
        // A block's length counts its paragraph separator, so the -1 ends the selection on the
        // last character of `last`. A block at 10 with length 5 ends the selection at 14.
        cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    }
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
}

} // namespace

void applyLineHeight(QTextDocument* document, double factor)
{
    // Default-constructed blocks are invalid, which selects the whole document.
    applyLineHeight(document, factor, {}, {});
}

void TextLineHeight::setDocument(QQuickTextDocument* document)
{
    if (document == document_)
        return;
    disconnect(contents_);
    document_ = document;
    // contentsChange passes position, removed and added. After the edit, the changed text runs
    // from position to position + added, so the removed count is not needed.
    if (QTextDocument* doc = document_ ? document_->textDocument() : nullptr)
        contents_ = connect(doc, &QTextDocument::contentsChange, this,
                            [this](int position, int, int added) { applyToEdit(position, added); });
    emit documentChanged();
    apply();
}

void TextLineHeight::setFactor(double factor)
{
    if (qFuzzyCompare(factor, factor_))
        return;
    factor_ = factor;
    emit factorChanged();
    apply();
}

void TextLineHeight::componentComplete()
{
    complete_ = true;
    apply();
}

void TextLineHeight::apply()
{
    if (complete_ && document_)
        applyLineHeight(document_->textDocument(), factor_);
}

// A keystroke touches one paragraph: looking at that one keeps typing cheap in a long text.
void TextLineHeight::applyToEdit(int position, int added)
{
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    if (!complete_ || !doc)
        return;
    const QTextBlock first = doc->findBlock(position);
    // position + added can lie past the last block, at the end of the text; the span then runs to
    // the last block.
    const QTextBlock last = doc->findBlock(position + added);
    applyLineHeight(doc, factor_, first, last.isValid() ? last : doc->lastBlock());
}

} // namespace quorvel
