/*
 * Puts text on the system clipboard through QGuiApplication's clipboard.
 */
#include "ui/shell/messages.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvel {

void Clipboard::copyText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace quorvel
