/*
 * Types printable characters into an editor item directly. An event filter calls the item's
 * insert(int, QString) at cursorPosition and accepts the key; any key it declines goes on to the
 * item. setEditor looks up the property and method handles once per editor. Closing brackets,
 * modifiers other than Shift or the keypad, a selection, read-only, overwrite mode and input
 * method composing all make a key decline. A successful insert clears tabLeaves.
 */
#include "ui/editor/directtyping.h"
#include "ui/controls/metaproperty.h"

#include <QKeyEvent>

namespace quorvel {

void DirectTyping::setEditor(QQuickItem* editor)
{
    if (editor == editor_)
        return;
    // The old editor's filter is removed, so an editor is only filtered while it is the current
    // one.
    if (editor_)
        editor_->removeEventFilter(this);
    editor_ = editor;
    if (editor_) {
        readOnly_ = propertyOf(editor_, "readOnly");
        selectionStart_ = propertyOf(editor_, "selectionStart");
        selectionEnd_ = propertyOf(editor_, "selectionEnd");
        overwriteMode_ = propertyOf(editor_, "overwriteMode");
        composing_ = propertyOf(editor_, "inputMethodComposing");
        cursorPosition_ = propertyOf(editor_, "cursorPosition");
        const QMetaObject* meta = editor_->metaObject();
        // indexOfMethod gives -1 when the editor has no such method, leaving insert_ invalid;
        // typesPlainly then declines every key.
        insert_ = meta->method(meta->indexOfMethod("insert(int,QString)"));
        editor_->installEventFilter(this);
    }
    emit editorChanged();
}

void DirectTyping::setTabLeaves(bool leaves)
{
    if (leaves == tabLeaves_)
        return;
    tabLeaves_ = leaves;
    emit tabLeavesChanged();
}

bool DirectTyping::typesPlainly(const QKeyEvent& key) const
{
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    // A closing bracket may outdent its line: the editor's key handler decides.
    if (text == QLatin1String("}") || text == QLatin1String(")") || text == QLatin1String("]"))
        return false;
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (!insert_.isValid() || readOnly_.read(editor_).toBool() || overwriteMode_.read(editor_).toBool()
        || composing_.read(editor_).toBool())
        return false;
    return selectionStart_.read(editor_).toInt() == selectionEnd_.read(editor_).toInt();
}

bool DirectTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != editor_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!typesPlainly(*key))
        return false;
    const int position = cursorPosition_.read(editor_).toInt();
    // If the invocation fails, the key goes on to the editor as if unfiltered.
    if (!insert_.invoke(editor_, Q_ARG(int, position), Q_ARG(QString, key->text())))
        return false;
    setTabLeaves(false);
    key->accept();
    return true;
}

} // namespace quorvel
