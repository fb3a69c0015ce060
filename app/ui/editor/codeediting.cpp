/*
 * Applies the codeedit rules to the whole plain text of a QQuickTextDocument for QML callers. Each
 * public method hands a rule to apply(). apply() orders and clamps the selection, has the rule
 * compute an Edit over a UTF-16 view of the text, and replaces edit.removed characters at
 * edit.start with edit.inserted. It then returns the rule's selection. An empty map means nothing
 * was done: there is no document, the closer character is not a single unit, or a skipped edit
 * changed nothing.
 */
#include "codeediting.h"

#include "core/codeedit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvel {

namespace {

// An edit that changes nothing: the caller lets the key do what it does.
bool unchanged(const codeedit::Edit& edit)
{
    return edit.removed == 0 && edit.inserted.empty();
}

template <typename Rule>
QVariantMap apply(QQuickTextDocument* document, int selectionStart, int selectionEnd, Rule rule, bool skipUnchanged = false)
{
    if (!document || !document->textDocument())
        return {};
    QTextDocument* doc = document->textDocument();
    // The document's plain text has one character per position (paragraph breaks as U+2029).
    QString text = doc->toPlainText();
    // The selection can arrive reversed or negative: (7, 3) becomes start 3, end 7, and negatives
    // become 0.
    const auto start = std::size_t(std::max(0, std::min(selectionStart, selectionEnd)));
    const auto end = std::size_t(std::max(0, std::max(selectionStart, selectionEnd)));
    // The view reads the local QString's storage without copying. Positions in it equal document
    // positions, so the rule's results need no offset.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    const codeedit::Edit edit = rule(view, start, end);
    if (skipUnchanged && unchanged(edit))
        return {};

    QTextCursor cursor(doc);
    // The edit block makes the removal and insertion a single undo step.
    cursor.beginEditBlock();
    cursor.setPosition(int(edit.start));
    cursor.setPosition(int(edit.start + edit.removed), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf16(edit.inserted.data(), qsizetype(edit.inserted.size())));
    cursor.endEditBlock();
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

QVariantMap CodeEditing::closer(QQuickTextDocument* document, int selectionStart, int selectionEnd,
                                const QString& character) const
{
    // A closer must be exactly one UTF-16 unit; anything else returns an empty map, so QML types
    // it normally.
    if (character.size() != 1)
        return {};
    const char16_t ch = character.front().unicode();
    return apply(document, selectionStart, selectionEnd,
                 [ch](std::u16string_view text, std::size_t start, std::size_t end) { return codeedit::closer(text, start, end, ch); },
                 true);
}

QVariantMap CodeEditing::paste(QQuickTextDocument* document, int selectionStart, int selectionEnd) const
{
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return {};
    const std::u16string_view view(reinterpret_cast<const char16_t*>(pasted.utf16()), std::size_t(pasted.size()));
    // The lambda copies only the view. `pasted` stays alive until apply returns, which is as long
    // as the view is read.
    return apply(document, selectionStart, selectionEnd, [view](std::u16string_view text, std::size_t start, std::size_t end) {
        return codeedit::paste(text, start, end, view);
    });
}

} // namespace quorvel
