/*
 * Puts a proportional line height on every block of a text document and keeps it there.
 * TextLineHeight reapplies it on component completion and whenever its document, its factor or the
 * document's contents change.
 */
#include "ui/textlineheight.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvel {

void applyLineHeight(QTextDocument* document, double factor)
{
    if (!document)
        return;
    // Proportional heights are percentages: factor 1.5 gives 150.
    const qreal height = factor * 100.0;
    bool applied = true;
    for (QTextBlock b = document->begin(); applied && b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        applied = f.lineHeightType() == QTextBlockFormat::ProportionalHeight && qFuzzyCompare(f.lineHeight(), height);
    }
    // Nothing is written when every block already has the height, since merging would change the
    // document and raise contentsChanged again.
    if (applied)
        return;
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
}

void TextLineHeight::setDocument(QQuickTextDocument* document)
{
    if (document == document_)
        return;
    // Edits in the old document no longer reapply here.
    disconnect(contents_);
    document_ = document;
    if (QTextDocument* doc = document_ ? document_->textDocument() : nullptr)
        contents_ = connect(doc, &QTextDocument::contentsChanged, this, &TextLineHeight::apply);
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
    // apply() is a no-op before this, so properties set during creation take effect once, here.
    complete_ = true;
    apply();
}

void TextLineHeight::apply()
{
    if (complete_ && document_)
        applyLineHeight(document_->textDocument(), factor_);
}

} // namespace quorvel
