#include "ui/editor/textlayoutcache.h"

#include <QTextBlock>
#include <QTextLayout>

namespace quorvel {

void TextLayoutCache::setDocument(QTextDocument* document)
{
    if (document == document_)
        return;
    disconnect(contents_);
    document_ = document;
    if (document_) {
        // New paragraphs come with an edit; the ones there now are set here.
        contents_ = connect(document_, &QTextDocument::contentsChange, this,
                            [this](int position, int, int added) { enable(position, added); });
        enable(0, document_->characterCount());
    }
}

void TextLayoutCache::enable(int position, int added)
{
    if (!document_)
        return;
    const QTextBlock last = document_->findBlock(position + added);
    for (QTextBlock b = document_->findBlock(position); b.isValid(); b = b.next()) {
        if (QTextLayout* layout = b.layout())
            layout->setCacheEnabled(true);
        if (b == last)
            break;
    }
}

} // namespace quorvel
