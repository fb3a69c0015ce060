/*
 * Applies the codeedit rules (newline, indent, outdent) to a Qt Quick text document. Each call
 * hands the document's plain text and the selection to a rule, writes the one replacement the rule
 * returns, and gives back the new selection for the editor to set.
 */
#include "codeediting.h"

#include "core/codeedit.h"

#include <QTextCursor>
#include <QTextDocument>

namespace quorvel {

namespace {

template <typename Rule>
QVariantMap apply(QQuickTextDocument* document, int selectionStart, int selectionEnd, Rule rule)
{
    if (!document || !document->textDocument())
        return {};
    QTextDocument* doc = document->textDocument();
    // The document's plain text has one character per position (paragraph breaks as U+2029).
    QString text = doc->toPlainText();
    // The editor may pass the selection reversed, and negative values are clamped to 0; for
    // example (7, 3) gives start 3 and end 7.
    const auto start = std::size_t(std::max(0, std::min(selectionStart, selectionEnd)));
    const auto end = std::size_t(std::max(0, std::max(selectionStart, selectionEnd)));
    // The view borrows text's buffer, which lives until apply returns and outlasts the rule call.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    const codeedit::Edit edit = rule(view, start, end);

    QTextCursor cursor(doc);
    // The edit block makes the removal and the insertion a single undo step.
    cursor.beginEditBlock();
    cursor.setPosition(int(edit.start));
    cursor.setPosition(int(edit.start + edit.removed), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf16(edit.inserted.data(), qsizetype(edit.inserted.size())));
    cursor.endEditBlock();
    // Positions in the text after the edit, as the rule computed them.
    return {{QStringLiteral("start"), int(edit.selectionStart)}, {QStringLiteral("end"), int(edit.selectionEnd)}};
}

} // namespace

QVariantMap CodeEditing::newline(QQuickTextDocument* document, int selectionStart, int selectionEnd) const
{
    return apply(document, selectionStart, selectionEnd, &codeedit::newline);
}

QVariantMap CodeEditing::indent(QQuickTextDocument* document, int selectionStart, int selectionEnd) const
{
    return apply(document, selectionStart, selectionEnd, &codeedit::indent);
}

QVariantMap CodeEditing::outdent(QQuickTextDocument* document, int selectionStart, int selectionEnd) const
{
    return apply(document, selectionStart, selectionEnd, &codeedit::outdent);
}

} // namespace quorvel
