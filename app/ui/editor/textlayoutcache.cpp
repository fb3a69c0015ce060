/*
 * Turns on glyph caching in the layouts of a document's paragraphs: all of them when the document
 * is set, then, after each edit, those from the change's start to the block holding the end of its
 * added span.
 */
#include "ui/editor/textlayoutcache.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace quorvel {

void TextLayoutCache::setDocument(QQuickTextDocument* document)
{
    if (document == document_)
        return;
    disconnect(contents_);
    document_ = document;
    if (QTextDocument* doc = document_ ? document_->textDocument() : nullptr) {
        // New paragraphs come with an edit; the ones there now are set here.
        contents_ = connect(doc, &QTextDocument::contentsChange, this,
                            [this](int position, int, int added) { enable(position, added); });
        enable(0, doc->characterCount());
    }
    emit documentChanged();
}

void TextLayoutCache::enable(int position, int added)
{
    QTextDocument* doc = document_ ? document_->textDocument() : nullptr;
    if (!doc)
        return;
    // The walk ends at this block, or at the last block when this position lies past the text;
    // blocks without a layout are skipped.
    const QTextBlock last = doc->findBlock(position + added);
    for (QTextBlock b = doc->findBlock(position); b.isValid(); b = b.next()) {
        if (QTextLayout* layout = b.layout())
            layout->setCacheEnabled(true);
        if (b == last)
            break;
    }
}

} // namespace quorvel
