#pragma once
// The code editor's behaviour behind a TextArea:
//
//   CodeEditor { id: editor; textArea: area; view: scroller.contentItem; caretMargin: 8 }
//
// - plain typing: a printable character with no modifier but Shift (or the keypad's) goes
//   straight into the text at the caret, while there is no selection to replace, no input method
//   composing, no overwrite mode and the text is editable; the TextArea's own handling would first
//   compare the key with some forty standard shortcuts, on every keystroke;
// - the indentation keys, with the rules of core/codeedit, each edit one undo step: Enter carries
//   the indentation over, Tab and Shift+Tab indent and outdent the selected lines, a closing
//   bracket on a line of indentation only goes back a level, pasted lines take the caret line's
//   indentation; Ctrl+Y redoes;
// - Escape, then Tab (or Shift+Tab), leaves the editor: `tabLeaves` says the next Tab leaves, until
//   any other key or a change of focus;
// - Ctrl+Enter asks for a check (`checkRequested`), F8 and Shift+F8 for the next and previous
//   problem (`problemRequested`); `shownProblem`, the problem whose message shows, is cleared by
//   any other key;
// - the caret kept in view: `view` (a Flickable whose content holds the TextArea at its origin)
//   scrolls just enough to show the caret and `caretMargin` after it;
// - the lines keep their shaped glyphs between layouts.
// Every other key goes on to the TextArea: its attached key handlers, then its own handling.
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QKeyEvent;
class QTextDocument;

namespace quorvel {

namespace codeedit {
struct Edit;
}

class CaretInView;
class TextLayoutCache;

class CodeEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textArea READ textArea WRITE setTextArea NOTIFY textAreaChanged)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(double caretMargin READ caretMargin WRITE setCaretMargin NOTIFY caretMarginChanged)
    Q_PROPERTY(bool tabLeaves READ tabLeaves NOTIFY tabLeavesChanged)
    Q_PROPERTY(int shownProblem READ shownProblem WRITE setShownProblem NOTIFY shownProblemChanged)
public:
    explicit CodeEditor(QObject* parent = nullptr);
    ~CodeEditor() override;

    QQuickItem* textArea() const { return area_; }
    void setTextArea(QQuickItem* area);
    QQuickItem* view() const;
    void setView(QQuickItem* view);
    double caretMargin() const;
    void setCaretMargin(double margin);
    bool tabLeaves() const { return tabLeaves_; }
    int shownProblem() const { return shownProblem_; }
    void setShownProblem(int problem);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void textAreaChanged();
    void viewChanged();
    void caretMarginChanged();
    void tabLeavesChanged();
    void shownProblemChanged();
    // Ctrl+Enter.
    void checkRequested();
    // F8 (forward) and Shift+F8.
    void problemRequested(bool forward);

private:
    // Whether `key` is typed straight into the text; a closing bracket only with `closers` (it
    // may first change the line's indentation).
    bool typesPlainly(const QKeyEvent& key, bool closers) const;
    bool typePlainly(const QKeyEvent& key, bool checkCloser = true);
    bool handleKey(const QKeyEvent& key);
    // Applies an edit of the lines that start at position `base` to the text, as one undo step,
    // and selects what it says.
    void apply(int base, const codeedit::Edit& edit);
    void leave(bool forward);
    void setTabLeaves(bool leaves);
    QTextDocument* document() const;

    QPointer<QQuickItem> area_;
    // The TextArea's properties and methods used on each key, looked up once.
    QMetaProperty readOnly_, selectionStart_, selectionEnd_, overwriteMode_, composing_, cursorPosition_;
    QMetaProperty textDocument_;
    QMetaMethod select_, redo_;
    QPointer<QTextDocument> document_;
    std::unique_ptr<CaretInView> caret_;
    std::unique_ptr<TextLayoutCache> layoutCache_;
    bool tabLeaves_ = false;
    int shownProblem_ = -1;
};

} // namespace quorvel
