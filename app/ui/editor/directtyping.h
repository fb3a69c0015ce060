#pragma once
// A shorter way for plain typing into a code editor.
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// DirectTyping { editor: area } puts a plainly typed character straight into the editor's text
// at the cursor: a printable character with no modifier but Shift (or the keypad's), while there
// is no selection to replace, no input method composing, no overwrite mode and the text is
// editable. The editor's own key handling would first compare the key with some forty standard
// shortcuts, on every keystroke. Every other key goes on to the editor as before: its attached
// key handlers, then its own handling.
//
// It also remembers whether the next Tab leaves the editor (`tabLeaves`, set after Escape by the
// editor's key handler); a character typed here clears it, as any other key does there.
class DirectTyping : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(bool tabLeaves READ tabLeaves WRITE setTabLeaves NOTIFY tabLeavesChanged)
public:
    explicit DirectTyping(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* editor() const { return editor_; }
    void setEditor(QQuickItem* editor);
    bool tabLeaves() const { return tabLeaves_; }
    void setTabLeaves(bool leaves);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void editorChanged();
    void tabLeavesChanged();

private:
    bool typesPlainly(const QKeyEvent& key) const;

    QPointer<QQuickItem> editor_;
    // The editor's properties and method used on each key, looked up once.
    QMetaProperty readOnly_, selectionStart_, selectionEnd_, overwriteMode_, composing_, cursorPosition_;
    QMetaMethod insert_;
    bool tabLeaves_ = false;
};

} // namespace quorvel
